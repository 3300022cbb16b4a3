#pragma once
// The untyped half of IndexedListModel (see indexed_list_model.h): the row
// index vector, one-row repaints and the pictures the visible rows wait for.

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <vector>

class ImageCache;

class RecordListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // The row's std::shared_ptr<Record> in a QVariant.
        RecordRole = Qt::UserRole + 1,
        // Announced (dataChanged) when a picture the row waits for arrives.
        PictureRole,
    };

    explicit RecordListModel(QObject* parent = nullptr);
    ~RecordListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Every record, in the records' order (no vector is kept for this).
    void showAll();
    // The rows as indexes into the records (a search or sort result, e.g.
    // ContentIndex::filterAndSortRows). One model reset, whatever the size.
    // Indexes outside the records are left out.
    void setRows(std::vector<int> rows);
    bool showsAll() const { return all_; }
    // The record index shown at row; -1 outside the rows.
    int sourceIndex(int row) const;
    // The first row showing the record index; -1 when it is not shown.
    int rowOfSource(int sourceIndex) const;
    int recordCount() const { return sourceCount(); }

    // A flag of the record at row changed (favourite, watched, progress):
    // repaints that row only.
    void recordChanged(int row);

    // For delegates: the picture at url decoded for size, or a null pixmap
    // while it loads or when it cannot be had. A null answer remembers that
    // the row waits for url, and the row alone is repainted (dataChanged
    // with PictureRole) when the picture arrives. Rows scrolled out of sight
    // (setVisibleRows) stop waiting, and the cache drops their downloads.
    QPixmap picture(const QModelIndex& index, const QString& url, const QSize& size) const;
    // The model of an index when it is one of ours, else nullptr.
    static const RecordListModel* of(const QModelIndex& index);

    // The views call this whenever their visible rows change.
    void setVisibleRows(int first, int last);
    // Rows waiting for a picture (tests and benchmarks).
    int waitingRows() const;

protected:
    virtual int sourceCount() const = 0;
    // For subclasses that swap their records: wraps the change in one reset
    // and shows every record afterwards unless rows are given.
    template <class Change> void resetWith(Change&& change, std::vector<int>* rows) {
        beginResetModel();
        forgetWaits();
        change();
        applyRows(rows);
        endResetModel();
    }

private:
    void applyRows(std::vector<int>* rows);
    void forgetWaits();
    void pictureArrived(const QString& url, bool ok);

    std::vector<int> rows_;
    bool all_ = true;
    // url -> rows painted without it; only visible rows stay here.
    mutable QHash<QString, QList<int>> waiting_;
    ImageCache* cache_;
};
