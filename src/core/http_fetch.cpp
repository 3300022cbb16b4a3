#include "http_fetch.h"

#include "core/support_log.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <memory>

using namespace std::chrono_literals;

namespace {

std::chrono::milliseconds envMs(const char* name, std::chrono::milliseconds fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? std::chrono::milliseconds(v) : fallback;
}

struct Timeouts {
    std::chrono::milliseconds connect = envMs("ILO_HTTP_CONNECT_MS", 15s);
    std::chrono::milliseconds stall = envMs("ILO_HTTP_STALL_MS", 30s);
    std::chrono::milliseconds total = envMs("ILO_HTTP_TOTAL_MS", 120s);
};

Timeouts& timeouts() {
    static Timeouts t;
    return t;
}

// One request in flight: reads what arrives into a bounded buffer and
// aborts the reply when a limit is hit. Lives until the reply finishes.
class Exchange : public QObject {
public:
    Exchange(QNetworkReply* reply, FetchLimits limits, FetchHeadCheck head, FetchSink sink)
        : reply_(reply), limits_(limits), head_(std::move(head)), sink_(std::move(sink)) {
        watchdog_.setSingleShot(true);
        connect(&watchdog_, &QTimer::timeout, this, [this] { fail(FetchError::timedOut); });
        watchdog_.start(limits_.connect);
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, [this] { fail(FetchError::timedOut); });
        deadline_.start(limits_.total);
        // Once the request is out, the connect limit is over and the stall
        // limit runs; any byte moved in either direction restarts it.
        connect(reply, &QNetworkReply::requestSent, this, &Exchange::progressed);
        connect(reply, &QNetworkReply::uploadProgress, this, &Exchange::progressed);
        connect(reply, &QNetworkReply::metaDataChanged, this, &Exchange::onHeaders);
        connect(reply, &QNetworkReply::readyRead, this, &Exchange::onReadyRead);
        drainTimer_.setSingleShot(true);
        drainTimer_.setInterval(0);
        connect(&drainTimer_, &QTimer::timeout, this, [this] {
            if (error_ == FetchError::none && drain(kPiece)) drainLater();
        });
        holdTimer_.setSingleShot(true);
        holdTimer_.setInterval(5);
        connect(&holdTimer_, &QTimer::timeout, this, [this] { drainLater(); });
    }

    FetchResult finish() {
        watchdog_.stop();
        deadline_.stop();
        drainTimer_.stop();
        holdTimer_.stop();
        while (error_ == FetchError::none && drain(std::numeric_limits<qint64>::max(), true)) {
        }
        FetchResult r;
        r.status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.contentType = reply_->header(QNetworkRequest::ContentTypeHeader).toString();
        const QNetworkReply::NetworkError netError = reply_->error();
        if (error_ != FetchError::none) r.error = error_;
        // Errors below 100 are the connection's (refused, closed mid-answer…).
        else if (netError != QNetworkReply::NoError && netError < QNetworkReply::ContentAccessDenied)
            r.error = FetchError::connection;
        else if (r.status < 200 || r.status > 299)
            r.error = FetchError::status;
        else if (netError != QNetworkReply::NoError)
            r.error = FetchError::connection;
        else if (head_.accept && !headChecked_ && !head_.accept(r.contentType, body_))
            r.error = FetchError::refused;
        else
            r.error = FetchError::none;
        if (r.error == FetchError::none) r.body = std::move(body_);
        body_ = QByteArray();
        return r;
    }

    // Every byte read from the reply, into the body or the sink, whatever
    // became of the answer: what the support log tells.
    qint64 received() const { return received_; }

private:
    void progressed() {
        if (error_ == FetchError::none) watchdog_.start(limits_.stall);
    }

    void onHeaders() {
        progressed();
        bool ok = false;
        const qint64 announced = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        // A compressed answer announces its compressed length; the decoded
        // bytes are counted as they arrive.
        if (ok && announced > limits_.maxBytes) fail(FetchError::tooLarge);
        // Room for the whole answer up front: a 50 MB list then lands in
        // place, a piece per event, instead of being moved on every growth.
        else if (ok && !sink_.take && announced > body_.capacity())
            body_.reserve(qsizetype(announced));
    }

    // The bytes are moved on a zero timer, at most a piece per turn: Qt may
    // announce many pieces in one pass of the event loop (they pile up while
    // the UI thread is busy), and timers take turns with painting, so the
    // window keeps painting while a 50 MB answer arrives.
    void onReadyRead() {
        if (error_ != FetchError::none) return;
        progressed();
        drainLater();
    }
    // A timer object: a zero single-shot call would be posted, and every
    // posted call runs in the same pass of the event loop.
    void drainLater() {
        if (!drainTimer_.isActive()) drainTimer_.start();
    }

