#include "views/contents/content_details.h"

#include "records/json_text.h"

namespace {
// The first of the keys that holds a non-empty text; "" when none. Panels
// often send an empty "description" beside a filled "plot".
QString firstText(const boost::json::object& o, std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys) {
        const QString t = JsonText::text(o, k);
        if (!t.isEmpty()) return t;
    }
    return {};
}
} // namespace

bool ContentDetails::read(const boost::json::object& details, ContentDetails* out) {
    if (details.empty()) return false;
    const boost::json::value* info = details.if_contains("info");
    if (!info || !info->is_object()) return false;
    const boost::json::object& o = info->get_object();
    ContentDetails d;
    d.description = firstText(o, {"description", "plot"});
    d.trailer = firstText(o, {"youtube_trailer"});
    d.releaseDate = firstText(o, {"releasedate", "releaseDate"});
    d.cast = firstText(o, {"cast"});
    d.duration = firstText(o, {"duration"});
    d.director = firstText(o, {"director"});
    *out = std::move(d);
    return true;
}
