// The portal client of PlaylistRepository: the device record at start-up,
// adding and deleting playlists, the parental PIN.

#include "playlist_repository.h"

#include "core/app_values.h"
#include "core/http_fetch.h"
#include "core/json_utf8.h"
#include "core/language_text.h"
#include "core/portal_config.h"
#include "core/support_log.h"
#include "repositories/data_encode_repository.h"
#include "repositories/portal_answer.h"
#include "repositories/storage_repository.h"
#include "storage/box_store.h"

#include <QUrl>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cstdio>

namespace json = boost::json;

namespace {

QString serialized(const json::value& v) {
    return QString::fromStdString(json::serialize(v));
}

// The view carries its own length and borrows the bytes, which only have to live until the parse
// returns.
std::optional<json::value> parseJson(const QByteArray& bytes) {
    return PortalAnswer::parse(std::string_view(bytes.constData(), size_t(bytes.size())));
}

// The body of a GET (no postBody) or POST answered with a 2xx status, within
// the time and size limits of every request.
QCoro::Task<std::optional<QByteArray>> fetch(QNetworkAccessManager* http, QUrl url,
                                             std::optional<QByteArray> postBody, qint64 maxBytes) {
    // Only the size limit differs from request to request; the other limits keep their defaults.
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
    // The portal takes {"data": "<encoded text>"}. A failed request, a body that does not parse
    // and JSON that is not an object all come back as nullopt, so callers cannot tell them apart.
    json::object envelope;
    envelope["data"] = toJsonString(encoded);
    const auto body =
        co_await fetch(http_, QUrl(url), serialized(envelope).toUtf8(), FetchSize::portal);
    if (!body) co_return std::nullopt;
    auto answer = parseJson(*body);
    if (!answer || !answer->is_object()) co_return std::nullopt;
    co_return std::move(answer->get_object());
}

// Decodes the payload and accepts only an object. Replies that carry a list, as in addPlaylist, go
// through PortalAnswer::decodeData directly because this would reject them.
std::optional<json::object> PlaylistRepository::decodeObject(const json::object& answer) const {
    auto decoded = PortalAnswer::decodeData(encode_, answer);
    if (!decoded || !decoded->is_object()) return std::nullopt;
    return std::move(decoded->get_object());
}

// Asks for the device record at the remembered address, or at each built-in one in turn when none
// is remembered. Whichever address is accepted ends up in apiBaseUrl, which the later add, delete
// and PIN requests build on.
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
        // No answer ends the search here without clearing the remembered address, so the next
        // start tries it again.
        if (!answer) co_return std::nullopt;
        auto record = decodeObject(*answer);
        // A remembered address becomes the base only when its record decodes.
        if (record) apiBaseUrl = remembered;
        co_return record;
    }

    for (const QString& base : portalBaseUrls()) {
        const auto answer = co_await postPortal(base + QStringLiteral("playlist_info"), encoded);
        if (!answer) continue;
        apiBaseUrl = base;
        // Saved as soon as the address answers, before its record is decoded. With A silent and B
        // answering, B is stored and the next start asks B alone.
        storage_.saveCoreData(QStringLiteral("api-url"), base);
        // An answer that does not decode does not end the search; the next address is still tried,
        // and if it answers it replaces the one just saved.
        if (auto record = decodeObject(*answer)) co_return record;
    }
    co_return std::nullopt;
}

// ---- start-up -------------------------------------------------------------

