#pragma once
// One movie or one series. Only a series built from an M3U playlist carries
// its seasons and episodes.

#include "records/episod_model.h"
#include "records/shared_item.h"
#include "records/season_model.h"

#include <QList>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>

class ContentModel : public SharedItem {
public:
    QString categoryId;
    QString rating;
    QString trailer;
    double progress = 0.0;
    std::optional<SeasonList> seasons;
    std::optional<EpisodList> episods;

    ContentModel() = default;
    ContentModel(QString id_, QString categoryId_, QString title_, QString icon_, QString rating_, QString extension_,
                 QString addedAt_, QString m3uUrl_, QString trailer_, bool liked_, bool watched_, double progress_)
        : SharedItem(std::move(id_), std::move(title_), std::move(icon_), std::move(addedAt_), std::move(extension_),
                   std::move(m3uUrl_), liked_, watched_),
          categoryId(std::move(categoryId_)), rating(std::move(rating_)), trailer(std::move(trailer_)),
          progress(progress_) {}

    static std::shared_ptr<ContentModel> fromJson(const boost::json::object& json);

    // movie or series; the loaders set it (the maps carry no kind).
    ContentsType contentKind = ContentsType::movie;

    ContentsType kind() const override { return contentKind; }
    double progressValue() const override { return progress; }
    QString categoryIdValue() const override { return categoryId; }
};

using ContentPtr = std::shared_ptr<ContentModel>;
using ContentList = QList<ContentPtr>;
