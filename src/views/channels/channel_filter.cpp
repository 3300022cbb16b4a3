#include "views/channels/channel_filter.h"

#include <algorithm>
#include <numeric>

ChannelSort ChannelFilter::sortFrom(const QString& storedValue) {
    if (storedValue == QLatin1String("a-z")) return ChannelSort::AToZ;
    if (storedValue == QLatin1String("z-a")) return ChannelSort::ZToA;
    return ChannelSort::Default;
}

const std::vector<int>& ChannelFilter::sorted(const ChannelList& channels, ChannelSort sort) {
    // QList shares its data: the same list object means the same records.
    if (valid_ && sortedBy_ == sort && sortedFor_.constData() == channels.constData() &&
        sortedFor_.size() == channels.size())
        return order_;
    sortedFor_ = channels;
    sortedBy_ = sort;
    valid_ = true;
    order_.resize(size_t(channels.size()));
    std::iota(order_.begin(), order_.end(), 0);
    if (sort == ChannelSort::Default) return order_;
    // Lower-cased once per channel, not once per comparison.
    std::vector<QString> keys;
    keys.reserve(order_.size());
    for (const auto& c : channels)
        keys.push_back(c ? c->title.toString().toLower() : QString());
    if (sort == ChannelSort::AToZ)
        std::stable_sort(order_.begin(), order_.end(),
                         [&](int a, int b) { return keys[a] < keys[b]; });
    else
        std::stable_sort(order_.begin(), order_.end(),
                         [&](int a, int b) { return keys[b] < keys[a]; });
    return order_;
}

std::vector<int> ChannelFilter::rows(const ChannelList& channels, ChannelSort sort,
                                     const QString& categoryId, const QStringList& watchedIds,
                                     const QString& search) {
    const std::vector<int>& order = sorted(channels, sort);
    const bool recent = categoryId == QLatin1String("recent");
    const bool favorites = categoryId == QLatin1String("favorites");
    QSet<QString> watched;
    if (recent) watched = QSet<QString>(watchedIds.begin(), watchedIds.end());
    std::vector<int> out;
    for (int i : order) {
        const ChannelModel* c = channels[i].get();
        if (!c) continue;
        const bool inCategory = recent      ? watched.contains(c->id)
                                : favorites ? c->liked
                                            : c->categoryId == categoryId;
        if (!inCategory) continue;
        if (!search.isEmpty() && !c->title.toString().contains(search, Qt::CaseInsensitive)) continue;
        out.push_back(i);
    }
    return out;
}

std::optional<ChannelFilter::Place> ChannelFilter::placeOf(const CategoryList& categories, const ChannelList& channels,
                                                          const QStringList& locked, ChannelSort sort,
                                                          const QString& search, const ChannelPtr& channel) {
    if (!channel) return std::nullopt;
    int categoryRow = 0;
    for (const auto& c : categories) {
        if (!c || locked.contains(c->id)) continue; // not listed by the channels screen
        if (c->id == channel->categoryId) {
            ChannelFilter filter;
            const std::vector<int> rows = filter.rows(channels, sort, c->id, {}, search);
            for (size_t r = 0; r < rows.size(); ++r)
                if (channels[rows[r]] == channel) return Place{categoryRow, int(r)};
            return std::nullopt;
        }
        ++categoryRow;
    }
    return std::nullopt;
}
