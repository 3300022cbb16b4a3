#pragma once
// The episode buttons of the selected season: the episodes in the state's
// order, each captioned with the series title and S/E numbers taken from
// positions (the first season in the list reads S01 whatever its number).

#include "records/episod_model.h"

#include <QAbstractListModel>

class EpisodStripModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { ProgressRole = Qt::UserRole + 1, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;

    // "Harbour S01E03" for the third episode of the first season.
    static QString caption(const QString& seriesTitle, int seasonIndex, int episodIndex);

    void setRows(EpisodList rows, const QString& seriesTitle, int seasonIndex);
    void setSelected(int row);
    const EpisodList& rows() const { return rows_; }
    int selected() const { return selected_; }

private:
    EpisodList rows_;
    QString seriesTitle_;
    int seasonIndex_ = 0;
    int selected_ = -1;
};
