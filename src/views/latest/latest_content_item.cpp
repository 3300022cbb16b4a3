/*
 * Looks up the movie or series behind a model index and gives LatestTile its title and poster,
 * with a default image standing in.
 */
#include "views/latest/latest_content_item.h"

#include "records/content_model.h"
#include "ui/indexed_list_model.h"
#include "ui/record_list_model.h"
#include "widgets/default_image_widget.h"
#include "widgets/network_image.h"

#include <QPainter>

QString LatestContentItem::title(const QModelIndex& index) const {
    const auto& c = IndexedListModel<ContentModel>::recordAt(index);
    return c ? c->title.toString() : QString();
}

void LatestContentItem::paintImage(QPainter& p, const QRectF& area, const QModelIndex& index) const {
    const auto& c = IndexedListModel<ContentModel>::recordAt(index);
    // A missing record and a picture that is not there both end as a null pixmap, so one branch
    // below covers both.
    const QPixmap pm = c ? RecordListModel::of(index)->picture(index, c->icon, area.size().toSize()) : QPixmap();
    if (!pm.isNull())
        NetworkImage::drawPicture(p, area, pm, NetworkImage::Fit::Cover, 0);
    else
        DefaultImageWidget::paint(p, area, Qt::gray, 20);
}
