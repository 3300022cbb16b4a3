#pragma once
// Which channels the channel column lists: the catalogue order or a title
// sort ("sort-channel-type"), then the chosen category ("recent",
// "favorites" or a panel category), then the search text. The sorted order
// is kept between redraws, so a redraw that only changed a flag or the
// selection costs one pass over the channels, not a sort.

#include "records/channel_model.h"

#include <QSet>
#include <QString>
#include <QStringList>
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

private:
    const std::vector<int>& sorted(const ChannelList& channels, ChannelSort sort);

    ChannelList sortedFor_;
    ChannelSort sortedBy_ = ChannelSort::Default;
    std::vector<int> order_;
    bool valid_ = false;
};
