// ilo-cli portal encode|decode|load, ilo-cli login ADDRESS

#include "cli_commands.h"

#include "core/app_values.h"
#include "core/json_utf8.h"
#include "core/portal_config.h"
#include "core/service_registry.h"
#include "core/address_mask.h"
#include "repositories/data_encode_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/start_up.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "storage/box_store.h"

#include "cli_scratch.h"
#include <boost/json/serialize.hpp>
#include <cstdio>

namespace {

namespace json = boost::json;

// Every line goes out with the addresses in it masked.
void out(const QString& line) {
    std::printf("%s\n", maskPlayAddress(line).toUtf8().constData());
}

QString textOf(const json::object& o, json::string_view key) {
    const json::value* v = o.if_contains(key);
    if (!v) return {};
    if (v->is_string()) return utf8ToQString(v->get_string());
    if (v->is_number()) return QString::fromStdString(json::serialize(*v));
    return {};
}

int usageError() {
    std::fprintf(
        stderr,
        "usage: ilo-cli portal encode TEXT | portal decode TEXT | portal load [--portal URL]\n"
        "       ilo-cli login ADDRESS\n");
    return 2;
}

// The services on a throw-away data directory, so that a check never
// changes what the player has stored.
bool setUpScratchServices(QTemporaryDir& dir) {
    QCoro::waitFor(setUpServices());
    localDataPath = dir.path();
    BoxStore::init(localDataPath);
    QString error;
    if (!QCoro::waitFor(locator<StorageRepository>().initCoreStorage(&error))) {
        std::fprintf(stderr, "ilo-cli: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

QCoro::Task<void> portalLoad(std::function<void(int)> done) {
    deviceId = UtilRepository::deviceIdFromMachineId(UtilRepository::machineIdentifier());
    const auto record = co_await locator<PlaylistRepository>().requestDeviceRecord();
    if (!record) {
        out(QStringLiteral("no portal answered (tried: %1)")
                .arg(portalBaseUrls().join(QStringLiteral(", "))));
        done(1);
        co_return;
    }
    out(QStringLiteral("portal: ") + apiBaseUrl);
    out(QStringLiteral("device id: ") + deviceId);
    out(QStringLiteral("device key: ") + textOf(*record, "device_key"));
    out(QStringLiteral("mac address: ") + textOf(*record, "mac_address"));

    QStringList languages;
    if (const auto* langs = record->if_contains("languages"); langs && langs->is_array())
        for (const auto& l : langs->get_array())
            if (l.is_object())
                languages << textOf(l.get_object(), "code") + QStringLiteral(" (") +
                                 textOf(l.get_object(), "name") + QLatin1Char(')');
    out(QStringLiteral("languages: ") +
        (languages.isEmpty() ? QStringLiteral("none") : languages.join(QStringLiteral(", "))));

    // The playlists as the player offers them: addresses with "http" only,
    // entries without an id or address left out.
    QList<PlayListModel> playlists;
    int skipped = 0;
    if (const auto* urls = record->if_contains("urls"); urls && urls->is_array()) {
        for (const auto& item : urls->get_array()) {
            const json::object* o = item.if_object();
            auto model = o ? PlayListModel::fromJson(*o) : std::nullopt;
            if (model && model->url.contains(QLatin1String("http")))
                playlists << *model;
            else
                ++skipped;
        }
    }
    out(QStringLiteral("playlists: %1").arg(playlists.size()) +
        (skipped ? QStringLiteral(" (%1 not offered)").arg(skipped) : QString()));
    for (const PlayListModel& p : playlists)
        out(QStringLiteral("  %1  %2  [%3]  %4")
                .arg(p.id, p.title, p.playlistType.isEmpty() ? QStringLiteral("-") : p.playlistType,
                     p.url));
    done(0);
}

QCoro::Task<void> loginCheck(QString address, std::function<void(int)> done) {
    const SelectedPlaylist panel = co_await locator<PlaylistRepository>().checkIsXtreme(address);
    const bool ok = !panel.isM3u;
    out(QStringLiteral("server: ") + panel.serverUrl);
    out(QStringLiteral("user name: ") + panel.xtreamUsername);
    out(QStringLiteral("password: ") +
        (panel.xtreamPassword.isEmpty() ? QStringLiteral("(none)") : QStringLiteral("*****")));
    out(QStringLiteral("stream format: ") + panel.streamFormat);
    if (ok)
        out(QStringLiteral("login: ok, Xtream panel (server clock offset %1 s)")
                .arg(panel.serverTimeOffset));
    else
        out(QStringLiteral("login: failed, the address would be read as an M3U playlist"));
    done(ok ? 0 : 1);
}

int portalCommand(const QStringList& args) {
    if (args.size() == 2 && args[0] == QLatin1String("encode")) {
        out(DataEncodeRepository().customEncode(args[1]));
        return 0;
    }
    if (args.size() == 2 && args[0] == QLatin1String("decode")) {
        try {
            const auto v = DataEncodeRepository().customDecode(args[1]);
            if (!v) {
                std::fprintf(stderr,
                             "ilo-cli: the text decodes to no value (empty head or tail)\n");
                return 1;
            }
            out(QString::fromStdString(json::serialize(*v)));
            return 0;
        } catch (const DataEncodeRepository::DecodeError& e) {
            std::fprintf(stderr, "ilo-cli: cannot decode: %s\n", e.what());
            return 1;
        }
    }
    if (!args.isEmpty() && args[0] == QLatin1String("load")) {
        applyPortalOverrides(args.mid(1));
        CliScratchDir dir;
        if (!setUpScratchServices(dir)) return 1;
        const int rc = runAsync([](std::function<void(int)> done) { portalLoad(std::move(done)); });
        BoxStore::closeAll();
        return rc;
    }
    return usageError();
}

int loginCommand(const QStringList& args) {
    if (args.size() != 1) return usageError();
    CliScratchDir dir;
    if (!setUpScratchServices(dir)) return 1;
    const QString address = args[0];
    const int rc = runAsync(
        [address](std::function<void(int)> done) { loginCheck(address, std::move(done)); });
    BoxStore::closeAll();
    return rc;
}

const bool registeredPortal = registerCliCommand(
    {"portal",
     "  portal encode TEXT           encode a request body for the portal\n"
     "  portal decode TEXT           decode a portal answer's \"data\" and print the JSON\n"
     "  portal load [--portal URL]   ask the portal for this device's record and summarise it\n",
     portalCommand});
const bool registeredLogin = registerCliCommand(
    {"login",
     "  login ADDRESS                decompose a playlist address and try the Xtream login\n"
     "                               (exit status 0 when the panel logs in, 1 when not)\n",
     loginCommand});

} // namespace
