#include "views/player/player_episod_model.h"

PlayerEpisodModel::PlayerEpisodModel(QObject* parent) : QAbstractListModel(parent) {}

QList<int> PlayerEpisodModel::seasonRows(const EpisodsState& state) {
    QList<int> rows;
    const int s = state.selectedSeasonIndex;
    if (s < 0 || s >= state.seasons.size() || !state.seasons[s]) return rows;
    const QString number = state.seasons[s]->seasonNumber;
    for (int i = 0; i < state.episods.size(); ++i)
        if (state.episods[i] && state.episods[i]->season == number) rows.append(i);
    return rows;
}

EpisodList PlayerEpisodModel::seasonEpisods(const EpisodsState& state) {
    EpisodList list;
    for (int i : seasonRows(state))
        list.append(state.episods[i]);
    return list;
}

void PlayerEpisodModel::setState(const EpisodsState& state) {
    QList<int> rows = seasonRows(state);
    if (rows == rows_ && state.episods == episods_) return;
    beginResetModel();
    episods_ = state.episods;
    rows_ = std::move(rows);
    endResetModel();
}

EpisodPtr PlayerEpisodModel::episod(int row) const {
    return row >= 0 && row < rows_.size() ? episods_.value(rows_[row]) : nullptr;
}

void PlayerEpisodModel::rowChanged(int row) {
    if (row < 0 || row >= rows_.size()) return;
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i);
}

int PlayerEpisodModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant PlayerEpisodModel::data(const QModelIndex& index, int role) const {
    const EpisodPtr e = episod(index.row());
    if (!e) return {};
    if (role == EpisodRole) return QVariant::fromValue(e);
    if (role == Qt::DisplayRole) return e->title.toString();
    return {};
}
