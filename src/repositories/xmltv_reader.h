#pragma once
// Reads an XMLTV programme guide as its bytes arrive (plain or gzip), with
// expat: no tree of the document and no copy of its text. Keeps only the
// channels asked for and the programmes inside a time window, and builds a
// KeptGuide. A fault in the file ends reading there: what was read before
// it is kept and stoppedAt says where and why. Entity declarations are
// refused (no entity bombs); external entities are never fetched.
// One reader per file, on one thread at a time.

#include "records/kept_guide.h"

#include <QSet>
#include <QString>
#include <cstdint>
#include <limits>
#include <memory>

// Which guide channels to keep: those whose id is one of `ids` or whose
// display name is one of `names`, both as guideKey writes them.
struct GuideWanted {
    bool all = true;
    QSet<QString> ids;
    QSet<QString> names;
};

struct XmltvLimits {
    // Programmes that end before `from` or start at or after `to` are not kept.
    int64_t from = std::numeric_limits<int64_t>::min();
    int64_t to = std::numeric_limits<int64_t>::max();
    // Decoded bytes read at most (after gzip): a bigger guide stops there.
    int64_t maxBytes = int64_t(1) << 30;
    // Programmes kept per channel at most.
    uint32_t maxPerChannel = 20000;
    // Bytes kept of one text (title, description…) at most.
    uint32_t maxText = 8192;
};

struct XmltvCounts {
    int64_t bytesIn = 0;      // as fed (compressed when gzip)
    int64_t bytesDecoded = 0; // XML bytes read
    int64_t programmesSeen = 0;
};

class XmltvReader {
public:
    XmltvReader(GuideWanted wanted, XmltvLimits limits);
    ~XmltvReader();
    XmltvReader(const XmltvReader&) = delete;
    XmltvReader& operator=(const XmltvReader&) = delete;

    // Reads the next piece. False once reading has stopped (a fault, a limit):
    // later pieces are ignored.
    bool feed(const char* data, size_t size);
    // Ends the input and hands over the guide; an unfinished file says so in
    // stoppedAt. The reader is spent afterwards.
    KeptGuide finish();
    // Stops reading, for a reason of the caller's (a download that failed).
    void stop(const QString& why);

    bool stopped() const;
    const XmltvCounts& counts() const;

    // Lower-cased, without white space: how ids and names are compared.
    static QString guideKey(const QString& text);
    // "20261215203000 +0100" → seconds since 1970 UTC (no offset: UTC).
    // False for anything else.
    static bool parseTime(std::string_view text, int64_t* out);

private:
    struct State;
    std::unique_ptr<State> d;
};
