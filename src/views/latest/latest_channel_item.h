#pragma once
// The latest grid's tile of a channel: its logo fitted to the height on a
// dark background.

#include "views/latest/latest_tile.h"

class LatestChannelItem : public LatestTile {
    Q_OBJECT
public:
    using LatestTile::LatestTile;

protected:
    QString title(const QModelIndex& index) const override;
    void paintImage(QPainter& p, const QRectF& area, const QModelIndex& index) const override;
};
