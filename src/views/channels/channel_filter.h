#pragma once
// Which channels the channel column lists: the catalogue order or a title
// sort ("sort-channel-type"), then the chosen category ("recent",
// "favorites" or a panel category), then the search text. The sorted order
// is kept between redraws, so a redraw that only changed a flag or the
// selection costs one pass over the channels, not a sort.

#include "records/category_model.h"
#include "records/channel_model.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

enum class ChannelSort { Default, AToZ, ZToA };

class ChannelFilter {
public:
    // "a-z" and "z-a" sort by title, case ignored; anything else (also "")
    // keeps the catalogue order.
    static ChannelSort sortFrom(const QString& storedValue);

    // Rows (indexes into channels) in the order they are listed.
    std::vector<int> rows(const ChannelList& channels, ChannelSort sort, const QString& categoryId,
                          const QStringList& watchedIds, const QString& search);

    // Where the channels screen lists `channel` under its own category: the
    // row of the category among those not hidden (`locked`) and the row of
    // the channel in that category's list. None when the category is hidden
    // or missing, or the channel is not listed.
    struct Place {
        int categoryRow;
        int channelRow;
    };
    static std::optional<Place> placeOf(const CategoryList& categories, const ChannelList& channels,
                                        const QStringList& locked, ChannelSort sort, const QString& search,
                                        const ChannelPtr& channel);

private:
    const std::vector<int>& sorted(const ChannelList& channels, ChannelSort sort);

    ChannelList sortedFor_;
    ChannelSort sortedBy_ = ChannelSort::Default;
    std::vector<int> order_;
    bool valid_ = false;
};
