#pragma once
// Every HTTP request of the player goes through here: a GET or a POST with a
// JSON body whose answer is read into a bounded buffer, under two time
// limits (connecting, and no progress while the answer is read). A request
// that hits a limit ends like one that could not connect: the caller takes
// its failure path (next portal address, stored copies, empty list).

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

enum class FetchError {
    none,
    connection, // refused, reset, DNS, TLS, or an address that is not http(s)
    status,     // an HTTP status outside 200–299
    timedOut,   // no connection within the connect limit, or a stall
    tooLarge,   // the answer is bigger than the caller's limit
    refused,    // the caller's look at the first bytes said no
};

struct FetchLimits {
    // Answers above this many (decoded) bytes are refused.
    qint64 maxBytes = 0;
    // Connect limit, stall limit and the limit on the whole answer (a
    // server dripping a byte now and then never stalls); 0 = the
    // process-wide defaults below.
    std::chrono::milliseconds connect{0};
    std::chrono::milliseconds stall{0};
    std::chrono::milliseconds total{0};
};

struct FetchResult {
    FetchError error = FetchError::connection;
    int status = 0;
    QByteArray body;
    QString contentType;

    bool ok() const { return error == FetchError::none; }
};

// Looks at the content type and the first bytes of an answer (at least
// headBytes of it, or all of a shorter answer); false refuses the answer.
struct FetchHeadCheck {
    qsizetype headBytes = 0;
    std::function<bool(const QString& contentType, const QByteArray& head)> accept;
};

// The process-wide time limits. Defaults: 15 s to connect, 30 s without a
// byte, 2 min for a whole answer up to FetchSize::small and 10 min for a
// larger one (256 MB in 10 min is 440 KB/s). ILO_HTTP_CONNECT_MS,
// ILO_HTTP_STALL_MS and ILO_HTTP_TOTAL_MS (the small-answer figure; large
// ones get five times it) replace them (tests, slow links); setHttpTimeouts
// replaces them in-process.
std::chrono::milliseconds httpConnectTimeout();
std::chrono::milliseconds httpStallTimeout();
std::chrono::milliseconds httpTotalTimeout(qint64 maxBytes);
void setHttpTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds stall,
                     std::chrono::milliseconds total);

// Hands the answer on piece by piece instead of gathering it: the body of
// the result stays empty. take returning false ends the request (refused);
// ready returning false holds further pieces back a moment (the reader is
// behind), so the connection slows down instead of memory filling up.
struct FetchSink {
    std::function<bool(const char* data, qsizetype size)> take;
    std::function<bool()> ready;
    // The taker reads gzip itself: the request offers gzip only and the
    // bytes are handed over as sent. Left to Qt, the request would also
    // offer brotli (which some servers spend minutes compressing before the
    // first byte), and Qt would decode on this thread and refuse anything
    // over 10 MB that packs tighter than 40:1.
    bool takesGzip = false;
};

// postBody set: POST with content type application/json; else GET.
QCoro::Task<FetchResult> httpFetch(QNetworkAccessManager* http, QUrl url,
                                   std::optional<QByteArray> postBody, FetchLimits limits,
                                   FetchHeadCheck head = {}, FetchSink sink = {});

// Size limits of the answers the player reads, each well above the largest
// real answer of its kind (a 150 000-movie list is about 50 MB).
namespace FetchSize {
inline constexpr qint64 portal = 16LL << 20;     // device record with word tables
inline constexpr qint64 small = 32LL << 20;      // login, guide, details
inline constexpr qint64 catalogue = 256LL << 20; // a panel list or an M3U playlist
} // namespace FetchSize
