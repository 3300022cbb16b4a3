#include "views/contents/content_index_cache.h"

#include "core/drop_off_thread.h"
#include "views/common/category_list_model.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// The same records in the same order: QList shares its data, so the same
// storage means the same list (a list reordered in place was detached from
// the copy kept here, and has storage of its own).
bool sameList(const ContentList& a, const ContentList& b) {
    return a.constData() == b.constData() && a.size() == b.size();
}
} // namespace

ContentIndexCache::ContentIndexCache(ContentBloc* content) : QObject(content), content_(content) {
    connect(content, &ContentBloc::changed, this, [this](ContentChanges what) {
        if (what & (ContentChange::Loading | ContentChange::Movies | ContentChange::Series)) onState();
    });
}

ContentIndexCache* ContentIndexCache::attach(ContentBloc* content) {
    if (ContentIndexCache* existing = of(content)) return existing;
    auto* cache = new ContentIndexCache(content);
    cache->onState();
    return cache;
}

ContentIndexCache* ContentIndexCache::of(const ContentBloc* content) {
    return content ? content->findChild<ContentIndexCache*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ContentIndexCache::onState() {
    // After the screens have seen the state: the latest screen orders the
    // state's lists in place, and the index is of the order the screens show.
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        const ContentState& s = content_->state();
        if (s.status == ContentProcessStatus::LOADING) return;
        prepare(ContentsType::movie, s.movies);
        prepare(ContentsType::series, s.series);
    });
}

void ContentIndexCache::prepare(ContentsType kind, const ContentList& items) {
    Entry& e = entry(kind);
    if (items.size() < indexOnWorkerFrom) {
        if (!e.items.isEmpty()) dropOffThread(std::exchange(e, Entry{}));
        return;
    }
    if (sameList(e.items, items)) return;
    dropOffThread(std::exchange(e, Entry{}));
    e.items = items;
    e.job = ++jobs_;
    const quint64 job = e.job;
    auto* watcher = new QFutureWatcher<Built>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, kind, job] {
        watcher->deleteLater();
        Built built = watcher->result();
        Entry& now = entry(kind);
        // A newer list may have come meanwhile: only the latest counts.
        if (now.job != job) {
            dropOffThread(std::move(built.index));
            return;
        }
        now.built = std::move(built);
        Q_EMIT this->built(kind);
    });
    watcher->setFuture(QtConcurrent::run([items] {
        auto index = std::make_shared<ContentIndex>(items);
        index->prepareOrders();
        return Built{std::move(index), CategoryListModel::countByCategory(items)};
    }));
}

std::optional<ContentIndexCache::Built> ContentIndexCache::ready(ContentsType kind, const ContentList& items) const {
    const Entry& e = entry(kind);
    if (!e.built || !sameList(e.items, items)) return std::nullopt;
    return e.built;
}
