// Any JSON (or not-JSON) as panel data: every record's fromJson either builds
// a record or throws RecordError; nothing else may happen.

#include "models/category_model.h"
#include "models/channel_model.h"
#include "models/content_model.h"
#include "models/episod_model.h"
#include "models/json_text.h"
#include "models/program_model.h"
#include "models/season_model.h"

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
    for (const auto& kv : o) (void)JsonText::textForm(kv.value());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    boost::json::error_code ec;
    const boost::json::value v =
        boost::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), ec);
    if (ec) return 0;
    if (v.is_object()) each(v.get_object());
    if (v.is_array())
        for (const auto& e : v.get_array())
            if (e.is_object()) each(e.get_object());
    (void)JsonText::textForm(v);
    return 0;
}
