#pragma once
// What the episodes state machine is asked to do.

#include "records/content_model.h"

#include <QString>
#include <boost/json/object.hpp>

struct LoadEpisods {
    ContentPtr content;          // the series
    boost::json::object details; // the panel's series details
};
struct SelectEpisod {
    bool isCategory = false; // true: index is a season
    int index = -1;
};
struct WatchedEpisod {
    QString key; // series id, "-", episode id
};
struct AddToContinueEpisods {
    QString key; // series id, ":", episode id
    double progress = 0.0;
};
struct ClearEpisods {};
