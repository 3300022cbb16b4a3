#include "views/channels/program_row_delegate.h"

#include "ui/app_fonts.h"
#include "views/channels/program_item.h"
#include "views/channels/program_list_model.h"

#include <QPainter>

namespace channels {

void ProgramRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const ProgramListModel*>(index.model());
    const ProgramModel* program = model ? model->program(index.row()) : nullptr;
    if (!program) return;
    const int part = model->headerPart(index.row());
    if (part == 0) {
        ProgramItem::paintLine(*p, option.rect, *program, false, model->data(index, ProgramListModel::CurrentRole).toBool(),
                               isHovered(option, index));
        return;
    }
    // A header spans its two rows: each half paints the whole header,
    // clipped to itself, so either half alone on screen looks right.
    const int h = option.rect.height();
    const QRect header(option.rect.left(), option.rect.top() - (part == 2 ? h : 0), option.rect.width(), 2 * h);
    p->save();
    p->setClipRect(option.rect, Qt::IntersectClip);
    p->setFont(AppFonts::headlineMedium());
    p->setPen(Qt::white);
    p->drawText(header.adjusted(5, 20, 0, -5), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                index.data(Qt::DisplayRole).toString());
    p->restore();
}

} // namespace channels
