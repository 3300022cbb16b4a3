/*
 * Ties an episode to its series and season on top of SharedItem, and answers the base type's
 * virtual getters for kind, progress and series id, so code holding a shared item can read them
 * without knowing its type. episodeKey joins the two ids into one key.
 */
#pragma once
// One episode of a series.

#include "records/shared_item.h"

#include <QList>
#include <boost/json/object.hpp>
#include <memory>

class EpisodModel : public SharedItem {
public:
    RecordText seriesId;
    RecordText season;
    double progress = 0.0;

    EpisodModel() = default;
    EpisodModel(RecordText id_, RecordText seriesId_, RecordText title_, RecordText icon_, RecordText season_,
                RecordText extension_, RecordText addedAt_, RecordText m3uUrl_, bool liked_, bool watched_,
                double progress_)
        : SharedItem(std::move(id_), std::move(title_), std::move(icon_), std::move(addedAt_), std::move(extension_),
                     std::move(m3uUrl_), liked_, watched_),
          seriesId(std::move(seriesId_)), season(std::move(season_)), progress(progress_) {}

    static std::shared_ptr<EpisodModel> fromJson(const boost::json::object& json);

    ContentsType kind() const override { return ContentsType::episod; }
    double progressValue() const override { return progress; }
    QString seriesIdValue() const override { return seriesId; }
};

// An episode's key in the watched and favourite lists of a data box: its
// series id, "-" and its own id.
inline QString episodeKey(const QString& seriesId, const QString& episodeId) {
    // Series "12" and episode "345" give "12-345". Both arguments are QString, so swapping them
    // still compiles and gives a different key.
    return seriesId + QLatin1Char('-') + episodeId;
}

using EpisodPtr = std::shared_ptr<EpisodModel>;
using EpisodList = QList<EpisodPtr>;
