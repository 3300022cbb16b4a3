#pragma once
// One episode card of the in-player strip: the episode picture over a band
// with its title, an amber border on the highlighted episode, and a card
// that grows by 10 each way while the mouse is over it.

#include <QSize>
#include <QStyledItemDelegate>

class PlayerEpisodItem : public QStyledItemDelegate {
    Q_OBJECT
public:
    // large: the window is taller than 720 (bigger cards, a taller band).
    explicit PlayerEpisodItem(bool large, QObject* parent = nullptr);

    // The card without its margins (200 × 180 large, else 180 × 110).
    static QSize cardSize(bool large);
    // The card with its 5 inner margin each way (210 × 190 or 190 × 120).
    static QSize boxSize(bool large);
    // The highlighted row (the strip's index), drawn with the amber border.
    void setSelectedRow(int row) { selected_ = row; }
    int selectedRow() const { return selected_; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int sideMargin = 3;

private:
    bool large_;
    int selected_ = -1;
};
