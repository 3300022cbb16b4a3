#pragma once
// What the portal answers, read without the network or the boxes: the
// answer envelope, its encoded "data", the device record's values and the
// playlist lists. Every odd answer can be tried on these alone.

#include "records/play_list_model.h"

#include <QList>
#include <QString>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <string_view>

class DataEncodeRepository;

namespace PortalAnswer {

// An answer's JSON text, read like a panel's (bytes that are not UTF-8 read
// as replacement characters). Nothing when it is not JSON.
std::optional<boost::json::value> parse(std::string_view text);
// The answer's "data" decoded (answer form). Nothing when it is absent, not
// a text, or does not decode.
std::optional<boost::json::value> decodeData(const DataEncodeRepository& encode, const boost::json::object& answer);
// A device value: a text as it is, a number as its decimal text, anything
// else (absent included) as "".
QString valueText(const boost::json::object& record, std::string_view key);
// The playlists offered at start-up: the objects whose "url" contains
// "http", in the portal's order. An entry that cannot make a playlist is
// skipped, not the whole list.
QList<PlayListModel> offeredPlaylists(const boost::json::array& urls);
// The list of an add answer, where nothing is filtered: nothing unless every
// element makes a playlist.
std::optional<QList<PlayListModel>> everyPlaylist(const boost::json::array& list);

} // namespace PortalAnswer
