/*
 * Adds to the shared item a category id and places for guide data, and answers the item's virtual
 * calls for its kind and category, so code holding a SharedItem can ask for either without knowing
 * the concrete type.
 */
#pragma once
// One live channel. Its guide is attached by the channels screen.

#include "records/channel_extras.h"
#include "records/shared_item.h"
#include "records/program_model.h"

#include <QList>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>

class ChannelModel : public SharedItem {
public:
    RecordText categoryId;
    // Unset differs from an empty list: the optional tells a channel with no guide attached from
    // one whose guide has no programmes.
    std::optional<ProgramList> programs;
    ProgramPtr currentProgram;

    ChannelModel() = default;
    ChannelModel(RecordText id_, RecordText title_, RecordText icon_, RecordText addedAt_, RecordText extension_,
                 RecordText categoryId_, RecordText m3uUrl_, bool liked_, bool watched_)
        : SharedItem(std::move(id_), std::move(title_), std::move(icon_), std::move(addedAt_), std::move(extension_),
                     std::move(m3uUrl_), liked_, watched_),
          categoryId(std::move(categoryId_)) {}

    static std::shared_ptr<ChannelModel> fromJson(const boost::json::object& json);

    ContentsType kind() const override { return ContentsType::channel; }
    QString categoryIdValue() const override { return categoryId; }
};

using ChannelPtr = std::shared_ptr<ChannelModel>;
using ChannelList = QList<ChannelPtr>;
