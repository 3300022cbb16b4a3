// Any bytes as a portal answer, as the "data" text inside one, and as a
// panel's login answer: reading them ends in records or in "no record",
// never in a crash, and what is read survives the way back.

#include "core/char_sequence.h"
#include "core/json_utf8.h"
#include "repositories/data_encode_repository.h"
#include "repositories/login_answer.h"
#include "repositories/portal_answer.h"

#include <boost/json/serialize.hpp>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {
namespace json = boost::json;

const DataEncodeRepository encode;

void check(bool ok) {
    if (!ok) std::abort();
}

// What the start-up and the add answer make of a decoded payload.
void readPayload(const json::value& payload) {
    if (payload.is_array()) {
        const auto all = PortalAnswer::everyPlaylist(payload.get_array());
        const auto offered = PortalAnswer::offeredPlaylists(payload.get_array());
        check(!all || all->size() == qsizetype(payload.get_array().size()));
        for (const PlayListModel& p : offered) {
            check(p.url.contains(QLatin1String("http")) && !p.title.isEmpty());
            // A plain playlist comes back from the portal as it went.
            if (p.playlistType != QLatin1String("xc")) check(PlayListModel::fromJson(p.toJson()) == p);
        }
        return;
    }
    if (!payload.is_object()) return;
    const json::object& record = payload.get_object();
    for (const char* key : {"device_key", "mac_address", "parent_pin"})
        (void)PortalAnswer::valueText(record, key);
    if (const json::value* urls = record.if_contains("urls"); urls && urls->is_array()) readPayload(*urls);
    if (const json::value* langs = record.if_contains("languages"); langs && langs->is_array())
        for (const auto& lang : langs->get_array())
            if (lang.is_object()) (void)textMember(lang.get_object(), "code");
}

// The answer form encodes what it decoded back to the same value.
void roundTrip(const json::value& payload, size_t seed) {
    const QString text = QString::fromStdString(json::serialize(payload));
    const int n = 2 + int(seed % 42), k = int(seed % 62);
    if (text.toUtf8().toBase64().size() <= n) return; // the tail would be empty: no value
    const QString filler = QString::fromLatin1(CharSequence::chars.data(), k);
    const auto back = encode.customDecode(DataEncodeRepository::customEncodeAnswer(text, n, k, filler));
    check(back && *back == payload);
}

void decoded(const std::optional<json::value>& payload, size_t seed) {
    if (!payload) return;
    readPayload(*payload);
    roundTrip(*payload, seed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The whole answer: {"data": "…"} (or anything else).
    const auto answer = PortalAnswer::parse(text);
    if (answer && answer->is_object()) decoded(PortalAnswer::decodeData(encode, answer->get_object()), size);

    // The encoded text alone, as it would stand in "data".
    try {
        decoded(encode.customDecode(QString::fromUtf8(text.data(), qsizetype(text.size()))), size);
    } catch (const DataEncodeRepository::DecodeError&) {
    }

    // A login answer from a panel.
    if (answer) {
        qint64 offset = 0;
        try {
            (void)LoginAnswer::read(*answer, 1700000000, &offset);
        } catch (const std::runtime_error&) {
        }
    }
    return 0;
}
