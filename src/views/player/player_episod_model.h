#pragma once
// The episodes of the season being played, as list rows: an index vector
// over the episode state's shared records (never copies of them).

#include "blocs/episods/episods_state.h"

#include <QAbstractListModel>
#include <QList>

class PlayerEpisodModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { EpisodRole = Qt::UserRole + 1 };

    explicit PlayerEpisodModel(QObject* parent = nullptr);

    // Positions in state.episods of the episodes whose season is the
    // selected season's number, in the state's order.
    static QList<int> seasonRows(const EpisodsState& state);
    // The same episodes as records.
    static EpisodList seasonEpisods(const EpisodsState& state);

    // Takes the state's episodes; one reset for the whole season.
    void setState(const EpisodsState& state);
    EpisodPtr episod(int row) const;
    // Repaints one row (the highlighted episode moved).
    void rowChanged(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    EpisodList episods_; // the state's list (shared records)
    QList<int> rows_;
};

Q_DECLARE_METATYPE(EpisodPtr)
