#include "playlist_repository.h"

#include "blocs/content/content_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "blocs/ui_context.h"
#include "core/app_values.h"
#include "core/language_text.h"
#include "core/json_utf8.h"
#include "core/portal_config.h"
#include "repositories/data_encode_repository.h"
#include "repositories/storage_repository.h"
#include "storage/box_store.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;
namespace json = boost::json;

namespace {

const QString kFailedToConnect = QStringLiteral("Failed to connect server");

QString serialized(const json::value& v) { return QString::fromStdString(json::serialize(v)); }

std::optional<json::value> parseJson(const QByteArray& bytes) {
    boost::system::error_code ec;
    json::value v = json::parse(json::string_view(bytes.constData(), size_t(bytes.size())), ec);
    if (ec) return std::nullopt;
    return v;
}

// A device value: a text as it is, a number as its decimal text, anything
// else (absent included) as "".
QString valueText(const json::object& o, json::string_view key) {
    const json::value* v = o.if_contains(key);
    if (!v) return {};
    if (v->is_string()) return utf8ToQString(v->get_string());
    if (v->is_int64()) return QString::number(v->get_int64());
    if (v->is_uint64()) return QString::number(v->get_uint64());
    if (v->is_double()) return QString::number(v->get_double(), 'g', 17);
    return {};
}

// The member as a text, or nothing when absent or not a text.
std::optional<QString> textOf(const json::object& o, json::string_view key) {
    const json::value* v = o.if_contains(key);
    if (!v || !v->is_string()) return std::nullopt;
    return utf8ToQString(v->get_string());
}

const json::object& objectOf(const json::value& v, const char* what) {
    if (!v.is_object()) throw std::runtime_error(what);
    return v.get_object();
}

qint64 integerOf(const QString& text, const char* what) {
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok) throw std::runtime_error(what);
    return n;
}

struct DeleteLater {
    void operator()(QObject* o) const { o->deleteLater(); }
};

// The body of a GET (no postBody) or POST answered with a 2xx status.
QCoro::Task<std::optional<QByteArray>> fetch(QNetworkAccessManager* http, QUrl url,
                                             std::optional<QByteArray> postBody) {
    QNetworkRequest request(url);
    if (postBody) request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    std::unique_ptr<QNetworkReply, DeleteLater> reply(postBody ? http->post(request, *postBody)
                                                               : http->get(request));
    if (!reply->isFinished()) co_await reply.get();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() != QNetworkReply::NoError || !status.isValid()) co_return std::nullopt;
    const int code = status.toInt();
    if (code < 200 || code > 299) co_return std::nullopt;
    co_return reply->readAll();
}

} // namespace

PlaylistRepository::PlaylistRepository(QNetworkAccessManager* http, StorageRepository& storage,
                                       UtilRepository& util, DataEncodeRepository& encode)
    : http_(http), storage_(storage), util_(util), encode_(encode) {}

// ---- portal requests ------------------------------------------------------

QCoro::Task<std::optional<json::object>> PlaylistRepository::postPortal(QString url, QString encoded) {
    json::object envelope;
    envelope["data"] = toJsonString(encoded);
    const auto body = co_await fetch(http_, QUrl(url), serialized(envelope).toUtf8());
    if (!body) co_return std::nullopt;
    auto answer = parseJson(*body);
    if (!answer || !answer->is_object()) co_return std::nullopt;
    co_return std::move(answer->get_object());
}

