#pragma once
// The portal's API under /api/: playlist_info, update_playlist and
// changeParentPin. Bodies and answers are {"data": encoded text}; anything
// that cannot be read or names no known device gets an answer without
// "data" and changes nothing.

#include "http_exchange.h"

#include <QString>
#include <boost/json/value.hpp>
#include <optional>

class PortalDb;
struct PortalPlaylist;

// Where the seeded demo playlists point on this run (the port may change
// between runs, so they are not stored).
struct DemoAddresses {
    QString panelUrl, m3uUrl, user, password;
};

class PortalApi {
public:
    PortalApi(PortalDb& db, DemoAddresses demo);

    bool handle(Exchange& ex);

    // The playlist objects of a device's list, as the player reads them.
    boost::json::array playlistObjects(const QList<PortalPlaylist>& list) const;
    // Answer-form encoding of a JSON value (random head and filler).
    static std::string encodeAnswer(const boost::json::value& v);

private:
    void playlistInfo(Exchange& ex, const boost::json::object& request);
    void updatePlaylist(Exchange& ex, const boost::json::object& request);
    void changeParentPin(Exchange& ex, const boost::json::object& request);
    static void fail(Exchange& ex, int status, std::string_view message);
    static void answer(Exchange& ex, const boost::json::value& payload);

    PortalDb& db_;
    DemoAddresses demo_;
};

// Reads an entry of the client's list and holds it to the same rules as the
// web page (tidyPlaylist); nothing, with the reason in *why, when it is not
// an acceptable playlist.
std::optional<PortalPlaylist> playlistFromClient(const boost::json::object& o, QString* why);
