#pragma once
// The latest grid's tile of a movie or series: its poster covering the area.

#include "views/latest/latest_tile.h"

class LatestContentItem : public LatestTile {
    Q_OBJECT
public:
    using LatestTile::LatestTile;

protected:
    QString title(const QModelIndex& index) const override;
    void paintImage(QPainter& p, const QRectF& area, const QModelIndex& index) const override;
};
