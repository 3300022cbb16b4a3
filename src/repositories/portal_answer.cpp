/*
 * Turns answer text into JSON, decodes the "data" field of an answer and builds playlists from
 * JSON arrays. The usual path is parse, then decodeData on the resulting object, then valueText or
 * one of the list functions on the decoded content. The functions share no state, and input they
 * cannot use comes back as nothing, an empty text or a skipped entry.
 */
#include "portal_answer.h"

#include "core/json_utf8.h"
#include "records/json_text.h"
#include "repositories/data_encode_repository.h"

namespace json = boost::json;

namespace PortalAnswer {

std::optional<json::value> parse(std::string_view text) {
    boost::system::error_code ec;
    json::value v = JsonText::parsePanelJson(text, ec);
    if (ec) return std::nullopt;
    return v;
}

std::optional<json::value> decodeData(const DataEncodeRepository& encode, const json::object& answer) {
    const json::value* data = answer.if_contains("data");
    if (!data || !data->is_string()) return std::nullopt;
    try {
        // Only DecodeError is turned into an empty result; another exception type would pass
        // through to the caller.
        return encode.customDecode(utf8ToQString(data->get_string()));
    } catch (const DataEncodeRepository::DecodeError&) {
        return std::nullopt;
    }
}

QString valueText(const json::object& record, std::string_view key) {
    const json::value* v = record.if_contains(key);
    if (!v) return {};
    if (v->is_string()) return utf8ToQString(v->get_string());
    if (v->is_int64()) return QString::number(v->get_int64());
    if (v->is_uint64()) return QString::number(v->get_uint64());
    // 17 significant digits are enough to restore the same double. 1.5 stays "1.5", while 0.1
    // becomes "0.10000000000000001".
    if (v->is_double()) return QString::number(v->get_double(), 'g', 17);
    return {};
}

QList<PlayListModel> offeredPlaylists(const json::array& urls) {
    QList<PlayListModel> playlists;
    for (const auto& item : urls) {
        const json::object* o = item.if_object();
        if (!o) continue;
        const auto url = textMember(*o, "url");
        if (!url || !url->contains(QLatin1String("http"))) continue;
        if (auto model = PlayListModel::fromJson(*o)) playlists.append(std::move(*model));
    }
    return playlists;
}

std::optional<QList<PlayListModel>> everyPlaylist(const json::array& list) {
    QList<PlayListModel> playlists;
    for (const auto& item : list) {
        const json::object* o = item.if_object();
        auto model = o ? PlayListModel::fromJson(*o) : std::nullopt;
        // One bad element discards the playlists already collected, so a caller never takes a
        // partial list for the complete one.
        if (!model) return std::nullopt;
        playlists.append(std::move(*model));
    }
    return playlists;
}

} // namespace PortalAnswer
