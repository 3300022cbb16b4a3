#pragma once
// One movie or one series. Only a series built from an M3U playlist carries
// its seasons and episodes (behind one pointer: lists hold many records).

#include "records/episod_model.h"
#include "records/shared_item.h"
#include "records/season_model.h"

#include <QList>
#include <boost/json/object.hpp>
#include <memory>

// The seasons and episodes of a series read from an M3U playlist.
struct M3uSeasons {
    SeasonList seasons;
    EpisodList episods;
};

class ContentModel : public SharedItem {
public:
    // movie or series; the loaders set it (the maps carry no kind).
    ContentsType contentKind = ContentsType::movie;
    RecordText categoryId;
    RecordText rating;
    RecordText trailer;
    double progress = 0.0;
    std::shared_ptr<const M3uSeasons> m3uSeasons;

    ContentModel() = default;
    ContentModel(RecordText id_, RecordText categoryId_, RecordText title_, RecordText icon_, RecordText rating_,
                 RecordText extension_, RecordText addedAt_, RecordText m3uUrl_, RecordText trailer_, bool liked_,
                 bool watched_, double progress_)
        : SharedItem(std::move(id_), std::move(title_), std::move(icon_), std::move(addedAt_), std::move(extension_),
                     std::move(m3uUrl_), liked_, watched_),
          categoryId(std::move(categoryId_)), rating(std::move(rating_)), trailer(std::move(trailer_)),
          progress(progress_) {}

    static std::shared_ptr<ContentModel> fromJson(const boost::json::object& json);

    ContentsType kind() const override { return contentKind; }
    double progressValue() const override { return progress; }
    QString categoryIdValue() const override { return categoryId; }
};

using ContentPtr = std::shared_ptr<ContentModel>;
using ContentList = QList<ContentPtr>;
