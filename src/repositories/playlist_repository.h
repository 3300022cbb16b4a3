#pragma once
// The portal client and the selection's steps. The portal part: the device
// record with its languages and playlists at start-up, adding and deleting
// playlists, the parental PIN (playlist_repository.cpp). The selection part:
// which playlist an id means, its address taken apart into a panel and
// credentials, and the login that tells a panel from an M3U playlist
// (playlist_repository_selection.cpp). Every operation returns what it
// found; what to do with it is the caller's (the playlist state machine).

#include "records/play_list_model.h"
#include "records/selected_playlist.h"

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

// What the start-up exchange found: the playlists to offer (none when the
// record held no list, or nothing usable was stored), and whether neither
// the portal nor the stored copies could be used.
struct PortalStart {
    std::optional<QList<PlayListModel>> playlists;
    bool failedToConnect = false;
};

class PlaylistRepository {
public:
    PlaylistRepository(QNetworkAccessManager* http, StorageRepository& storage,
                       UtilRepository& util, DataEncodeRepository& encode);

    // The start-up exchange with the portal. Never fails to its caller: a
    // portal that cannot be reached leads to the stored copies.
    QCoro::Task<PortalStart> load();
    // Installs the languages of a device record (or of the stored copies
    // when fromStore) and returns its playlists, stored for the next start.
    std::optional<QList<PlayListModel>> loadData(bool fromStore, boost::json::object record);
    // The copies stored by the last successful start.
    PortalStart loadLocalContents();

    // Asks the portal for the device record: the remembered address only, or
    // the built-in ones in order. Sets apiBaseUrl (and remembers the first
    // built-in address that answers). Nothing when no record was obtained.
    QCoro::Task<std::optional<boost::json::object>> requestDeviceRecord();

    // The playlist a selection of playlistId takes: an empty id stands for
    // the remembered playlist; an id not in the list for the first one.
    // None when the list is empty.
    std::optional<PlayListModel> choose(const QList<PlayListModel>& playlists, QString playlistId) const;

    struct LoginResult {
        bool ok = false;
        std::optional<qint64> offset; // the panel's clock offset, once read
    };
    // Takes the address apart into the panel values and logs in: isM3u
    // when the login failed. A login that read no clock offset keeps
    // offsetBefore (the offset of the previous selection).
    QCoro::Task<SelectedPlaylist> checkIsXtreme(QString address, qint64 offsetBefore = 0);
    // GET apiUrl: ok for a valid login answer of an open account.
    QCoro::Task<LoginResult> login(QString apiUrl);
    // The panel values of a playlist address, before any login: server,
    // user name, password, API address and stream format.
    static SelectedPlaylist xtreamValuesOf(const QString& address);

    // The portal's new list of playlists after adding one to current; none
    // on any failure.
    QCoro::Task<std::optional<QList<PlayListModel>>> addPlaylist(QList<PlayListModel> current, QString name,
                                                                 QString username, QString password,
                                                                 QString url, QString type);
    // Asks the portal to remove the playlist and releases its data box when
    // it is open and not in use. False when the portal refused.
    QCoro::Task<bool> deletePlaylist(QString playlistId);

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
    // POST {"data": encoded} and return the answer when it is a JSON object.
    QCoro::Task<std::optional<boost::json::object>> postPortal(QString url, QString encoded);
    std::optional<boost::json::object> decodeObject(const boost::json::object& answer) const;

    QNetworkAccessManager* http_;
    StorageRepository& storage_;
    UtilRepository& util_;
    DataEncodeRepository& encode_;
};