    // Moves at most `most` bytes from the reply into the body (or the sink).
    // Returns whether anything was moved.
    bool drain(qint64 most, bool last = false) {
        const qint64 available = reply_->bytesAvailable();
        if (available <= 0) return false;
        if (sink_.take) return drainToSink(available, most, last);
        if (body_.size() + available > limits_.maxBytes) {
            fail(FetchError::tooLarge);
            return false;
        }
        const qint64 take = std::min(available, most);
        // Read straight into the body; grow it by doubling so that an answer
        // of unknown length is moved a few times, not once per piece.
        const qsizetype had = body_.size();
        const qsizetype need = had + qsizetype(take);
        if (need > body_.capacity()) body_.reserve(std::max(need, 2 * body_.capacity()));
        body_.resize(need);
        const qint64 got = reply_->read(body_.data() + had, take);
        body_.resize(had + qsizetype(std::max<qint64>(got, 0)));
        received_ += std::max<qint64>(got, 0);
        if (head_.accept && !headChecked_ && body_.size() >= head_.headBytes) {
            headChecked_ = true;
            const QString type = reply_->header(QNetworkRequest::ContentTypeHeader).toString();
            if (!head_.accept(type, body_)) {
                fail(FetchError::refused);
                return false;
            }
        }
        return got > 0;
    }

    bool drainToSink(qint64 available, qint64 most, bool last) {
        if (!last && sink_.ready && !sink_.ready()) {
            holdTimer_.start();
            return false;
        }
        if (passed_ + available > limits_.maxBytes) {
            fail(FetchError::tooLarge);
            return false;
        }
        const qint64 take = std::min({available, most, kPiece});
        QByteArray piece(qsizetype(take), Qt::Uninitialized);
        const qint64 got = reply_->read(piece.data(), take);
        if (got <= 0) return false;
        passed_ += got;
        received_ += got;
        if (!sink_.take(piece.constData(), qsizetype(got))) {
            fail(FetchError::refused);
            return false;
        }
        return true;
    }

    void fail(FetchError e) {
        if (error_ != FetchError::none) return;
        error_ = e;
        watchdog_.stop();
        deadline_.stop();
        body_ = QByteArray();
        reply_->abort(); // finished() follows
    }

    QNetworkReply* reply_;
    FetchLimits limits_;
    FetchHeadCheck head_;
    FetchSink sink_;
    qint64 passed_ = 0; // bytes handed to the sink
    qint64 received_ = 0;
    QTimer holdTimer_;
    QTimer watchdog_;
    QTimer deadline_;
    QTimer drainTimer_;
    QByteArray body_;
    FetchError error_ = FetchError::none;
    bool headChecked_ = false;
    // The most one event moves out of the reply: about a millisecond of copying.
    static constexpr qint64 kPiece = 1 << 20;
};

} // namespace

std::chrono::milliseconds httpConnectTimeout() { return timeouts().connect; }
std::chrono::milliseconds httpStallTimeout() { return timeouts().stall; }

std::chrono::milliseconds httpTotalTimeout(qint64 maxBytes) {
    return maxBytes > FetchSize::small ? timeouts().total * 5 : timeouts().total;
}

void setHttpTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds stall,
                     std::chrono::milliseconds total) {
    timeouts().connect = connect;
    timeouts().stall = stall;
    timeouts().total = total;
}

namespace {
QString fetchErrorNote(FetchError e) {
    switch (e) {
    case FetchError::none: return {};
    case FetchError::connection: return QStringLiteral(" (failed: connection)");
    case FetchError::status: return QStringLiteral(" (failed: status)");
    case FetchError::timedOut: return QStringLiteral(" (failed: timed out)");
    case FetchError::tooLarge: return QStringLiteral(" (failed: too large)");
    case FetchError::refused: return QStringLiteral(" (failed: refused)");
    }
    return {};
}
} // namespace

QCoro::Task<FetchResult> httpFetch(QNetworkAccessManager* http, QUrl url, std::optional<QByteArray> postBody,
                                   FetchLimits limits, FetchHeadCheck head, FetchSink sink) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        supportLog("error", QStringLiteral("not a web address: ") + url.toString(QUrl::FullyEncoded));
        co_return FetchResult{};
    }
    if (limits.connect <= 0ms) limits.connect = httpConnectTimeout();
    if (limits.stall <= 0ms) limits.stall = httpStallTimeout();
    if (limits.maxBytes <= 0) limits.maxBytes = FetchSize::small;
    if (limits.total <= 0ms) limits.total = httpTotalTimeout(limits.maxBytes);

    // Encoded, the address is one word in the log line, so the mask sees all of it.
    const QString logged = QLatin1String(postBody ? "POST " : "GET ") + url.toString(QUrl::FullyEncoded);
    supportLog("request", logged);
    QElapsedTimer clock;
    clock.start();

    QNetworkRequest request(url);
    if (postBody) request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (sink.takesGzip) request.setRawHeader("Accept-Encoding", "gzip");
    QNetworkReply* reply = postBody ? http->post(request, *postBody) : http->get(request);
    // The reply is read as it arrives, never buffered whole by Qt.
    reply->setReadBufferSize(1 << 20);
    auto exchange = std::make_unique<Exchange>(reply, limits, std::move(head), std::move(sink));
    if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
    FetchResult result = exchange->finish();
    const qint64 received = exchange->received();
    exchange.reset();
    reply->deleteLater();
    if (supportLogOn())
        supportLog("answer", QStringLiteral("%1 %2 B %3 ms %4%5")
                                 .arg(result.status)
                                 .arg(received)
                                 .arg(clock.elapsed())
                                 .arg(logged, fetchErrorNote(result.error)));
    co_return result;
}