std::optional<json::object> PlaylistRepository::decodeObject(const json::object& answer) const {
    const json::value* data = answer.if_contains("data");
    if (!data || !data->is_string()) return std::nullopt;
    try {
        auto decoded = encode_.customDecode(utf8ToQString(data->get_string()));
        if (!decoded || !decoded->is_object()) return std::nullopt;
        return std::move(decoded->get_object());
    } catch (const DataEncodeRepository::DecodeError&) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<json::object>> PlaylistRepository::requestDeviceRecord() {
    json::object request;
    request["app_device_id"] = toJsonString(deviceId);
    request["app_type"] = "windows";
    request["version"] = "1.0.0";
    // One encoding for every address tried.
    const QString encoded = encode_.customEncode(serialized(request));

    QString remembered = storage_.getCoreData(QStringLiteral("api-url"));
    // A portal chosen for this run (--portal, ILO_PORTAL_URL) wins over one
    // remembered from a run against another portal.
    if (portalChosenForThisRun() && !portalBaseUrls().contains(remembered)) remembered.clear();
    if (!remembered.isEmpty()) {
        // Once an address has answered, only that one is used: a failure
        // here means the stored copies, not the built-in list.
        const auto answer = co_await postPortal(remembered + QStringLiteral("playlist_info"), encoded);
        if (!answer) co_return std::nullopt;
        auto record = decodeObject(*answer);
        if (record) apiBaseUrl = remembered;
        co_return record;
    }

    for (const QString& base : portalBaseUrls()) {
        const auto answer = co_await postPortal(base + QStringLiteral("playlist_info"), encoded);
        if (!answer) continue;
        apiBaseUrl = base;
        storage_.saveCoreData(QStringLiteral("api-url"), base);
        if (auto record = decodeObject(*answer)) co_return record;
    }
    co_return std::nullopt;
}

// ---- start-up -------------------------------------------------------------

QCoro::Task<void> PlaylistRepository::load(UiContext& ctx) {
    std::optional<json::object> record;
    try {
        record = co_await requestDeviceRecord();
    } catch (const std::exception& e) {
        std::printf("portal request failed: %s\n", e.what());
    }
    if (!ctx.isAlive()) co_return;
    if (!record) {
        loadLocalContents(ctx);
        co_return;
    }
    deviceKey = valueText(*record, "device_key");
    storage_.saveCoreData(QStringLiteral("device-key"), deviceKey);
    macAddress = valueText(*record, "mac_address");
    storage_.saveCoreData(QStringLiteral("mac-address"), macAddress);
    storage_.saveCoreData(QStringLiteral("lock-code"), valueText(*record, "parent_pin"));
    loadData(ctx, false, std::move(*record));
}

void PlaylistRepository::loadLocalContents(UiContext& ctx) {
    const QString stored = storage_.getCoreData(QStringLiteral("playlists"));
    // A stored list that no longer parses is as good as none.
    const auto parsed = stored.isEmpty() ? std::nullopt : parseJson(stored.toUtf8());
    if (!parsed || !parsed->is_array()) {
        ctx.showToast(kFailedToConnect);
        return;
    }
    deviceKey = storage_.getCoreData(QStringLiteral("device-key"));
    macAddress = storage_.getCoreData(QStringLiteral("mac-address"));
    loadData(ctx, true, json::object());
}

QCoro::Task<void> PlaylistRepository::loadData(UiContext& ctx, bool fromStore, json::object record) {
    try {
        if (fromStore) {
            record = json::object();
            for (const auto& [key, storeKey] : {std::pair{"languages", "languages"}, std::pair{"urls", "playlists"}}) {
                const QString text = storage_.getCoreData(QString::fromLatin1(storeKey));
                if (text.isEmpty()) continue;
                if (auto v = parseJson(text.toUtf8())) record[key] = std::move(*v);
            }
        }

        if (const json::value* langs = record.if_contains("languages"); langs && langs->is_array()) {
            json::array list;
            for (const auto& item : langs->get_array())
                if (item.is_object()) list.push_back(item);
            storage_.saveCoreData(QStringLiteral("languages"), serialized(list));

            auto codeOf = [](const json::value& lang) {
                return textOf(lang.get_object(), "code").value_or(QString()).toLower();
            };
            QString code = storage_.getCoreData(QStringLiteral("language-code")).toLower();
            const bool known =
                !code.isEmpty() && std::any_of(list.begin(), list.end(), [&](const json::value& l) { return codeOf(l) == code; });
            if (!known) {
                code = QStringLiteral("en");
                storage_.saveCoreData(QStringLiteral("language-code"), code);
            }
            languageCode = code;
            // A list without the code (not even "en") leaves the defaults showing.
            clearWordTable();
            for (const auto& lang : list) {
                if (codeOf(lang) != code) continue;
                if (const json::value* words = lang.get_object().if_contains("words"); words && words->is_object())
                    setWordTable(words->get_object());
                break;
            }
        }

        const json::value* urls = record.if_contains("urls");
        if (!urls || !urls->is_array()) co_return;
        QList<PlayListModel> playlists;
        for (const auto& item : urls->get_array()) {
            const json::object* o = item.if_object();
            if (!o) continue;
            const auto url = textOf(*o, "url");
            if (!url || !url->contains(QLatin1String("http"))) continue;
            // An entry without a text id or url is skipped, not the whole list.
            if (auto model = PlayListModel::fromJson(*o)) playlists.append(std::move(*model));
        }
        storage_.saveCoreData(QStringLiteral("playlists"), serialized(*urls));

        if (!ctx.isAlive()) co_return;
        ctx.playListBloc()->updatePlayList(playlists);
        // The state machine publishes a new list after 50 ms.
        co_await QCoro::sleepFor(100ms);
        if (!ctx.isAlive()) co_return;
        // Even with no playlist the selection leads to the home screen (with
        // empty catalogues), where one can be added.
        select(ctx, QString(), true);
    } catch (const std::exception& e) {
        std::printf("installing the device record failed: %s\n", e.what());
    }
}

// ---- selection ------------------------------------------------------------

QCoro::Task<bool> PlaylistRepository::select(UiContext& ctx, QString playlistId, bool navigate) {
    try {
        const PlayListBloc* bloc = ctx.playListBloc();
        const QList<PlayListModel> playlists = bloc->state().playlists.value_or(QList<PlayListModel>());

        if (playlists.isEmpty()) {
            // Nothing to select: show the home screen with empty catalogues so
            // that a playlist can be added from there.
            ctx.contentBloc()->clear();
            if (navigate) {
                co_await QCoro::sleepFor(5s);
                if (ctx.isAlive()) ctx.openHomeScreen();
            }
            co_return false;
        }

        const PlayListModel& first = playlists.first();
        if (playlistId.isEmpty()) playlistId = storage_.getCoreData(QStringLiteral("recent-playlist-id"));
        if (playlistId.isEmpty()) playlistId = first.id;
        PlayListModel selected = first;
        for (const PlayListModel& p : playlists) {
            if (p.id == playlistId) {
                selected = p;
                break;
            }
        }

        setStreamFormat(selected.url);
        storage_.saveCoreData(QStringLiteral("recent-playlist-id"), selected.id);
        QString error;
        if (!co_await storage_.initDataStroage(selected.id, &error)) {
            std::printf("cannot open the playlist's data: %s\n", qPrintable(error));
            co_return false;
        }
        if (!ctx.isAlive()) co_return false;
        if (navigate) ctx.playListBloc()->selectPlayList(ctx, selected.id, true);

        const bool xtream = co_await checkIsXtreme(selected.url);
        if (!ctx.isAlive()) co_return false;
        isM3u = !xtream;
        if (xtream) ctx.contentBloc()->loadContents();
        else ctx.contentBloc()->loadContents(selected.url);

        if (navigate) {
            co_await QCoro::sleepFor(5s);
            if (ctx.isAlive()) ctx.openHomeScreen();
        }
        co_return true;
    } catch (const std::exception& e) {
        std::printf("playlist selection failed: %s\n", e.what());
        co_return false;
    }
}

XtreamAddress PlaylistRepository::decomposeAddress(const QString& address) {
    XtreamAddress out;
    if (address.contains(QLatin1String("username=")) && address.contains(QLatin1String("password="))) {
        const QUrl url(address);
        out.server = url.scheme() + QStringLiteral("://") + url.host();
        const int port = url.port();
        const int defaultPort = url.scheme() == QLatin1String("http")    ? 80
                                : url.scheme() == QLatin1String("https") ? 443
                                                                         : -1;
        if (port != -1 && port != defaultPort) out.server += QLatin1Char(':') + QString::number(port);

        // Form decoding, first value of each name; names compared in lower case.
        QStringList seen;
        const QStringList pairs = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'), Qt::SkipEmptyParts);
        for (const QString& pair : pairs) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            auto decode = [](QString s) {
                s.replace(QLatin1Char('+'), QLatin1Char(' '));
                return QUrl::fromPercentEncoding(s.toUtf8());
            };
            const QString name = decode(eq < 0 ? pair : pair.left(eq));
            const QString value = eq < 0 ? QString() : decode(pair.mid(eq + 1));
            if (seen.contains(name)) continue;
            seen << name;
            if (value.isEmpty()) continue;
            const QString lower = name.toLower();
            if (lower == QLatin1String("username")) out.username = value;
            else if (lower == QLatin1String("password")) out.password = value;
        }
        return out;
    }
    if (address.contains(QLatin1String("/playlist/"))) {
        const QStringList pieces = address.split(QStringLiteral("/playlist/"));
        if (pieces.size() < 2) return out;
        out.server = pieces[0];
        const QStringList parts = pieces[1].split(QLatin1Char('/'));
        out.username = parts.value(0);
        // No password segment: an empty password rather than a failure.
        out.password = parts.value(1);
        return out;
    }
    out.server = address;
    return out;
}

