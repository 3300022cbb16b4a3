#include "ui/dialog_veil.h"

#include "ui/app_colors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

DialogVeil::DialogVeil(QWidget* window, QWidget* body, QWidget* owner)
    : QWidget(window), body_(body), returnFocus_(QApplication::focusWidget()) {
    setObjectName(QStringLiteral("dialogVeil"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    body_->setParent(this);
    window->installEventFilter(this);
    if (owner && owner != window) {
        // Queued: by the time it runs the owner is fully gone, so a
        // coroutine awaiting this dialog sees its guard cleared.
        connect(owner, &QObject::destroyed, this, &DialogVeil::dismiss, Qt::QueuedConnection);
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocusInside(now); });
    place();
    show();
    raise();
    focusFirst();
}

DialogVeil::~DialogVeil() {
    // QWidget's destructor moves the focus out of the dialog's children; by
    // then this is no longer a DialogVeil, so the focus guard must not run.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    if (dismissed_) return;
    dismissed_ = true;
    Q_EMIT finished(result_);
}

void DialogVeil::dismiss() {
    if (dismissed_) return;
    dismissed_ = true;
    hide();
    if (returnFocus_ && returnFocus_->isVisible() && returnFocus_->window() == window()) {
        // Back to the dialog underneath, or to the screen that opened this one.
        if (DialogVeil* under = topIn(this); !under || under->isAncestorOf(returnFocus_))
            returnFocus_->setFocus(Qt::PopupFocusReason);
    }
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

DialogVeil* DialogVeil::topIn(const QWidget* w) {
    if (!w) return nullptr;
    // raise() keeps the newest dialog last among the window's children.
    const auto veils = w->window()->findChildren<DialogVeil*>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = veils.rbegin(); it != veils.rend(); ++it)
        if (!(*it)->dismissed_) return *it;
    return nullptr;
}

void DialogVeil::place() {
    setGeometry(parentWidget()->rect());
    const QSize s = body_->size();
    body_->move((width() - s.width()) / 2, (height() - s.height()) / 2);
}

QList<QWidget*> DialogVeil::focusables() const {
    // Not only Tab-focus widgets: Qt leaves the unchecked buttons of an
    // exclusive group out of the Tab chain, and the arrows must reach them.
    QList<QWidget*> out;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) out.append(w);
    }
    return out;
}

void DialogVeil::focusFirst() {
    const QList<QWidget*> all = focusables();
    // The current choice of a choice list, else the first control.
    for (QWidget* w : all) {
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable() && b->isChecked()) {
            b->setFocus(Qt::PopupFocusReason);
            return;
        }
    }
    if (!all.isEmpty())
        all.first()->setFocus(Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);
}

bool DialogVeil::focusNextPrevChild(bool next) {
    const QList<QWidget*> all = focusables();
    if (all.isEmpty()) {
        setFocus(Qt::TabFocusReason);
        return true;
    }
    const int at = int(all.indexOf(QApplication::focusWidget()));
    const int n = int(all.size());
    const int to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
    all[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void DialogVeil::keepFocusInside(QWidget* now) {
    // Something underneath took the focus (a screen's timer, a list that
    // refreshed): give it back to the dialog on top.
    if (dismissed_ || !now || now == this || isAncestorOf(now) || now->window() != window()) return;
    if (topIn(this) != this) return;
    focusFirst();
}

bool DialogVeil::event(QEvent* e) {
    // A window-wide shortcut of the screen underneath must not fire either.
    if (e->type() == QEvent::ShortcutOverride && !dismissed_) {
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

void DialogVeil::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppColors::black(0.87));
}

void DialogVeil::mousePressEvent(QMouseEvent* e) {
    if (!body_->geometry().contains(e->position().toPoint())) dismiss();
}

void DialogVeil::keyPressEvent(QKeyEvent* e) {
    // Every key that reaches the veil ends here: none goes to the screen.
    e->accept();
    switch (e->key()) {
    case Qt::Key_Escape:
        if (!e->isAutoRepeat()) dismiss();
        return;
    case Qt::Key_Up:
    case Qt::Key_Left: focusNextPrevChild(false); return;
    case Qt::Key_Down:
    case Qt::Key_Right: focusNextPrevChild(true); return;
    default: return;
    }
}

bool DialogVeil::eventFilter(QObject* o, QEvent* e) {
    if (o == parentWidget() && e->type() == QEvent::Resize) place();
    return QWidget::eventFilter(o, e);
}
