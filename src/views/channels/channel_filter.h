#pragma once
// Which channels the channel column lists: the catalogue order or a title
// sort ("sort-channel-type"), then the chosen category ("recent",
// "favorites" or a panel category), then the search text. The titles are
// searched and sorted through a TitleIndex prepared once per channel list
// (on a worker for a long list), so neither a keystroke nor the first redraw
// of a sorted list converts or sorts every title on the UI thread.

#include "records/category_model.h"
#include "records/channel_model.h"
#include "records/title_index.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum class ChannelSort { Default, AToZ, ZToA };

class ChannelFilter {
public:
    // "a-z" and "z-a" sort by title, case ignored; anything else (also "")
    // keeps the catalogue order.
    static ChannelSort sortFrom(const QString& storedValue);

    // Lists from this size on are indexed on a worker thread.
    static constexpr qsizetype indexOnWorkerFrom = 5000;

    // Whether the index of channels is ready; if not, it is being made on a
    // worker and ready() is called (on context's thread) once it is.
    bool prepare(const ChannelList& channels, QObject* context, std::function<void()> ready);

    // Rows (indexes into channels) in the order they are listed; the index of
    // channels must be ready.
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

    // The titles of channels with both title orders, made in one go.
    struct Index {
        ChannelList channels;
        TitleIndex titles;
    };
    static std::shared_ptr<Index> makeIndex(const ChannelList& channels);

private:
    std::shared_ptr<Index> index_;
    ChannelList indexing_;
};
