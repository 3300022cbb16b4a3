/*
 * Holds four texts describing a season, which fromJson fills from a JSON object; records travel as
 * shared pointers, so a change made through one SeasonPtr shows in every list holding it.
 */
#pragma once
// One season of a series.

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <memory>

struct SeasonModel {
    QString title;
    QString cover;
    // Text, not a number: compared as it stands, "10" sorts before "2".
    QString seasonNumber;
    QString releaseDate;

    SeasonModel() = default;
    SeasonModel(QString title_, QString cover_, QString number, QString release)
        : title(std::move(title_)), cover(std::move(cover_)), seasonNumber(std::move(number)),
          releaseDate(std::move(release)) {}

    static std::shared_ptr<SeasonModel> fromJson(const boost::json::object& json);
};

using SeasonPtr = std::shared_ptr<SeasonModel>;
using SeasonList = QList<SeasonPtr>;
