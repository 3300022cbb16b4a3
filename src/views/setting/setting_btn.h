#pragma once
// One settings tile: a white circle with the logo's faint silhouette inside
// and the tile's icon over it, the caption below (wrapped to a second line
// when it needs one). While hovered or focused the circle turns orange, the
// silhouette darker and the icon white (animated), the caption orange.

#include "ui/hover_button.h"

#include <QFont>
#include <QPixmap>
#include <QStringList>

class SettingBtn : public HoverButton {
    Q_OBJECT
public:
    SettingBtn(const QString& caption, const QString& icon, const QFont& captionStyle, bool large,
               std::function<void()> action, QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    QString icon() const { return icon_; }
    int circleSize() const { return large_ ? 130 : 80; }
    // The circle's colour now (white, animating to orange while hovered;
    // orange while focused).
    QColor circleColor() const;

    QSize sizeHint() const override;

    // The logo as a silhouette: its shape in black at `opacity`.
    static QPixmap logoSilhouette(const QPixmap& logo, const QSize& size, qreal opacity);
    // The caption as drawn in `width`: one line, or two broken between words
    // with the second elided when even two do not hold it.
    static QStringList captionLines(const QString& caption, const QFont& font, int width);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // 0 at rest, 1 hovered or focused.
    qreal highlight() const;

    QString caption_;
    QString icon_;
    QFont captionStyle_;
    bool large_;
};