QCoro::Task<PortalStart> PlaylistRepository::load() {
    // Declared outside the try so that an exception leaves it empty and start-up carries on with
    // the stored copies, just as when nothing answered.
    std::optional<json::object> record;
    try {
        record = co_await requestDeviceRecord();
    } catch (const std::exception& e) {
        std::printf("portal request failed: %s\n", e.what());
        supportLog("error", QStringLiteral("portal request failed: ") + QString::fromUtf8(e.what()));
    }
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
        co_return loadLocalContents();
    }
    // The key and the MAC address are stored as well as kept in memory, because loadLocalContents
    // restores both from storage when a later start gets no record. The MAC address also
    // identifies the device in the add, delete and PIN requests.
    deviceKey = PortalAnswer::valueText(*record, "device_key");
    storage_.saveCoreData(QStringLiteral("device-key"), deviceKey);
    macAddress = PortalAnswer::valueText(*record, "mac_address");
    storage_.saveCoreData(QStringLiteral("mac-address"), macAddress);
    storage_.saveCoreData(QStringLiteral("lock-code"), PortalAnswer::valueText(*record, "parent_pin"));
    // Empty playlists here mean that a record came but held no usable "urls" array or could not be
    // installed, which is different from failedToConnect.
    co_return PortalStart{.playlists = loadData(false, std::move(*record))};
}

// Rebuilds the start-up state from what the last successful load stored. The playlist text alone
// decides success; missing languages do not make it fail.
PortalStart PlaylistRepository::loadLocalContents() {
    const QString stored = storage_.getCoreData(QStringLiteral("playlists"));
    // A stored list that no longer parses is as good as none.
    const auto parsed = stored.isEmpty() ? std::nullopt : parseJson(stored.toUtf8());
    // An empty stored array still passes: it is a valid list with no playlists, not a failed
    // connection.
    if (!parsed || !parsed->is_array()) return PortalStart{.failedToConnect = true};
    deviceKey = storage_.getCoreData(QStringLiteral("device-key"));
    macAddress = storage_.getCoreData(QStringLiteral("mac-address"));
    // The empty object is only a placeholder; with fromStore set, loadData assembles the record
    // from storage itself.
    return PortalStart{.playlists = loadData(true, json::object())};
}

// Installs a device record, fresh or rebuilt from storage, along one path. Languages come first,
// so the words are in place even when the playlists turn out to be missing and nullopt is
// returned.
std::optional<QList<PlayListModel>> PlaylistRepository::loadData(bool fromStore, json::object record) {
    try {
        if (fromStore) {
            record = json::object();
            // Each pair is the record's member name and the storage key of its copy; the record's
            // "urls" are stored as "playlists".
            for (const auto& [key, storeKey] :
                 {std::pair{"languages", "languages"}, std::pair{"urls", "playlists"}}) {
                const QString text = storage_.getCoreData(QString::fromLatin1(storeKey));
                if (text.isEmpty()) continue;
                // A copy that does not parse is left out, and the steps below then treat it as a
                // member the record never had.
                if (auto v = parseJson(text.toUtf8())) record[key] = std::move(*v);
            }
        }

        // Without a language array the current code and word table stay untouched.
        if (const json::value* langs = record.if_contains("languages");
            langs && langs->is_array()) {
            json::array list;
            // Dropping whatever is not an object lets codeOf call get_object without a check, as
            // it would throw on any other kind of value.
            for (const auto& item : langs->get_array())
                if (item.is_object()) list.push_back(item);
            storage_.saveCoreData(QStringLiteral("languages"), serialized(list));

            // Codes are compared in lower case, so "EN" in the list matches a stored "en". An
            // entry without a code gives an empty text.
            auto codeOf = [](const json::value& lang) {
                return textMember(lang.get_object(), "code").value_or(QString()).toLower();
            };
            QString code = storage_.getCoreData(QStringLiteral("language-code")).toLower();
            // The empty test comes first because an unset code would otherwise match an entry that
            // has no code.
            const bool known = !code.isEmpty() &&
                               std::any_of(list.begin(), list.end(),
                                           [&](const json::value& l) { return codeOf(l) == code; });
            if (!known) {
                code = QStringLiteral("en");
                // The fallback replaces the stored choice: with "fr" stored and only "en" and "de"
                // offered, "en" is saved and stays the choice even if "fr" is offered again later.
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
                // The first entry with the code decides, even when it has no words; later
                // duplicates are not looked at.
                break;
            }
        }

        const json::value* urls = record.if_contains("urls");
        // Returning before the save keeps the previously stored playlists for a start without a
        // portal.
        if (!urls || !urls->is_array()) return std::nullopt;
        QList<PlayListModel> playlists = PortalAnswer::offeredPlaylists(urls->get_array());
        // The array is stored as received, not as the models made from it, so a start from storage
        // applies offeredPlaylists to the same input. Saving after that call means an exception in
        // it leaves the old copy in place.
        storage_.saveCoreData(QStringLiteral("playlists"), serialized(*urls));
        return playlists;
    } catch (const std::exception& e) {
        // Whatever was saved before the exception, such as the language list, stays saved.
        std::printf("installing the device record failed: %s\n", e.what());
        return std::nullopt;
    }
}

