/*
 * Paints one playlist tile by hand, in layers where later ones lie over earlier ones: glow, box,
 * content, then logo. The constructor fixes the playlist, the selection and the size. What can
 * still change is hover and focus, which each paint reads anew through highlighted(). An empty
 * optional picks the add tile's branch in place of the title.
 */
#include "views/playlist/playlist_item.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/material_icons.h"
#include "ui/ui_resources.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int margin = 10;
constexpr int padding = 10;

const QPixmap& logo() {
    // Loaded at the first paint and then shared by every tile. A QPixmap needs the GUI application
    // to exist, so this must not become a namespace-level constant.
    static const QPixmap pixmap(assetImage(QStringLiteral("logo.png")));
    return pixmap;
}
} // namespace

PlaylistItem::PlaylistItem(std::optional<PlayListModel> playlist, bool selected, bool large,
                           std::function<void()> action, QWidget* parent)
    : HoverButton(std::move(action), parent), playlist_(std::move(playlist)), selected_(selected), large_(large) {
    setFixedHeight(outerHeight);
    setCursor(Qt::PointingHandCursor);
    // The title is painted, not held in a child label, so a screen reader has only this name to go
    // by.
    setAccessibleName(playlist_ ? playlist_->title : QStringLiteral("Add Playlist"));
}

bool PlaylistItem::highlighted() const { return hovered() || hasFocus(); }

QColor PlaylistItem::fill() const { return AppColors::black(highlighted() ? 0.87 : 0.54); }

void PlaylistItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    const int innerHeight = large_ ? 100 : 80;
    // The box is centred in the fixed height of 110: a large tile leaves 5 above and below it, a
    // small one 15.
    const QRectF inner(margin, (height() - innerHeight) / 2.0, width() - 2 * margin, innerHeight);

    // A faint white glow around the box.
    for (int i = 3; i >= 1; --i) {
        // The pens are 6, 4 and 2 wide on the same edge, so the strokes pile up there and the glow
        // fades outwards.
        p.setPen(QPen(AppColors::white(0.05), i * 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(inner, 6, 6);
    }
    // The highlighted tile also gets an orange outline: the darker fill
    // alone is hard to tell from across a room.
    p.setPen(highlighted() ? QPen(AppColors::orange, 3) : QPen(Qt::NoPen));
    p.setBrush(fill());
    p.drawRoundedRect(inner, 6, 6);

    const QRectF content = inner.adjusted(padding, padding, -padding, -padding);
    if (playlist_) {
        QRectF textRect = content.adjusted(40, 0, 0, 0); // clear of the logo
        if (selected_) {
            const QRectF mark(content.right() - 30, content.center().y() - 15, 30, 30);
            MaterialIcons::paint(p, mark, QStringLiteral("play_circle"), AppColors::green, 30);
            // The title must stop short of the mark. In a tile 300 wide the content runs from 20
            // to 280 and the text from 60 to 280; with the mark at 250 it ends at 242, leaving 182
            // for eliding.
            textRect.setRight(mark.left() - 8);
        }
        const QFont font = AppFonts::withSize(AppFonts::titleSmall(), 18);
        p.setFont(font);
        p.setPen(Qt::white);
        const QString text = QFontMetrics(font).elidedText(playlist_->title, Qt::ElideRight, int(textRect.width()));
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    } else {
        const QFont font = AppFonts::titleSmall();
        const QString text = QStringLiteral("Add Playlist");
        const int textWidth = QFontMetrics(font).horizontalAdvance(text);
        // Icon (30), gap (10) and text are centred as one group: with a text 90 wide the group is
        // 130, so it starts 65 left of the centre.
        const qreal left = content.center().x() - (30 + 10 + textWidth) / 2.0;
        MaterialIcons::paint(p, QRectF(left, content.center().y() - 15, 30, 30), QStringLiteral("add_circle"),
                             Qt::white, 30);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(left + 40, content.top(), textWidth + 2, content.height()), Qt::AlignVCenter, text);
    }

    // The logo overlaps the box's top left corner.
    const int logoWidth = highlighted() ? 50 : 45;
    if (!logo().isNull()) {
        const QPixmap scaled = logo().scaledToWidth(logoWidth, Qt::SmoothTransformation);
        p.drawPixmap(QPointF(inner.left() - 6, inner.top() - 8), scaled);
    }
}
