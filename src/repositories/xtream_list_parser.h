#pragma once
// Streams a panel's bulk lists (get_vod_streams, get_series,
// get_live_streams) straight into records, without a JSON tree in between:
// the 56 MB answers of large panels are parsed and built in about the time a
// tree alone would take. Same rules as building records from a tree (see
// ContentRepository and the records' fromJson).

#include "records/channel_model.h"
#include "records/content_model.h"
#include "records/json_text.h"

#include <QHash>
#include <QSet>
#include <string_view>

namespace XtreamListParser {

// The text is not JSON, or not a list.
struct NotAList : RecordError {
    using RecordError::RecordError;
};

struct Keys {
    ContentsType kind = ContentsType::movie;
    // "stream_id", "stream_icon", "trailer" for movies and channels (channels have no trailer)
    std::string_view id, icon, trailer;
};

// Who reads the text: the quick reader with the full parser behind it for
// whatever the quick one leaves (the player), or the full parser alone (for
// checking one against the other).
enum class Reader { Quick, FullParserOnly };

// Throws RecordError when the text is not a JSON list of objects or an
// element cannot become a record. progress maps a movie id to its resume
// position (NaN: the stored text was not a number).
ContentList parse(std::string_view text, const Keys& keys, const QSet<QString>& favorites,
                  const QSet<QString>& watched, const QHash<QString, double>& progress,
                  Reader reader = Reader::Quick);
// A panel's live channels; liked and watched follow the marks.
ChannelList parseChannels(std::string_view text, const QSet<QString>& favorites, const QSet<QString>& watched,
                          Reader reader = Reader::Quick);

} // namespace XtreamListParser
