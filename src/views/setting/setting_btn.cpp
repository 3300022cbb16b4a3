/*
 * Paints a round icon button with a caption of up to two lines below it. One number, highlight(),
 * drives the colours of the circle, the logo's silhouette and the icon, so they change together as
 * the hover progresses. sizeHint() reserves room for the two lines that captionLines() can return,
 * and paintEvent() breaks the caption anew for the current width.
 */
#include "views/setting/setting_btn.h"

#include "ui/app_colors.h"
#include "ui/material_icons.h"
#include "ui/ui_resources.h"

#include <QPainter>
#include <QTextLayout>

namespace {
const QPixmap& logo() {
    // Loaded once, at the first paint, and shared by all buttons; a QPixmap cannot be made before
    // the GUI application.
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
}

void SettingBtn::setCaption(const QString& caption) {
    caption_ = caption;
    setAccessibleName(caption);
    update();
}

// The keyboard focus looks as the hover does.
qreal SettingBtn::highlight() const { return hasFocus() ? 1.0 : hoverProgress(); }

// Focus gives the end colour at once, while the hover moves through hoverProgress().
QColor SettingBtn::circleColor() const { return mix(Qt::white, AppColors::orange, highlight()); }

QSize SettingBtn::sizeHint() const {
    // Two lines are reserved even for a short caption, so that buttons with the same circle and
    // font ask for the same height.
    return {circleSize() + 40, circleSize() + captionGap + 2 * QFontMetrics(captionStyle_).lineSpacing()};
}

QPixmap SettingBtn::logoSilhouette(const QPixmap& logo, const QSize& size, qreal opacity) {
    // The null pixmap returned here makes paintEvent() leave the mark out.
    if (logo.isNull() || size.isEmpty()) return {};
    // The logo's shape only: every pixel black, at the logo's own coverage
    // times the tint's opacity (a faint mark, not a darkened coloured logo).
    QPixmap out = logo.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter tp(&out);
    // SourceIn keeps the fill only where the logo has coverage: a pixel at half coverage with
    // opacity 0.12 ends as black at 0.06, and a clear one stays clear.
    tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tp.fillRect(out.rect(), AppColors::black(opacity));
    return out;
}

QStringList SettingBtn::captionLines(const QString& caption, const QFont& font, int width) {
    // Two lines at most, broken between words; what does not fit the second
    // line is elided. A caption that fits stays on one line.
    const QFontMetrics fm(font);
    if (width <= 0) return {};
    if (fm.horizontalAdvance(caption) <= width) return {caption};
    QTextLayout layout(caption, font);
    QTextOption option;
    // Breaks between words where it can, but a single word wider than the line is split inside.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Only the first line is laid out; the rest is cut from the string, so that it can be elided
    // as one piece.
    QTextLine first = layout.createLine();
    // The line has no length to read until it has been given its width.
    first.setLineWidth(width);
    layout.endLayout();
    const QString head = caption.mid(first.textStart(), first.textLength()).trimmed();
    const QString rest = caption.mid(first.textStart() + first.textLength()).trimmed();
    // Nothing is left when only trailing spaces ran over, so no blank second line is returned.
    if (rest.isEmpty()) return {head};
    return {head, fm.elidedText(rest, Qt::ElideRight, width)};
}

void SettingBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal t = highlight();
    const int d = circleSize();
    const QRectF circle((width() - d) / 2.0, 0, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(circleColor());
    p.drawEllipse(circle);

    // The logo's silhouette inside the circle: black at 12 %, 54 % while hovered.
    const QRectF area = circle.adjusted(d * 0.18, d * 0.18, -d * 0.18, -d * 0.18);
    // The area is 64 % of the circle's diameter, 64 for a circle of 100. The opacity runs with the
    // highlight: 0.12 at 0, 0.33 at 0.5, 0.54 at 1.
    const QPixmap mark = logoSilhouette(logo(), area.size().toSize(), 0.12 + (0.54 - 0.12) * t);
    if (!mark.isNull())
        p.drawPixmap(QPointF(area.center().x() - mark.width() / 2.0, area.center().y() - mark.height() / 2.0), mark);
    const int iconSize = large_ ? 60 : 40;
    MaterialIcons::paint(p, circle, icon_, mix(AppColors::black(0.87), Qt::white, t), iconSize);

    p.setFont(captionStyle_);
    // Not blended like the circle: the caption switches colour as soon as hover or focus begins.
    p.setPen(hovered() || hasFocus() ? AppColors::orange : QColor(Qt::white));
    const int lineHeight = QFontMetrics(captionStyle_).lineSpacing();
    qreal y = d + captionGap;
    for (const QString& line : captionLines(caption_, captionStyle_, width())) {
        p.drawText(QRectF(0, y, width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop, line);
        y += lineHeight;
    }
}
