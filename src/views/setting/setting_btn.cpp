#include "views/setting/setting_btn.h"

#include "ui/app_colors.h"
#include "ui/material_icons.h"
#include "ui/ui_resources.h"

#include <QPainter>

namespace {
const QPixmap& logo() {
    static const QPixmap pixmap(assetImage(QStringLiteral("logo1.png")));
    return pixmap;
}
constexpr int captionGap = 10;
} // namespace

SettingBtn::SettingBtn(const QString& caption, const QString& icon, const QFont& captionStyle, bool large,
                       std::function<void()> action, QWidget* parent)
    : HoverButton(std::move(action), parent), caption_(caption), icon_(icon), captionStyle_(captionStyle),
      large_(large) {
    setAccessibleName(caption_);
    setFocusPolicy(Qt::NoFocus);
}

void SettingBtn::setCaption(const QString& caption) {
    caption_ = caption;
    setAccessibleName(caption);
    update();
}

QColor SettingBtn::circleColor() const { return mix(Qt::white, AppColors::orange, hoverProgress()); }

QSize SettingBtn::sizeHint() const {
    return {circleSize() + 40, circleSize() + captionGap + QFontMetrics(captionStyle_).height()};
}

void SettingBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal t = hoverProgress();
    const int d = circleSize();
    const QRectF circle((width() - d) / 2.0, 0, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(circleColor());
    p.drawEllipse(circle);

    // The logo inside the circle, tinted darker while hovered.
    if (!logo().isNull()) {
        const QRectF area = circle.adjusted(d * 0.18, d * 0.18, -d * 0.18, -d * 0.18);
        QPixmap tinted = logo().scaled(area.size().toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        {
            QPainter tp(&tinted);
            tp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            tp.fillRect(tinted.rect(), AppColors::black(0.12 + (0.54 - 0.12) * t));
        }
        p.drawPixmap(QPointF(area.center().x() - tinted.width() / 2.0, area.center().y() - tinted.height() / 2.0),
                     tinted);
    }
    const int iconSize = large_ ? 60 : 40;
    MaterialIcons::paint(p, circle, icon_, mix(AppColors::black(0.87), Qt::white, t), iconSize);

    p.setFont(captionStyle_);
    p.setPen(hovered() ? AppColors::orange : QColor(Qt::white));
    const QRectF text(0, d + captionGap, width(), height() - d - captionGap);
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop,
               QFontMetrics(captionStyle_).elidedText(caption_, Qt::ElideRight, width()));
}
