#pragma once
// What the two tiles of the latest grid share: the card (rounded, a light
// glow), the picture area over a caption bar that turns orange on the
// hovered tile, and the lift of the hovered tile. The channel and content
// tiles differ only in how they paint the picture.

#include "ui/record_delegate.h"

#include <functional>

class LatestTile : public RecordDelegate {
    Q_OBJECT
public:
    // hovered: the position of the hovered tile, -1 for none.
    explicit LatestTile(std::function<int()> hovered, QObject* parent = nullptr);

    void setLarge(bool large) { large_ = large; }
    bool large() const { return large_; }
    static int imageHeight(bool large) { return large ? 180 : 120; }
    static int captionHeight(bool large) { return large ? 50 : 40; }
    // The room a hovered tile gains below it (its caption grows into it).
    static constexpr int hoverLift = 15;
    // The card inside a cell: the picture and the caption, 4 in from every
    // side; a hovered card is hoverLift taller.
    static QRectF cardRect(const QRectF& cell, bool large, bool hovered);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    virtual QString title(const QModelIndex& index) const = 0;
    virtual void paintImage(QPainter& p, const QRectF& area, const QModelIndex& index) const = 0;

private:
    std::function<int()> hovered_;
    bool large_ = false;
};
