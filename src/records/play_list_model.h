#pragma once
// One playlist of the device, as the portal lists it.

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>

struct PlayListModel {
    QString id;
    QString url; // for an Xtream panel: the completed get.php address
    QString title;
    QString username;
    QString password;
    QString playlistType; // "xc" for a panel given as server + user + password

    // Builds a playlist from one portal object. Nothing when "id" or "url" is
    // missing or not a text: such an entry cannot be selected or deleted.
    static std::optional<PlayListModel> fromJson(const boost::json::object& o);
    // The object sent back to the portal (member order matters to it).
    boost::json::object toJson() const;

    bool operator==(const PlayListModel&) const = default;
};

using PlayListModels = QList<PlayListModel>;
