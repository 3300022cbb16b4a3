#pragma once
// One settings tile: a white circle with the logo faintly inside and the
// tile's icon over it, the caption below. While hovered the circle turns
// orange, the logo darker and the icon white (animated), the caption orange.

#include "widgets/hover_button.h"

#include <QFont>

class SettingBtn : public HoverButton {
    Q_OBJECT
public:
    SettingBtn(const QString& caption, const QString& icon, const QFont& captionStyle, bool large,
               std::function<void()> action, QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    QString icon() const { return icon_; }
    int circleSize() const { return large_ ? 130 : 80; }
    // The circle's colour now (white, animating to orange while hovered).
    QColor circleColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString caption_;
    QString icon_;
    QFont captionStyle_;
    bool large_;
};
