// Any JSON (or not-JSON) as panel data: the list readers and every record's
// fromJson either build records or throw RecordError; nothing else. The quick
// list reader and the full parser must agree on every text: the same records
// or the same failure.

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
#include <cstdlib>
#include <string>

namespace {
template <typename F> void guarded(F f) {
    try {
        f();
    } catch (const RecordError&) {
    }
}

using XtreamListParser::Reader;

std::string describe(const ContentList& list) {
    std::string out;
    for (const ContentPtr& c : list) {
        for (const RecordText* t : {&c->id, &c->categoryId, &c->title, &c->icon, &c->rating, &c->extension,
                                    &c->addedAt, &c->trailer}) {
            out += t->utf8();
            out += '\x1f';
        }
        out += std::to_string(c->liked) + std::to_string(c->watched) + std::to_string(c->progress) + '\n';
    }
    return out;
}

std::string describe(const ChannelList& list) {
    std::string out;
    for (const ChannelPtr& c : list) {
        for (const RecordText* t : {&c->id, &c->title, &c->icon, &c->addedAt, &c->extension, &c->categoryId,
                                    &c->m3uUrl}) {
            out += t->utf8();
            out += '\x1f';
        }
        out += std::to_string(c->liked) + std::to_string(c->watched) + '\n';
    }
    return out;
}

// The records a reader made, or the kind of its failure.
template <typename Read> std::string outcome(Read read) {
    try {
        return describe(read());
    } catch (const XtreamListParser::NotAList&) {
        return "not a list";
    } catch (const RecordError&) {
        return "record error";
    }
}

template <typename Read> void bothAgree(Read read) {
    if (outcome([&] { return read(Reader::Quick); }) != outcome([&] { return read(Reader::FullParserOnly); }))
        std::abort();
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
    const QSet<QString> marked{QStringLiteral("1")};
    bothAgree([&](Reader r) {
        return XtreamListParser::parse(text, {ContentsType::movie, "stream_id", "stream_icon", "trailer"},
                                       marked, {}, progress, r);
    });
    bothAgree([&](Reader r) {
        return XtreamListParser::parse(
            text, {ContentsType::series, "series_id", "cover", "youtube_trailer"}, {}, marked, {}, r);
    });
    bothAgree([&](Reader r) { return XtreamListParser::parseChannels(text, marked, {}, r); });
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
