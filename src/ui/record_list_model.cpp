/*
 * Maps list rows to record indexes and repaints single rows when their picture arrives. With all_
 * set, row and record index are equal; otherwise rows_ holds the index for each row. When a
 * delegate's picture() call finds its url still loading, the row is filed in waiting_. The cache's
 * loaded signal then leads to pictureArrived(), which takes that entry out and emits dataChanged
 * for its rows. Resets drop the waits first, because the row numbers go stale.
 */
#include "ui/record_list_model.h"

#include "ui/image_cache.h"

#include <algorithm>

RecordListModel::RecordListModel(QObject* parent) : QAbstractListModel(parent), cache_(&ImageCache::instance()) {
    connect(cache_, &ImageCache::loaded, this, [this](const QString& url, bool ok) { pictureArrived(url, ok); });
}

RecordListModel::~RecordListModel() { cache_->releaseAll(this); }

int RecordListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return all_ ? sourceCount() : int(rows_.size());
}

QHash<int, QByteArray> RecordListModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(RecordRole, "record");
    names.insert(PictureRole, "picture");
    return names;
}

void RecordListModel::showAll() {
    beginResetModel();
    forgetWaits();
    applyRows(nullptr);
    endResetModel();
}

void RecordListModel::setRows(std::vector<int> rows) {
    beginResetModel();
    forgetWaits();
    applyRows(&rows);
    endResetModel();
}

// Runs inside a model reset and after any swap of the records, since sourceCount() is read here to
// filter. With 3 records, {2, 5, -1, 0} becomes {2, 0}.
void RecordListModel::applyRows(std::vector<int>* rows) {
    all_ = rows == nullptr;
    if (all_) {
        rows_ = {};
        return;
    }
    rows_ = std::move(*rows);
    // A stale index (rows built for other records) must not reach data().
    const int n = sourceCount();
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [n](int i) { return i < 0 || i >= n; }), rows_.end());
}

int RecordListModel::sourceIndex(int row) const {
    if (row < 0 || row >= rowCount()) return -1;
    return all_ ? row : rows_[size_t(row)];
}

int RecordListModel::rowOfSource(int source) const {
    if (source < 0 || source >= sourceCount()) return -1;
    if (all_) return source;
    // Duplicates are kept, and the first one wins: with rows_ {4, 7, 4}, sourceIndex(2) gives 4
    // but rowOfSource(4) gives 0.
    const auto it = std::find(rows_.begin(), rows_.end(), source);
    return it == rows_.end() ? -1 : int(it - rows_.begin());
}

void RecordListModel::recordChanged(int row) {
    if (row < 0 || row >= rowCount()) return;
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i);
}

QPixmap RecordListModel::picture(const QModelIndex& index, const QString& url, const QSize& size) const {
    if (url.isEmpty() || index.model() != this) return {};
    QPixmap pm = cache_->request(url, size, this);
    // A null pixmap that is not pending has nothing on its way, so the row is not filed as
    // waiting.
    if (!pm.isNull() || !cache_->isPending(url)) return pm;
    QList<int>& rows = waiting_[url];
    if (!rows.contains(index.row())) rows.append(index.row());
    return pm;
}

const RecordListModel* RecordListModel::of(const QModelIndex& index) {
    return qobject_cast<const RecordListModel*>(index.model());
}

void RecordListModel::setVisibleRows(int first, int last) {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        it->removeIf([first, last](int row) { return row < first || row > last; });
        if (it->isEmpty()) {
            // No visible row wants this url any more. Release it while it.key() is still valid,
            // before erase().
            cache_->release(it.key(), this);
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
}

int RecordListModel::waitingRows() const {
    int n = 0;
    for (const QList<int>& rows : waiting_)
        n += int(rows.size());
    return n;
}

void RecordListModel::forgetWaits() {
    // Row numbers mean other records after a reset; the views paint again
    // and ask again for what they show.
    waiting_.clear();
    cache_->releaseAll(this);
}

void RecordListModel::pictureArrived(const QString& url, bool ok) {
    const auto it = waiting_.find(url);
    if (it == waiting_.end()) return;
    // Take the rows out and release the url before emitting: a slot on dataChanged may call
    // picture(), which can change waiting_ and request the same url again.
    const QList<int> rows = std::move(*it);
    waiting_.erase(it);
    cache_->release(url, this);
    if (!ok) return; // the placeholder is already painted
    for (int row : rows) {
        if (row >= rowCount()) continue;
        const QModelIndex i = index(row);
        Q_EMIT dataChanged(i, i, {PictureRole});
    }
}
