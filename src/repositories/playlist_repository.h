#pragma once
// The portal client: the device record, languages and playlists at start-up;
// the selection of a playlist with the Xtream login; adding and deleting
// playlists on the portal.

#include "records/play_list_model.h"
#include "repositories/ui_context.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>

class QNetworkAccessManager;
class StorageRepository;
class UtilRepository;
class DataEncodeRepository;

// A playlist address taken apart into an Xtream server and credentials.
struct XtreamAddress {
    QString server;
    QString username;
    QString password;
    bool operator==(const XtreamAddress&) const = default;
};

class PlaylistRepository {
public:
    PlaylistRepository(QNetworkAccessManager* http, StorageRepository& storage,
                       UtilRepository& util, DataEncodeRepository& encode);

    // The start-up exchange with the portal. Never fails to its caller: a
    // portal that cannot be reached leads to the stored copies or a toast.
    QCoro::Task<void> load(UiGuard ui);
    // Installs the languages and playlists of a device record (or of the
    // stored copies when fromStore) and starts the selection.
    QCoro::Task<void> loadData(UiGuard ui, bool fromStore, boost::json::object record);
    // Starts on the copies stored by the last successful start.
    void loadLocalContents(UiGuard ui);

    // Asks the portal for the device record: the remembered address only, or
    // the built-in ones in order. Sets apiBaseUrl (and remembers the first
    // built-in address that answers). Nothing when no record was obtained.
    QCoro::Task<std::optional<boost::json::object>> requestDeviceRecord();

    // Makes a playlist the source of the catalogue. An empty id stands for
    // the remembered playlist, or the first one. False when the selection
    // could not be made (no playlist, data box not opened).
    QCoro::Task<bool> select(UiGuard ui, QString playlistId, bool navigate);
    // Decomposes the address into the Xtream values and logs in.
    QCoro::Task<bool> checkIsXtreme(QString address);
    // GET xtreamApiUrl: true for a valid login answer of an open account.
    QCoro::Task<bool> login();
    // Sets serverUrl, the user name, the password and xtreamApiUrl from a
    // playlist address.
    static void setXtreamValues(const QString& address);
    // streamFormat from the address's "output=" parameter.
    static void setStreamFormat(const QString& address);

    QCoro::Task<bool> addPlaylist(UiGuard ui, QString name, QString username, QString password,
                                  QString url, QString type);
    QCoro::Task<bool> deletePlaylist(UiGuard ui, QString playlistId);

    // Tells the portal the new parental PIN. True when the portal answered
    // with a "data" field that decodes; false on any failure. Callers do not
    // wait for it: the PIN is already stored locally.
    QCoro::Task<bool> changePinCode(QString pinCode);

    // The pieces used above, without side effects.
    static XtreamAddress decomposeAddress(const QString& address);
    static QString streamFormatOf(const QString& address);
    // The JSON text of the add request (the portal relies on the key order).
    static QString addRequestJson(const QList<PlayListModel>& current, const QString& name,
                                  const QString& username, const QString& password,
                                  const QString& url, const QString& type);
    static QString deleteRequestJson(const QString& playlistId);

private:
    struct LoginResult {
        bool ok = false;
        std::optional<qint64> offset; // the panel's clock offset, once read
    };
    // The login at an address, changing no app-wide value.
    QCoro::Task<LoginResult> loginAt(QString apiUrl);
    QCoro::Task<void> openHomeLater(UiGuard ui);

    // POST {"data": encoded} and return the answer when it is a JSON object.
    QCoro::Task<std::optional<boost::json::object>> postPortal(QString url, QString encoded);
    std::optional<boost::json::object> decodeObject(const boost::json::object& answer) const;

    QNetworkAccessManager* http_;
    StorageRepository& storage_;
    UtilRepository& util_;
    DataEncodeRepository& encode_;
    quint64 selectGeneration_ = 0;
};