QCoro::Task<bool> PlaylistRepository::checkIsXtreme(QString address) {
    const XtreamAddress x = decomposeAddress(address);
    serverUrl = x.server;
    xtreamUsername = x.username;
    xtreamPassword = x.password;
    xtreamApiUrl = x.server + QStringLiteral("/player_api.php?username=") + x.username +
                   QStringLiteral("&password=") + x.password;
    co_return co_await login();
}

bool PlaylistRepository::readLoginAnswer(const json::value& answer, qint64 nowSecs, qint64* offset) {
    const json::object& o = objectOf(answer, "login answer is not an object");
    const json::value* user = o.if_contains("user_info");
    const json::value* server = o.if_contains("server_info");
    if (!user || user->is_null() || !server || server->is_null()) return false;

    const json::object& serverInfo = objectOf(*server, "server_info is not an object");
    const QString timeNow = textOf(serverInfo, "time_now").value_or(QString());
    const QDateTime panelTime = QDateTime::fromString(timeNow, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!panelTime.isValid()) throw std::runtime_error("time_now does not match");
    const json::value* stamp = serverInfo.if_contains("timestamp_now");
    if (!stamp) throw std::runtime_error("timestamp_now missing");
    qint64 timestamp = 0;
    if (stamp->is_int64()) timestamp = stamp->get_int64();
    else if (stamp->is_uint64()) timestamp = qint64(stamp->get_uint64());
    else if (stamp->is_string()) timestamp = integerOf(utf8ToQString(stamp->get_string()), "timestamp_now is not an integer");
    else throw std::runtime_error("timestamp_now is not an integer");
    *offset = timestamp - panelTime.toSecsSinceEpoch();

    const json::object& userInfo = objectOf(*user, "user_info is not an object");
    const json::value* exp = userInfo.if_contains("exp_date");
    QString expiry;
    if (exp && !exp->is_null()) {
        if (!exp->is_string()) throw std::runtime_error("exp_date is not a text");
        expiry = utf8ToQString(exp->get_string());
    }
    if (expiry.isEmpty()) return true; // an account without an end
    return nowSecs < integerOf(expiry, "exp_date is not an integer");
}

