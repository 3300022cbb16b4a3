#pragma once
// Streams a panel's movie or series list straight into records, without a
// JSON tree in between: the 56 MB answers of large panels are parsed and
// built in about the time a tree alone would take. Same rules as building
// records from the tree (see ContentRepository).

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
    std::string_view id, icon, trailer; // "stream_id", "stream_icon", "trailer" for movies
};

// Throws RecordError when the text is not a JSON list of objects or an
// element cannot become a record. progress maps a movie id to its resume
// position (NaN: the stored text was not a number).
ContentList parse(std::string_view text, const Keys& keys, const QSet<QString>& favorites,
                  const QSet<QString>& watched, const QHash<QString, double>& progress);

} // namespace XtreamListParser
