#pragma once
// What the detail screen shows from a movie's or a series' details answer
// (its "info" record).

#include <QString>
#include <boost/json/object.hpp>

struct ContentDetails {
    QString description; // "description", else "plot"
    QString trailer;     // "youtube_trailer"
    QString releaseDate; // "releasedate", else "releaseDate"
    QString cast;
    QString duration;
    QString director;

    // False when the answer is empty or holds no "info" record (the screen
    // then keeps what it had). Throws RecordError when a field holds
    // something other than text or null.
    static bool read(const boost::json::object& details, ContentDetails* out);
};
