#pragma once
// One episode button of the detail screen's strip: 250 × 40, orange while
// hovered, an orange border when it is the selected episode, and the progress
// tenths along its bottom edge.

#include <QStyledItemDelegate>

class EpisodItem : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int buttonWidth = 250;
    static constexpr int gap = 5;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {buttonWidth + gap, 40};
    }
};
