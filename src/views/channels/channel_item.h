#pragma once
// One row of the channel column: its number, the logo (only rows on screen
// ask for it), the title in one line and a star for a favourite; orange
// while hovered, a white border when chosen.

#include "ui/record_delegate.h"

class ChannelItem : public RecordDelegate {
    Q_OBJECT
public:
    using RecordDelegate::RecordDelegate;

    static constexpr int rowHeight = 56; // a 50 box with 3 above and below
    static constexpr int logoSize = 25;

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
