/*
 * Shows a short notice as a child widget laid over a window. showToast() removes earlier toasts
 * and builds a new one; the constructor measures the wrapped text, sizes and places itself, then
 * schedules its own deletion, so callers need not delete it.
 */
#include "ui/toast.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QTimer>

namespace {
constexpr int toastPadding = 15;
// Used for both measuring and painting; a different font in either place could make the text
// overflow the bar.
QFont toastFont() { return AppFonts::bodyLarge(); }
} // namespace

Toast::Toast(QWidget* window, const QString& text, int width, int bottomSpace) : QWidget(window), text_(text) {
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QFontMetrics fm(toastFont());
    // A width of 300 leaves 270 for text; qMax keeps the wrap width positive for bars of 30 or
    // less.
    const int textWidth = qMax(1, width - 2 * toastPadding);
    const int textHeight =
        fm.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap | Qt::AlignCenter, text).height();
    const int h = textHeight + 2 * toastPadding;
    const int W = window->width(), H = window->height();
    // Side margins (W - width) / 2 each; the bar sits bottomSpace above the bottom.
    setGeometry((W - width) / 2, H - bottomSpace - h, width, h);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(AppColors::black(0.5));
    setGraphicsEffect(shadow);
    show();
    raise();
    QTimer::singleShot(durationMs, this, &QObject::deleteLater);
}

void Toast::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::black(0.3));
    const qreal r = height() / 2.0;
    p.drawRoundedRect(QRectF(rect()), r, r);
    p.setPen(Qt::white);
    p.setFont(toastFont());
    p.drawText(rect().adjusted(toastPadding, toastPadding, -toastPadding, -toastPadding),
               Qt::AlignCenter | Qt::TextWordWrap, text_);
}

namespace UiUtil {

Toast* showToast(QWidget* context, const QString& text, std::optional<int> bottomSpace, int width) {
    QWidget* window = context ? context->window() : nullptr;
    if (!window) return nullptr;
    for (Toast* old : window->findChildren<Toast*>(QString(), Qt::FindDirectChildrenOnly)) {
        // deleteLater() waits for the event loop, so hide now or both toasts would overlap.
        old->hide();
        old->deleteLater();
    }
    // In a window 600 high this is 270, so the bar's lower edge lies at 330, 30 below the middle.
    const int bottom = bottomSpace ? *bottomSpace : window->height() / 2 - 30;
    return new Toast(window, text, width, bottom);
}

} // namespace UiUtil