// ---- adding and deleting ----------------------------------------------------

QString PlaylistRepository::addRequestJson(const QList<PlayListModel>& current, const QString& name,
                                           const QString& username, const QString& password,
                                           const QString& url, const QString& type) {
    // The request carries the whole list, not just the addition: with demo and A present, adding B
    // sends A with is_created true, then B with is_created false.
    json::array playlists;
    for (const PlayListModel& p : current) {
        // The demo entry is kept out of what the portal is sent.
        if (p.id == QLatin1String("demo")) continue;
        json::object o = p.toJson();
        o["is_created"] = true;
        playlists.push_back(std::move(o));
    }
    json::object added;
    added["is_created"] = false;
    added["playlist_type"] = toJsonString(type);
    added["url"] = toJsonString(url);
    // A new playlist has no earlier values, so its origin members repeat the type and address just
    // given.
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
    // The portal takes a list of ids, so a single one is still wrapped in an array.
    request["remove_ids"] = json::array{toJsonString(playlistId)};
    return serialized(request);
}

// The arguments are taken by value because the coroutine outlives the call that starts it. On
// success the result is the full list from the reply, to replace the caller's; the stored copy is
// not rewritten here, as loadData does that.
QCoro::Task<std::optional<QList<PlayListModel>>>
PlaylistRepository::addPlaylist(QList<PlayListModel> current, QString name, QString username, QString password,
                                QString url, QString type) {
    try {
        // The request includes macAddress, so load must have set it before this is called.
        const QString request = addRequestJson(current, name, username, password, url, type);
        const auto answer = co_await postPortal(apiBaseUrl + QStringLiteral("/update_playlist"),
                                                encode_.customEncode(request));
        if (!answer) co_return std::nullopt;
        const auto decoded = PortalAnswer::decodeData(encode_, *answer);
        // This reply must decode to an array, unlike the device record, which is an object.
        if (!decoded || !decoded->is_array()) co_return std::nullopt;
        co_return PortalAnswer::everyPlaylist(decoded->get_array());
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> PlaylistRepository::deletePlaylist(QString playlistId) {
    try {
        const auto answer =
            co_await postPortal(apiBaseUrl + QStringLiteral("/update_playlist"),
                                encode_.customEncode(deleteRequestJson(playlistId)));
        if (!answer) co_return false;
        const json::value* data = answer->if_contains("data");
        // Success is judged by "data" being present and not null; its content is neither decoded
        // nor compared. The local box is released only after this check, so a refused deletion
        // leaves it open.
        if (!data || data->is_null()) co_return false;

        // Release the deleted playlist's box when it is open; its file stays
        // on disk. The box still in use as the selected playlist's data stays
        // open until the next selection replaces it: closing it would leave
        // the storage holding a closed box. A box that is not open is not
        // read just to be closed.
        const QString boxName = StorageRepository::setBoxName(playlistId);
        if (BoxStore::isBoxOpen(boxName)) {
            // The box is already open at this point, so this call serves to get the pointer that
            // closing needs.
            Box* box = co_await StorageRepository::openBoxOffThread(localDataPath, boxName);
            co_await storage_.closeBoxOffThread(box);
        }
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

// Sends the new PIN and reports whether the portal took it. The stored "lock-code" is not changed
// here; load writes it from the record's "parent_pin".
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
