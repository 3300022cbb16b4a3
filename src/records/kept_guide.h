#pragma once
// A programme guide as the player keeps it after reading an XMLTV file: per
// guide channel its programmes sorted by start, in flat arrays, with every
// text in one shared UTF-8 pool. A programme costs 24 bytes plus its texts;
// nothing is copied per lookup. Read-only once built; shared between threads.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct KeptProgramme {
    int64_t start = 0; // seconds since 1970, UTC, before any tvg-shift
    int64_t stop = 0;
    // Offset into the text pool of "title\0description\0category\0episode\0".
    uint32_t text = 0;
    uint32_t textSize = 0;
};

struct KeptChannel {
    QString id;          // the guide's channel id
    QStringList names;   // its display names, in the guide's order
    QString icon;        // the guide's logo for it, when given
    uint32_t first = 0;  // programmes [first, first + count) of the guide
    uint32_t count = 0;
};

// The four texts of a programme, viewed in the pool (valid while the guide lives).
struct KeptTexts {
    std::string_view title;
    std::string_view description;
    std::string_view category;
    std::string_view episode;
};

class KeptGuide {
public:
    std::vector<KeptChannel> channels;
    std::vector<KeptProgramme> programmes;
    std::string pool;
    // Where reading stopped early, empty when the whole guide was read.
    QString stoppedAt;

    const KeptProgramme* begin(const KeptChannel& c) const { return programmes.data() + c.first; }
    const KeptProgramme* end(const KeptChannel& c) const { return programmes.data() + c.first + c.count; }
    KeptTexts texts(const KeptProgramme& p) const;
    // The channel with this guide id, or null.
    const KeptChannel* channel(const QString& id) const;
    int64_t spanStart() const;
    int64_t spanEnd() const;
    // Bytes held: the arrays and the pool (what the kept guide costs).
    size_t bytes() const;
};

using KeptGuidePtr = std::shared_ptr<const KeptGuide>;
