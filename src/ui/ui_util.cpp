#include "ui/ui_util.h"

#include "core/service_registry.h"
#include "repositories/storage_repository.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/drag_scroller.h"
#include "ui/material_icons.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- DialogVeil

DialogVeil::DialogVeil(QWidget* window, QWidget* body) : QWidget(window), body_(body) {
    setObjectName(QStringLiteral("dialogVeil"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    body_->setParent(this);
    window->installEventFilter(this);
    place();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
}

DialogVeil::~DialogVeil() {
    if (dismissed_) return;
    dismissed_ = true;
    Q_EMIT finished(result_);
}

void DialogVeil::dismiss() {
    if (dismissed_) return;
    dismissed_ = true;
    hide();
    Q_EMIT closed();
    Q_EMIT finished(result_);
    deleteLater();
}

void DialogVeil::finish(int result) {
    if (dismissed_) return;
    result_ = result;
    dismiss();
}

bool DialogVeil::closeFor(const QWidget* w) {
    for (QWidget* p = const_cast<QWidget*>(w); p; p = p->parentWidget()) {
        if (auto* veil = qobject_cast<DialogVeil*>(p)) {
            veil->dismiss();
            return true;
        }
    }
    return false;
}

void DialogVeil::place() {
    setGeometry(parentWidget()->rect());
    const QSize s = body_->size();
    body_->move((width() - s.width()) / 2, (height() - s.height()) / 2);
}

void DialogVeil::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppColors::black(0.87));
}

void DialogVeil::mousePressEvent(QMouseEvent* e) {
    if (!body_->geometry().contains(e->position().toPoint())) dismiss();
}

void DialogVeil::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool DialogVeil::eventFilter(QObject* o, QEvent* e) {
    if (o == parentWidget() && e->type() == QEvent::Resize) place();
    return QWidget::eventFilter(o, e);
}

// --------------------------------------------------------------------- Toast

namespace {
constexpr int toastPadding = 15;
QFont toastFont() { return AppFonts::bodyLarge(); }
} // namespace

Toast::Toast(QWidget* window, const QString& text, int width, int bottomSpace) : QWidget(window), text_(text) {
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QFontMetrics fm(toastFont());
    const int textWidth = qMax(1, width - 2 * toastPadding);
    const int textHeight = fm.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap | Qt::AlignCenter, text).height();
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

// ------------------------------------------------------------------- helpers

namespace {

QWidget* windowOf(QWidget* context) { return context ? context->window() : nullptr; }

// The thin white line under the dark dialog's title.
class Rule : public QWidget {
public:
    explicit Rule(qreal thickness) : thickness_(thickness) { setFixedHeight(qCeil(thickness)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(0, 0, width(), thickness_), Qt::white);
    }

private:
    qreal thickness_;
};

class DarkDialogBody : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), AppColors::dialogGrey);
    }
};

class LightDialogBody : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

class LightDialogTitleBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r(rect());
        // Rounded top corners only, matching the white box under it.
        path.moveTo(r.left(), r.bottom());
        path.lineTo(r.left(), r.top() + 8);
        path.quadTo(r.topLeft(), QPointF(r.left() + 8, r.top()));
        path.lineTo(r.right() - 8, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + 8));
        path.lineTo(r.bottomRight());
        path.closeSubpath();
        p.fillPath(path, AppColors::black(0.87));
    }
};

} // namespace

namespace UiUtil {

Toast* showToast(QWidget* context, const QString& text, std::optional<int> bottomSpace, int width) {
    QWidget* window = windowOf(context);
    if (!window) return nullptr;
    for (Toast* old : window->findChildren<Toast*>(QString(), Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    const int bottom = bottomSpace ? *bottomSpace : window->height() / 2 - 30;
    return new Toast(window, text, width, bottom);
}

DialogVeil* showAlertDialog1(QWidget* content, QWidget* context, int height, const QString& title, int width,
                             QMargins contentPadding) {
    QWidget* window = windowOf(context);
    if (!window) return nullptr;
    auto* body = new DarkDialogBody;
    body->setObjectName(QStringLiteral("darkDialog"));
    body->setFixedSize(width, height);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFixedHeight(50);
    titleLabel->setFont(AppFonts::withSize(AppFonts::bodyLarge(), 20, AppFonts::bold));
    titleLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    col->addWidget(titleLabel);
    col->addWidget(new Rule(1.5));
    auto* pad = new QVBoxLayout;
    pad->setContentsMargins(contentPadding);
    if (content) pad->addWidget(content);
    col->addLayout(pad, 1);
    return new DialogVeil(window, body);
}

DialogVeil* showAlertDialog(QWidget* content, QWidget* context, int height, const QString& title) {
    QWidget* window = windowOf(context);
    if (!window) return nullptr;
    auto* body = new LightDialogBody;
    body->setObjectName(QStringLiteral("lightDialog"));
    body->setFixedSize(400, height);
    // Dark text on the white box unless the content says otherwise.
    QPalette pal = body->palette();
    pal.setColor(QPalette::WindowText, AppColors::black(0.87));
    pal.setColor(QPalette::Text, AppColors::black(0.87));
    body->setPalette(pal);
    // The application's white text would vanish on the white box.
    body->setStyleSheet(QStringLiteral("QLabel { color: rgba(0, 0, 0, 222); }"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* bar = new LightDialogTitleBar;
    bar->setFixedHeight(40);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(15, 0, 8, 0);
    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setFont(AppFonts::titleMedium());
    titleLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    row->addWidget(titleLabel, 1);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("dialogClose"));
    close->setIcon(QIcon(MaterialIcons::pixmap(QStringLiteral("close"), 20, Qt::white, 2.0)));
    close->setIconSize(QSize(20, 20));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 4px; }"
                                        "QToolButton:hover { background: rgba(255,255,255,40); border-radius: 14px; }"));
    row->addWidget(close);
    col->addWidget(bar);

    auto* pad = new QVBoxLayout;
    pad->setContentsMargins(5, 0, 5, 15);
    if (content) pad->addWidget(content);
    col->addLayout(pad, 1);

    auto* veil = new DialogVeil(window, body);
    QObject::connect(close, &QToolButton::clicked, veil, &DialogVeil::dismiss);
    return veil;
}

bool isFullScreenHeight(int windowHeight) { return windowHeight > 720; }

bool isFullScreen(const QWidget* context) {
    return context && isFullScreenHeight(context->window()->height());
}

void setScrollBehavior(QAbstractScrollArea* area) { DragScroller::install(area); }

QString TimeFormat::format(const QDateTime& t) const {
    // Qt spells the am/pm marker "AP"; a lone "a" would give lower case.
    QString qtPattern = pattern_;
    qtPattern.replace(QLatin1Char('a'), QStringLiteral("AP"));
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(t.toLocalTime(), qtPattern);
}

TimeFormat timeFormatFor(const QString& storedTimeFormat) {
    return TimeFormat(storedTimeFormat == QLatin1String("24-hour") ? QStringLiteral("HH:mm a")
                                                                   : QStringLiteral("hh:mm a"));
}

TimeFormat getTimeFormat() {
    auto& storage = locator<StorageRepository>();
    return timeFormatFor(storage.coreHive() ? storage.getCoreData(QStringLiteral("time-format")) : QString());
}

} // namespace UiUtil
