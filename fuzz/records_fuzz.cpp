// Any JSON (or not-JSON) as panel data: the streamed list reader and every
// record's fromJson either build records or throw RecordError; nothing else.

#include "records/category_model.h"
#include "records/channel_model.h"
#include "records/content_model.h"
#include "records/episod_model.h"
#include "records/json_text.h"
#include "records/program_model.h"
#include "records/season_model.h"
#include "repositories/xtream_list_parser.h"

#include <boost/json/parse.hpp>
#include <cstdint>

namespace {
template <typename F> void guarded(F f) {
    try {
        f();
    } catch (const RecordError&) {
    }
}

void each(const boost::json::object& o) {
    guarded([&] { CategoryModel::fromJson(o); });
    guarded([&] { ChannelModel::fromJson(o); });
    guarded([&] { ContentModel::fromJson(o); });
    guarded([&] { ProgramModel::fromJson(o); });
    guarded([&] { SeasonModel::fromJson(o); });
    guarded([&] { EpisodModel::fromJson(o); });
    for (const auto& kv : o)
        (void)JsonText::textForm(kv.value());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The streamed list reader: records or RecordError (NotAList included).
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const QHash<QString, double> progress{{QStringLiteral("1"), 0.5}};
    guarded([&] {
        XtreamListParser::parse(text, {ContentsType::movie, "stream_id", "stream_icon", "trailer"},
                                {}, {}, progress);
    });
    guarded([&] {
        XtreamListParser::parse(
            text, {ContentsType::series, "series_id", "cover", "youtube_trailer"}, {}, {}, {});
    });
    guarded([&] { XtreamListParser::parseChannels(text, {}, {}); });
    boost::json::error_code ec;
    // As panel answers are read: bytes that are not UTF-8 are let through.
    const boost::json::value v = JsonText::parsePanelJson(text, ec);
    if (ec) return 0;
    if (v.is_object()) each(v.get_object());
    if (v.is_array())
        for (const auto& e : v.get_array())
            if (e.is_object()) each(e.get_object());
    (void)JsonText::textForm(v);
    return 0;
}