QCoro::Task<bool> PlaylistRepository::login() {
    const auto body = co_await fetch(http_, QUrl(xtreamApiUrl), std::nullopt);
    if (!body) co_return false;
    const auto answer = parseJson(*body);
    if (!answer || !answer->is_object()) co_return false;
    try {
        co_return readLoginAnswer(*answer, QDateTime::currentSecsSinceEpoch(), &serverTimeOffset);
    } catch (const std::exception&) {
        co_return false;
    }
}

QString PlaylistRepository::streamFormatOf(const QString& address) {
    const QLatin1String marker("output=");
    const qsizetype at = address.indexOf(marker);
    if (at < 0) return QStringLiteral("ts");
    QString value = address.mid(at + marker.size());
    const qsizetype next = value.indexOf(marker);
    if (next >= 0) value.truncate(next);
    return (value == QLatin1String("hls") || value == QLatin1String("m3u8")) ? QStringLiteral("m3u8")
                                                                              : QStringLiteral("ts");
}

void PlaylistRepository::setStreamFormat(const QString& address) { streamFormat = streamFormatOf(address); }

// ---- adding and deleting ----------------------------------------------------

QString PlaylistRepository::addRequestJson(const QList<PlayListModel>& current, const QString& name,
                                           const QString& username, const QString& password, const QString& url,
                                           const QString& type) {
    json::array playlists;
    for (const PlayListModel& p : current) {
        if (p.id == QLatin1String("demo")) continue;
        json::object o = p.toJson();
        o["is_created"] = true;
        playlists.push_back(std::move(o));
    }
    json::object added;
    added["is_created"] = false;
    added["playlist_type"] = toJsonString(type);
    added["url"] = toJsonString(url);
    added["origin_type"] = toJsonString(type);
    added["origin_url"] = toJsonString(url);
    added["password"] = toJsonString(password);
    added["username"] = toJsonString(username);
    added["playlist_name"] = toJsonString(name);
    playlists.push_back(std::move(added));

    json::object request;
    request["mac_address"] = toJsonString(macAddress);
    request["app_type"] = "windows";
    request["playlists"] = std::move(playlists);
    return serialized(request);
}

