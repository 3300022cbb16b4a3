#include "playlist_repository.h"

#include "core/app_values.h"
#include "core/http_fetch.h"
#include "core/json_utf8.h"
#include "core/language_text.h"
#include "core/portal_config.h"
#include "core/start_marks.h"
#include "core/support_log.h"
#include "records/url_text.h"
#include "repositories/data_encode_repository.h"
#include "repositories/login_answer.h"
#include "repositories/portal_answer.h"
#include "repositories/storage_repository.h"
#include "repositories/ui_context.h"
#include "storage/box_store.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QUrl>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>

using namespace std::chrono_literals;
namespace json = boost::json;

namespace {

const QString kFailedToConnect = QStringLiteral("Failed to connect server");

// A selection whose playlist data cannot be opened (a directory in its place,
// a damaged box): the previous playlist stays selected.
QString cannotOpenPlaylist() {
    return getText(QStringLiteral("playlist_data_failed"),
                   QStringLiteral("This playlist's saved data cannot be opened"));
}

QString serialized(const json::value& v) {
    return QString::fromStdString(json::serialize(v));
}

std::optional<json::value> parseJson(const QByteArray& bytes) {
    return PortalAnswer::parse(std::string_view(bytes.constData(), size_t(bytes.size())));
}

// The body of a GET (no postBody) or POST answered with a 2xx status, within
// the time and size limits of every request.
QCoro::Task<std::optional<QByteArray>> fetch(QNetworkAccessManager* http, QUrl url,
                                             std::optional<QByteArray> postBody, qint64 maxBytes) {
    FetchLimits limits;
    limits.maxBytes = maxBytes;
    FetchResult r = co_await httpFetch(http, std::move(url), std::move(postBody), limits);
    if (!r.ok()) co_return std::nullopt;
    co_return std::move(r.body);
}

} // namespace

PlaylistRepository::PlaylistRepository(QNetworkAccessManager* http, StorageRepository& storage,
                                       UtilRepository& util, DataEncodeRepository& encode)
    : http_(http), storage_(storage), util_(util), encode_(encode) {}

// ---- portal requests ------------------------------------------------------

QCoro::Task<std::optional<json::object>> PlaylistRepository::postPortal(QString url,
                                                                        QString encoded) {
    json::object envelope;
    envelope["data"] = toJsonString(encoded);
    const auto body =
        co_await fetch(http_, QUrl(url), serialized(envelope).toUtf8(), FetchSize::portal);
    if (!body) co_return std::nullopt;
    auto answer = parseJson(*body);
    if (!answer || !answer->is_object()) co_return std::nullopt;
    co_return std::move(answer->get_object());
}

