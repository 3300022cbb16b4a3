/*
 * Paints a category row from three model roles: title, count and selected. Space is shared out
 * from the right: first the arrow, on channel rows only, then the count, and the title gets the
 * rest. The kind is fixed at construction, so one delegate serves one sort of column.
 */
#include "views/common/category_item.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/material_icons.h"
#include "ui/record_delegate.h"
#include "ui/shapes.h"
#include "views/common/category_list_model.h"

#include <QPainter>
#include <QTextOption>

CategoryItem::CategoryItem(ContentsType kind, QObject* parent) : QStyledItemDelegate(parent), kind_(kind) {}

QSize CategoryItem::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width() > 0 ? option.rect.width() : 200, rowHeight};
}

void CategoryItem::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    p->save();
    // A name of stacked combining marks draws far outside its line: not
    // over the neighbouring rows.
    p->setClipRect(option.rect, Qt::IntersectClip);
    p->setRenderHint(QPainter::Antialiasing);
    // Taking 3.5 off the top and bottom leaves a box 49 high in the 56 pixel row and a gap of 7
    // between neighbours. The half pixels keep the one pixel border sharp.
    const QRectF box = QRectF(option.rect).adjusted(0.5, 3.5, -0.5, -3.5);
    const bool hovered = RecordDelegate::isHovered(option, index);
    const bool selected = index.data(CategoryListModel::SelectedRole).toBool();
    QPainterPath path;
    if (kind_ == ContentsType::channel)
        path.addRoundedRect(box, 6, 6);
    else
        path = rightRoundedRect(box, 6);
    p->fillPath(path, hovered ? AppColors::orange : AppColors::black(0.38));
    if (selected) p->strokePath(path, QPen(AppColors::amber, 1));

    QRectF inner = box.adjusted(20, 0, -20, 0);
    if (kind_ == ContentsType::channel) {
        MaterialIcons::paint(*p, QRectF(inner.right() - 25, inner.center().y() - 12.5, 25, 25),
                             QStringLiteral("arrow_forward_ios"), Qt::white, 20);
        // The arrow's 25 pixels plus a gap of 5.
        inner.setRight(inner.right() - 30);
    }
    p->setPen(Qt::white);
    const QString count = QString::number(index.data(CategoryListModel::CountRole).toInt());
    p->setFont(AppFonts::titleSmall());
    // Measured while the count's font is set; the title's font replaces it below. In a movie row
    // 300 wide the inner width is 259, so a count 20 wide leaves 259 - 20 - 20 = 219 for the
    // title.
    const qreal countWidth = p->fontMetrics().horizontalAdvance(count);
    p->drawText(QRectF(inner.right() - countWidth, inner.top(), countWidth, inner.height()),
                Qt::AlignVCenter | Qt::AlignRight, count);

    p->setFont(AppFonts::titleMedium());
    const QRectF titleRect(inner.left(), inner.top(), inner.width() - countWidth - 20, inner.height());
    const QString title = index.data(Qt::DisplayRole).toString();
    // Two lines at most, the second elided.
    const QFontMetrics fm = p->fontMetrics();
    QString shown = title;
    // Elided as if it were one line twice as wide, less two average characters, since wrapping at
    // words seldom fills the first line. At a width of 219 and characters of 8 that is 438 - 16 =
    // 422.
    if (fm.boundingRect(titleRect.toRect(), Qt::TextWordWrap, title).height() > 2 * fm.lineSpacing())
        shown = fm.elidedText(title, Qt::ElideRight, int(titleRect.width() * 2 - fm.averageCharWidth() * 2));
    QTextOption opt(Qt::AlignVCenter | Qt::AlignLeft);
    // A single word wider than the row breaks inside itself instead of running on over the count.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p->drawText(titleRect, shown, opt);
    p->restore();
}
