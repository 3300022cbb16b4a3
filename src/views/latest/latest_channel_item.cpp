/*
 * Looks up the channel behind a model index and gives LatestTile its title and logo, the logo
 * asked for at the size it is drawn.
 */
#include "views/latest/latest_channel_item.h"

#include "records/channel_model.h"
#include "ui/app_colors.h"
#include "ui/indexed_list_model.h"
#include "ui/record_list_model.h"
#include "widgets/network_image.h"

#include <QPainter>

QString LatestChannelItem::title(const QModelIndex& index) const {
    const auto& c = IndexedListModel<ChannelModel>::recordAt(index);
    return c ? c->title.toString() : QString();
}

void LatestChannelItem::paintImage(QPainter& p, const QRectF& area, const QModelIndex& index) const {
    // Filled before the record is looked up, so a row without one still gets its background.
    p.fillRect(area, AppColors::tileBack);
    const auto& c = IndexedListModel<ChannelModel>::recordAt(index);
    if (!c) return;
    // A 200 × 112 area leaves 180 × 92 for the logo.
    const QRectF inner = area.adjusted(10, 10, -10, -10);
    const QPixmap pm = RecordListModel::of(index)->picture(index, c->icon, inner.size().toSize());
    // While loading and on failure the area stays empty.
    if (!pm.isNull()) NetworkImage::drawPicture(p, inner, pm, NetworkImage::Fit::Contain, 0);
}