QString PlaylistRepository::deleteRequestJson(const QString& playlistId) {
    json::object request;
    request["mac_address"] = toJsonString(macAddress);
    request["app_type"] = "windows";
    request["remove_ids"] = json::array{toJsonString(playlistId)};
    return serialized(request);
}

QCoro::Task<bool> PlaylistRepository::addPlaylist(UiContext& ctx, QString name, QString username,
                                                  QString password, QString url, QString type) {
    try {
        const QList<PlayListModel> current =
            ctx.playListBloc()->state().playlists.value_or(QList<PlayListModel>());
        const QString request = addRequestJson(current, name, username, password, url, type);
        const auto answer =
            co_await postPortal(apiBaseUrl + QStringLiteral("/update_playlist"), encode_.customEncode(request));
        if (!answer) co_return false;
        const json::value* data = answer->if_contains("data");
        if (!data || !data->is_string()) co_return false;
        const auto decoded = encode_.customDecode(utf8ToQString(data->get_string()));
        if (!decoded || !decoded->is_array()) co_return false;
        QList<PlayListModel> playlists;
        for (const auto& item : decoded->get_array()) {
            const json::object* o = item.if_object();
            auto model = o ? PlayListModel::fromJson(*o) : std::nullopt;
            if (!model) co_return false;
            playlists.append(std::move(*model));
        }
        if (!ctx.isAlive()) co_return false;
        ctx.playListBloc()->updatePlayList(playlists);
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<bool> PlaylistRepository::deletePlaylist(UiContext& ctx, QString playlistId) {
    try {
        const auto answer = co_await postPortal(apiBaseUrl + QStringLiteral("/update_playlist"),
                                                encode_.customEncode(deleteRequestJson(playlistId)));
        if (!answer) co_return false;
        const json::value* data = answer->if_contains("data");
        if (!data || data->is_null()) co_return false;
        if (!ctx.isAlive()) co_return false;

        // Release the deleted playlist's box; its file stays on disk. The box
        // still in use as the selected playlist's data stays open until the
        // next selection replaces it: closing it would leave the storage
        // holding a closed box.
        if (Box* box = BoxStore::openBoxIn(localDataPath, StorageRepository::setBoxName(playlistId)))
            if (box != storage_.dataHive()) BoxStore::closeBox(box);

        PlayListBloc* bloc = ctx.playListBloc();
        QList<PlayListModel> playlists = bloc->state().playlists.value_or(QList<PlayListModel>());
        qsizetype p = -1;
        for (qsizetype i = 0; i < playlists.size(); ++i) {
            if (playlists[i].id == playlistId) {
                p = i;
                break;
            }
        }
        if (p < 0) co_return false;

        if (bloc->state().selectedPlaylistId == playlistId) {
            if (playlists.size() < 2) ctx.contentBloc()->clear();
            else bloc->selectPlayList(ctx, playlists[p == 0 ? 1 : p - 1].id, false);
        }
        playlists.removeAt(p);
        bloc->updatePlayList(playlists);
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<bool> PlaylistRepository::changePinCode(QString pinCode) {
    try {
        json::object request;
        request["mac_address"] = toJsonString(macAddress);
        request["app_type"] = "windows";
        request["pin_code"] = toJsonString(pinCode);
        const auto answer =
            co_await postPortal(apiBaseUrl + QStringLiteral("/changeParentPin"), encode_.customEncode(serialized(request)));
        if (!answer) co_return false;
        // The reply's content is not used; that it decodes is the success.
        co_return decodeObject(*answer).has_value();
    } catch (const std::exception&) {
        co_return false;
    }
}