std::optional<json::object> PlaylistRepository::decodeObject(const json::object& answer) const {
    auto decoded = PortalAnswer::decodeData(encode_, answer);
    if (!decoded || !decoded->is_object()) return std::nullopt;
    return std::move(decoded->get_object());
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
        const auto answer =
            co_await postPortal(remembered + QStringLiteral("playlist_info"), encoded);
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

QCoro::Task<void> PlaylistRepository::load(UiGuard ui) {
    std::optional<json::object> record;
    try {
        record = co_await requestDeviceRecord();
    } catch (const std::exception& e) {
        std::printf("portal request failed: %s\n", e.what());
        supportLog("error", QStringLiteral("portal request failed: ") + QString::fromUtf8(e.what()));
    }
    if (!ui) co_return;
    if (!record) {
        supportLog("error", QStringLiteral("no portal answered; using the stored playlists"));
        // The toast says it to the user; this says what to do about it.
        std::fprintf(
            stderr,
            "ilo-player: no portal answered (%s); start the bundled one with "
            "\"ilo-devserver --port 8787 --data DIR\" and pass --portal http://127.0.0.1:8787/api/ "
            "(see README, \"Choosing the portal\")\n",
            qPrintable(storage_.getCoreData(QStringLiteral("api-url")).isEmpty()
                           ? portalBaseUrls().join(QStringLiteral(", "))
                           : storage_.getCoreData(QStringLiteral("api-url"))));
        loadLocalContents(ui);
        co_return;
    }
    deviceKey = PortalAnswer::valueText(*record, "device_key");
    storage_.saveCoreData(QStringLiteral("device-key"), deviceKey);
    macAddress = PortalAnswer::valueText(*record, "mac_address");
    storage_.saveCoreData(QStringLiteral("mac-address"), macAddress);
    storage_.saveCoreData(QStringLiteral("lock-code"), PortalAnswer::valueText(*record, "parent_pin"));
    loadData(ui, false, std::move(*record));
}

void PlaylistRepository::loadLocalContents(UiGuard ui) {
    if (!ui) return;
    const QString stored = storage_.getCoreData(QStringLiteral("playlists"));
    // A stored list that no longer parses is as good as none.
    const auto parsed = stored.isEmpty() ? std::nullopt : parseJson(stored.toUtf8());
    if (!parsed || !parsed->is_array()) {
        ui->showToast(kFailedToConnect);
        return;
    }
    deviceKey = storage_.getCoreData(QStringLiteral("device-key"));
    macAddress = storage_.getCoreData(QStringLiteral("mac-address"));
    loadData(ui, true, json::object());
}

QCoro::Task<void> PlaylistRepository::loadData(UiGuard ui, bool fromStore, json::object record) {
    try {
        if (fromStore) {
            record = json::object();
            for (const auto& [key, storeKey] :
                 {std::pair{"languages", "languages"}, std::pair{"urls", "playlists"}}) {
                const QString text = storage_.getCoreData(QString::fromLatin1(storeKey));
                if (text.isEmpty()) continue;
                if (auto v = parseJson(text.toUtf8())) record[key] = std::move(*v);
            }
        }

        if (const json::value* langs = record.if_contains("languages");
            langs && langs->is_array()) {
            json::array list;
            for (const auto& item : langs->get_array())
                if (item.is_object()) list.push_back(item);
            storage_.saveCoreData(QStringLiteral("languages"), serialized(list));

            auto codeOf = [](const json::value& lang) {
                return textMember(lang.get_object(), "code").value_or(QString()).toLower();
            };
            QString code = storage_.getCoreData(QStringLiteral("language-code")).toLower();
            const bool known = !code.isEmpty() &&
                               std::any_of(list.begin(), list.end(),
                                           [&](const json::value& l) { return codeOf(l) == code; });
            if (!known) {
                code = QStringLiteral("en");
                storage_.saveCoreData(QStringLiteral("language-code"), code);
            }
            languageCode = code;
            // A list without the code (not even "en") leaves the defaults showing.
            clearWordTable();
            for (const auto& lang : list) {
                if (codeOf(lang) != code) continue;
                if (const json::value* words = lang.get_object().if_contains("words");
                    words && words->is_object())
                    setWordTable(words->get_object());
                break;
            }
        }

        const json::value* urls = record.if_contains("urls");
        if (!urls || !urls->is_array()) co_return;
        const QList<PlayListModel> playlists = PortalAnswer::offeredPlaylists(urls->get_array());
        storage_.saveCoreData(QStringLiteral("playlists"), serialized(*urls));

        if (!ui) co_return;
        ui->updatePlayList(playlists);
        // The state machine publishes a new list after 50 ms.
        co_await QCoro::sleepFor(100ms);
        if (!ui) co_return;
        // Even with no playlist the selection leads to the home screen (with
        // empty catalogues), where one can be added.
        select(ui, QString(), true);
    } catch (const std::exception& e) {
        std::printf("installing the device record failed: %s\n", e.what());
    }
}

// ---- selection ------------------------------------------------------------

QCoro::Task<void> PlaylistRepository::openHomeLater(UiGuard ui) {
    co_await QCoro::sleepFor(5s);
    StartMarks::mark("home-due");
    if (ui) ui->openHomeScreen();
}

QCoro::Task<bool> PlaylistRepository::select(UiGuard ui, QString playlistId, bool navigate) {
    // Every selection has a number; one that a newer selection overtook
    // while it waited does nothing more (it would set the panel values and
    // start a load for a playlist that is no longer chosen).
    const quint64 generation = ++selectGeneration_;
    auto current = [&] { return ui && generation == selectGeneration_; };
    try {
        if (!ui) co_return false;
        const QList<PlayListModel> playlists = ui->playlists();

        if (playlists.isEmpty()) {
            // Nothing to select: show the home screen with empty catalogues so
            // that a playlist can be added from there.
            ui->clearContents();
            if (navigate) co_await openHomeLater(ui);
            co_return false;
        }

        const PlayListModel& first = playlists.first();
        if (playlistId.isEmpty())
            playlistId = storage_.getCoreData(QStringLiteral("recent-playlist-id"));
        if (playlistId.isEmpty()) playlistId = first.id;
        PlayListModel selected = first;
        for (const PlayListModel& p : playlists) {
            if (p.id == playlistId) {
                selected = p;
                break;
            }
        }

        // The box first: a selection that cannot open it changes nothing.
        QString error;
        Box* box = co_await storage_.openDataBox(selected.id, &error);
        if (!current()) {
            // Overtaken. The start-up selection still leaves the splash screen.
            if (navigate) co_await openHomeLater(ui);
            co_return false;
        }
        if (!box) {
            std::printf("cannot open the playlist's data: %s\n", qPrintable(error));
            supportLog("error", QStringLiteral("cannot open the playlist's data: ") + error);
            ui->showToast(cannotOpenPlaylist());
            if (navigate) co_await openHomeLater(ui);
            co_return false;
        }
        supportLog("select", QStringLiteral("playlist %1 \"%2\" %3").arg(selected.id, selected.title, selected.url));
        setStreamFormat(selected.url);
        storage_.saveCoreData(QStringLiteral("recent-playlist-id"), selected.id);
        storage_.useDataBox(box);
        if (navigate) ui->playListSelected(selected.id);

        setXtreamValues(selected.url);
        const LoginResult login = co_await loginAt(xtreamApiUrl);
        if (current()) {
            if (login.offset) serverTimeOffset = *login.offset;
            isM3u = !login.ok;
            supportLog("select", login.ok ? QStringLiteral("logged into the Xtream panel")
                                          : QStringLiteral("not an Xtream panel: read as an M3U playlist"));
            ui->loadContents(login.ok ? QString() : selected.url);
        }
        if (navigate) co_await openHomeLater(ui);
        co_return current();
    } catch (const std::exception& e) {
        std::printf("playlist selection failed: %s\n", e.what());
        supportLog("error", QStringLiteral("playlist selection failed: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

XtreamAddress PlaylistRepository::decomposeAddress(const QString& address) {
    XtreamAddress out;
    if (address.contains(QLatin1String("username=")) &&
        address.contains(QLatin1String("password="))) {
        const QUrl url(address);
        out.server = UrlText::serverOf(url);

        // Form decoding, first value of each name; names compared in lower case.
        QStringList seen;
        const QStringList pairs =
            url.query(QUrl::FullyEncoded).split(QLatin1Char('&'), Qt::SkipEmptyParts);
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
            if (lower == QLatin1String("username"))
                out.username = value;
            else if (lower == QLatin1String("password"))
                out.password = value;
        }
        return out;
    }
    if (address.contains(QLatin1String("/playlist/"))) {
        const QStringList pieces = address.split(QStringLiteral("/playlist/"));
        if (pieces.size() < 2) return out;
        out.server = pieces[0];
        const QStringList parts = pieces[1].split(QLatin1Char('/'));
        out.username = UrlText::decodeSegment(parts.value(0));
        // No password segment: an empty password rather than a failure.
        out.password = UrlText::decodeSegment(parts.value(1));
        return out;
    }
    out.server = address;
    return out;
}

void PlaylistRepository::setXtreamValues(const QString& address) {
    const XtreamAddress x = decomposeAddress(address);
    serverUrl = x.server;
    xtreamUsername = x.username;
    xtreamPassword = x.password;
    xtreamApiUrl = UrlText::apiUrl(x.server, x.username, x.password);
}

QCoro::Task<bool> PlaylistRepository::checkIsXtreme(QString address) {
    setXtreamValues(address);
    co_return co_await login();
}

QCoro::Task<PlaylistRepository::LoginResult> PlaylistRepository::loginAt(QString apiUrl) {
    LoginResult result;
    const auto body = co_await fetch(http_, QUrl(apiUrl), std::nullopt, FetchSize::small);
    if (!body) co_return result;
    const auto answer = parseJson(*body);
    if (!answer || !answer->is_object()) co_return result;
    constexpr qint64 unset = std::numeric_limits<qint64>::min();
    qint64 offset = unset;
    try {
        result.ok = LoginAnswer::read(*answer, QDateTime::currentSecsSinceEpoch(), &offset);
    } catch (const std::exception&) {
        // A malformed account part still leaves the clock offset already read.
    }
    if (offset != unset) result.offset = offset;
    co_return result;
}

QCoro::Task<bool> PlaylistRepository::login() {
    const LoginResult result = co_await loginAt(xtreamApiUrl);
    if (result.offset) serverTimeOffset = *result.offset;
    co_return result.ok;
}

QString PlaylistRepository::streamFormatOf(const QString& address) {
    const QLatin1String marker("output=");
    const qsizetype at = address.indexOf(marker);
    if (at < 0) return QStringLiteral("ts");
    QString value = address.mid(at + marker.size());
    const qsizetype next = value.indexOf(marker);
    if (next >= 0) value.truncate(next);
    return (value == QLatin1String("hls") || value == QLatin1String("m3u8"))
               ? QStringLiteral("m3u8")
               : QStringLiteral("ts");
}

void PlaylistRepository::setStreamFormat(const QString& address) {
    streamFormat = streamFormatOf(address);
}

// ---- adding and deleting ----------------------------------------------------

QString PlaylistRepository::addRequestJson(const QList<PlayListModel>& current, const QString& name,
                                           const QString& username, const QString& password,
                                           const QString& url, const QString& type) {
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

QCoro::Task<bool> PlaylistRepository::addPlaylist(UiGuard ui, QString name, QString username,
                                                  QString password, QString url, QString type) {
    try {
        if (!ui) co_return false;
        const QList<PlayListModel> current = ui->playlists();
        const QString request = addRequestJson(current, name, username, password, url, type);
        const auto answer = co_await postPortal(apiBaseUrl + QStringLiteral("/update_playlist"),
                                                encode_.customEncode(request));
        if (!answer) co_return false;
        const auto decoded = PortalAnswer::decodeData(encode_, *answer);
        if (!decoded || !decoded->is_array()) co_return false;
        const auto playlists = PortalAnswer::everyPlaylist(decoded->get_array());
        if (!playlists) co_return false;
        if (!ui) co_return false;
        ui->updatePlayList(*playlists);
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<bool> PlaylistRepository::deletePlaylist(UiGuard ui, QString playlistId) {
    try {
        const auto answer =
            co_await postPortal(apiBaseUrl + QStringLiteral("/update_playlist"),
                                encode_.customEncode(deleteRequestJson(playlistId)));
        if (!answer) co_return false;
        const json::value* data = answer->if_contains("data");
        if (!data || data->is_null()) co_return false;
        if (!ui) co_return false;

        // Release the deleted playlist's box when it is open; its file stays
        // on disk. The box still in use as the selected playlist's data stays
        // open until the next selection replaces it: closing it would leave
        // the storage holding a closed box. A box that is not open is not
        // read just to be closed.
        const QString boxName = StorageRepository::setBoxName(playlistId);
        if (BoxStore::isBoxOpen(boxName)) {
            Box* box = co_await StorageRepository::openBoxOffThread(localDataPath, boxName);
            co_await storage_.closeBoxOffThread(box);
            if (!ui) co_return false;
        }

        QList<PlayListModel> playlists = ui->playlists();
        qsizetype p = -1;
        for (qsizetype i = 0; i < playlists.size(); ++i) {
            if (playlists[i].id == playlistId) {
                p = i;
                break;
            }
        }
        if (p < 0) co_return false;

        if (ui->selectedPlaylistId() == playlistId) {
            if (playlists.size() < 2)
                ui->clearContents();
            else
                ui->selectPlayList(playlists[p == 0 ? 1 : p - 1].id);
        }
        playlists.removeAt(p);
        ui->updatePlayList(playlists);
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
