/*
 * Answers the panel's JSON address, /player_api.php. handle() checks the account before anything
 * else, then chooses by the action parameter: none gives the login reply built here, the others
 * fetch ready JSON text from CatalogueGenerator. Apart from a failed login, replies have status
 * 200, even for an unknown action.
 */
#include "panel_api.h"

#include "catalogue_generator.h"

#include <QDateTime>
#include <QTimeZone>

PanelApi::PanelApi(CatalogueGenerator& catalogue, Credentials account, bool expired, int port)
    : catalogue_(catalogue), account_(std::move(account)), expired_(expired), port_(port) {}

std::string PanelApi::loginJson() const {
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 nowSecs = now.toSecsSinceEpoch();
    // Whole days, so the value stays the same through a test run.
    const qint64 day = 86400;
    // Both dates fall on midnight UTC. At 1700000000 the day number is 19675, so a valid account
    // ends at 20040 * 86400 = 1731456000 and an expired one at 19645 * 86400 = 1697328000.
    const qint64 exp = expired_ ? (nowSecs / day - 30) * day : (nowSecs / day + 365) * day;
    // jsonString() has to supply the quotes too: the text pieces around these values have none.
    const std::string user = jsonString(account_.user), pass = jsonString(account_.password);
    // An expired account still gets auth 1; only status and exp_date show it. time_now is local
    // time, which is why the zone is sent along.
    return R"({"user_info":{"username":)" + user + R"(,"password":)" + pass +
           R"(,"message":"Welcome to the Ilo demo panel","auth":1,"status":")" +
           (expired_ ? "Expired" : "Active") + R"(","exp_date":")" + std::to_string(exp) +
           R"(","is_trial":"0","active_cons":"0","created_at":")" +
           std::to_string((nowSecs / day - 100) * day) +
           R"(","max_connections":"2","allowed_output_formats":["m3u8","ts"]},"server_info":{"url":"127.0.0.1","port":")" +
           std::to_string(port_) +
           R"(","https_port":"","server_protocol":"http","rtmp_port":"","timezone":)" +
           jsonString(QString::fromUtf8(now.timeZone().id()).toStdString()) +
           R"(,"timestamp_now":)" + std::to_string(nowSecs) + R"(,"time_now":")" +
           now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString() +
           R"(","process":true}})";
}

bool PanelApi::handle(Exchange& ex) {
    if (ex.path != "/player_api.php") return false;
    // Tested ahead of the action, so a wrong login gets the same 401 whatever it asks for.
    if (!account_.matches(ex.param("username"), ex.param("password"))) {
        ex.json(401, R"({"user_info":{"auth":0}})");
        return true;
    }
    using Kind = CatalogueGenerator::Kind;
    const std::string action = ex.param("action");
    const std::string category = ex.param("category_id");
    // An empty category_id means the full list of that kind; otherwise the id is passed on as a
    // filter.
    auto list = [&](Kind kind) {
        if (category.empty())
            ex.json(200, catalogue_.streamsJson(kind));
        else
            ex.json(200, catalogue_.streamsJson(kind, category));
    };
    if (action.empty())
        ex.json(200, loginJson());
    else if (action == "get_live_categories")
        ex.json(200, catalogue_.categoriesJson(Kind::live));
    else if (action == "get_vod_categories")
        ex.json(200, catalogue_.categoriesJson(Kind::vod));
    else if (action == "get_series_categories")
        ex.json(200, catalogue_.categoriesJson(Kind::series));
    else if (action == "get_live_streams")
        list(Kind::live);
    else if (action == "get_vod_streams")
        list(Kind::vod);
    else if (action == "get_series")
        list(Kind::series);
    else if (action == "get_simple_data_table" || action == "get_short_epg")
        ex.json(200, catalogue_.epgJson(ex.param("stream_id"), QDateTime::currentSecsSinceEpoch()));
    else if (action == "get_vod_info")
        ex.json(200, catalogue_.vodInfoJson(ex.param("vod_id")));
    else if (action == "get_series_info")
        ex.json(200, catalogue_.seriesInfoJson(ex.param("series_id")));
    else
        ex.json(200, "[]"); // panels answer unknown actions with an empty list
    // True for every request to this path, including the refused and the unknown ones, as each has
    // been answered by now.
    return true;
}
