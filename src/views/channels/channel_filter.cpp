/*
 * Turns a channel list into the row numbers to show for a category, a sort order and a search
 * text. The costly part is a title index that belongs to one particular list: prepare() makes it
 * ahead of time, on a worker thread for long lists, and rows() makes it on the spot if it is
 * missing or belongs to another list. placeOf() goes the other way, from a channel to its category
 * row and its row within it.
 */
#include "views/channels/channel_filter.h"

#include "core/drop_off_thread.h"
#include "records/category_ids.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <numeric>

// The match is exact and case-sensitive: an empty or unknown value, or "A-Z", gives the default
// order.
ChannelSort ChannelFilter::sortFrom(const QString& storedValue) {
    if (storedValue == QLatin1String("a-z")) return ChannelSort::AToZ;
    if (storedValue == QLatin1String("z-a")) return ChannelSort::ZToA;
    return ChannelSort::Default;
}

std::shared_ptr<ChannelFilter::Index> ChannelFilter::makeIndex(const ChannelList& channels) {
    // Static because the lambda returns a reference. A null channel is indexed under this empty
    // text instead of being skipped, so index positions stay equal to list rows.
    static const RecordText none;
    auto index = std::make_shared<Index>();
    index->channels = channels;
    index->titles = TitleIndex(channels.size(), [&channels](qsizetype i) -> const RecordText& {
        return channels[i] ? channels[i]->title : none;
    });
    index->titles.prepareTitleOrders();
    return index;
}

// True means the index is ready now and the callback is not called; false means it comes later.
// The callback uses this, so the context must not outlive the filter.
bool ChannelFilter::prepare(const ChannelList& channels, QObject* context, std::function<void()> ready) {
    // QList shares its data: the same list object means the same records.
    auto same = [&channels](const ChannelList& l) {
        // The index keeps its own copy of the list, so this address cannot be reused for other
        // data while the index lives.
        return l.constData() == channels.constData() && l.size() == channels.size();
    };
    if (index_ && same(index_->channels)) return true;
    if (channels.size() < indexOnWorkerFrom) {
        dropOffThread(std::exchange(index_, makeIndex(channels)));
        // Also disowns a build still running for an earlier list: its result no longer matches and
        // is dropped when it arrives.
        indexing_.clear();
        return true;
    }
    // This list is already being built: the callback of the call that began the build will run,
    // not the one passed now.
    if (!indexing_.isEmpty() && same(indexing_)) return false;
    indexing_ = channels;
    auto* watcher = new QFutureWatcher<std::shared_ptr<Index>>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [this, watcher, ready = std::move(ready)] {
        watcher->deleteLater();
        std::shared_ptr<Index> built = watcher->result();
        // A newer list may be on its way meanwhile: only the latest counts.
        if (built->channels.constData() != indexing_.constData() || built->channels.size() != indexing_.size()) {
            dropOffThread(std::move(built));
            return;
        }
        indexing_.clear();
        dropOffThread(std::exchange(index_, std::move(built)));
        ready();
    });
    // The captured copy shares its data with indexing_, which is what lets the finished handler
    // compare addresses.
    watcher->setFuture(QtConcurrent::run([channels] { return makeIndex(channels); }));
    return false;
}

std::vector<int> ChannelFilter::rows(const ChannelList& channels, ChannelSort sort, const QString& categoryId,
                                     const QStringList& watchedIds, const QString& search) {
    std::vector<int> out;
    if (!index_ || index_->channels.constData() != channels.constData() || index_->titles.size() != channels.size())
        index_ = makeIndex(channels); // not prepared: made here, once
    const Index& index = *index_;
    const bool recent = categoryId == CategoryIds::recent;
    const bool favorites = categoryId == CategoryIds::favorites;
    QSet<QString> watched;
    // Used for membership only: recent channels come out in the chosen sort order, not in the
    // order they were watched.
    if (recent) watched = QSet<QString>(watchedIds.begin(), watchedIds.end());
    auto take = [&](int i) {
        const ChannelModel* c = channels[i].get();
        if (!c) return;
        const bool inCategory = recent ? watched.contains(c->id) : favorites ? c->liked : c->categoryId == categoryId;
        if (inCategory) out.push_back(i);
    };
    const QByteArray needle = TitleIndex::needleOf(search);
    if (needle.contains('\0')) return out;
    if (!needle.isEmpty()) {
        // The matches come in list order: sorted by their place in the order.
        for (int i : index.titles.matches(needle))
            take(i);
        if (sort != ChannelSort::Default) {
            const TitleIndex::TitleOrders& orders = index.titles.titleOrders();
            const std::vector<int>& rank = sort == ChannelSort::AToZ ? orders.aToZRank : orders.zToARank;
            // Ranks are looked up by list row. With the titles C, A, B the A to Z ranks are 2, 0,
            // 1, so matches in rows 0 and 2 come out as 2, 0.
            std::sort(out.begin(), out.end(), [&](int a, int b) { return rank[size_t(a)] < rank[size_t(b)]; });
        }
        return out;
    }
    switch (sort) {
    case ChannelSort::Default:
        for (int i = 0; i < int(channels.size()); ++i)
            take(i);
        break;
    case ChannelSort::AToZ:
        for (int i : index.titles.titleOrders().aToZ)
            take(i);
        break;
    case ChannelSort::ZToA:
        for (int i : index.titles.titleOrders().zToA)
            take(i);
        break;
    }
    return out;
}

// Locked and null categories do not count as rows: with the first of three locked, a channel in
// the third gets category row 1. No place is returned when the search hides the channel.
std::optional<ChannelFilter::Place> ChannelFilter::placeOf(const CategoryList& categories, const ChannelList& channels,
                                                          const QStringList& locked, ChannelSort sort,
                                                          const QString& search, const ChannelPtr& channel) {
    if (!channel) return std::nullopt;
    int categoryRow = 0;
    for (const auto& c : categories) {
        if (!c || locked.contains(c->id)) continue; // not listed by the channels screen
        if (c->id == channel->categoryId) {
            // A filter of its own, so each call that gets here indexes the whole list on the
            // calling thread.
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
