// The movie and series details of ContentRepository, from the panel.

#include "content_repository.h"

#include "records/url_text.h"
#include "repositories/content_repository_parts.h"

namespace json = boost::json;
using namespace ContentParts;

// Any kind other than movie is asked for as a series. The action text carries the name of its id
// parameter: movie 7 ends in "&action=get_vod_info&vod_id=7".
QCoro::Task<json::object> ContentRepository::getDetails(ContentsType kind, const QString& id) {
    try {
        const QString action = kind == ContentsType::movie ? QStringLiteral("get_vod_info&vod_id")
                                                           : QStringLiteral("get_series_info&series_id");
        const QString url =
            selection_.xtreamApiUrl + QStringLiteral("&action=") + action + QLatin1Char('=') + UrlText::encodePart(id);
        const Response r = co_await get(url);
        if (!r.ok) co_return json::object();
        auto v = parseJson(std::string_view(r.body.constData(), size_t(r.body.size())));
        if (!v || !v->is_object()) co_return json::object();
        co_return std::move(v->get_object());
    } catch (const std::exception&) {
        // An exception ends like a refused request or an answer that is no object: callers see an
        // empty object and cannot tell the cases apart.
        co_return json::object();
    }
}
