#pragma once
// Paints the rows of the catch-up list: a programme line (ProgramItem's
// look, lit while hovered) or one half of a day header.

#include "ui/record_delegate.h"

namespace channels {

class ProgramRowDelegate : public RecordDelegate {
    Q_OBJECT
public:
    using RecordDelegate::RecordDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace channels
