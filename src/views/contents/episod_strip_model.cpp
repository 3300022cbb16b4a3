/*
 * Supplies the captions, progress and selection of a season's episode buttons, building each
 * caption when it is asked for. A new list resets the model, while an unchanged one or a moved
 * selection only reports changed rows.
 */
#include "views/contents/episod_strip_model.h"

// Both numbers are positions counted from 0, padded to at least two digits: index 2 gives 03,
// index 99 gives 100.
QString EpisodStripModel::caption(const QString& seriesTitle, int seasonIndex, int episodIndex) {
    return QStringLiteral("%1 S%2E%3")
        .arg(seriesTitle)
        .arg(seasonIndex + 1, 2, 10, QLatin1Char('0'))
        .arg(episodIndex + 1, 2, 10, QLatin1Char('0'));
}

QVariant EpisodStripModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    if (row < 0 || row >= rows_.size()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return caption(seriesTitle_, seasonIndex_, row);
    case ProgressRole:
        return rows_[row]->progress;
    case SelectedRole:
        return row == selected_;
    default:
        return {};
    }
}

void EpisodStripModel::setRows(EpisodList rows, const QString& seriesTitle, int seasonIndex) {
    if (rows == rows_ && seriesTitle == seriesTitle_ && seasonIndex == seasonIndex_) {
        // Same episodes: progress and marks may have changed in place.
        if (!rows_.isEmpty()) Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1));
        return;
    }
    // The reset leaves selected_ alone, so the caller sets the selection after the rows.
    beginResetModel();
    rows_ = std::move(rows);
    seriesTitle_ = seriesTitle;
    seasonIndex_ = seasonIndex;
    endResetModel();
}

void EpisodStripModel::setSelected(int row) {
    if (row == selected_) return;
    const int old = selected_;
    selected_ = row;
    // From -1 to row 2, only row 2 is reported.
    for (int r : {old, row})
        if (r >= 0 && r < rows_.size()) Q_EMIT dataChanged(index(r), index(r), {SelectedRole});
}
