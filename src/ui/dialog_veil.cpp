#include "ui/dialog_veil.h"

#include "ui/app_colors.h"
#include "ui/focus_nav.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

DialogVeil::DialogVeil(QWidget* window, QWidget* body, QWidget* owner)
    : QWidget(window), body_(body), returnFocus_(QApplication::focusWidget()), owner_(owner) {
    setObjectName(QStringLiteral("dialogVeil"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    body_->setParent(this);
    window->installEventFilter(this);
    for (QScrollArea* area : body_->findChildren<QScrollArea*>())
        area->installEventFilter(this);
    if (owner && owner != window) {
        // Queued: by the time it runs the owner is fully gone, so a
        // coroutine awaiting this dialog sees its guard cleared.
        connect(owner, &QObject::destroyed, this, &DialogVeil::dismiss, Qt::QueuedConnection);
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now))
            keepInView(now);
        else
            keepFocusInside(now);
    });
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
    // Back to where the focus was, or, when that went meanwhile (a list
    // rebuilt under the dialog), to the screen that opened it.
    QWidget* back = returnFocus_ ? returnFocus_.data() : owner_.data();
    if (back && back->isVisible() && back->window() == window()) {
        // Back to the dialog underneath, or to the screen that opened this one.
        if (DialogVeil* under = topIn(this); !under || under->isAncestorOf(back))
            FocusNav::give(back, Qt::PopupFocusReason);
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
    // A scroll area is only the frame of what it holds: the keys go to its
    // controls, not to it.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus &&
            !qobject_cast<QScrollArea*>(w))
            out.append(w);
    }
    return out;
}

void DialogVeil::setStartFocus(QWidget* w) {
    startFocus_ = w;
    if (!dismissed_ && topIn(this) == this) focusFirst();
}

void DialogVeil::keepInView(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(p);
        if (area && area->widget() && area->widget()->isAncestorOf(w)) area->ensureWidgetVisible(w, 0, 0);
    }
}

void DialogVeil::focusFirst() {
    const QList<QWidget*> all = focusables();
    if (startFocus_ && all.contains(startFocus_.data())) {
        FocusNav::give(startFocus_, Qt::PopupFocusReason);
        return;
    }
    // The current choice of a choice list, else the first control.
    for (QWidget* w : all) {
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable() && b->isChecked()) {
            FocusNav::give(b, Qt::PopupFocusReason);
            return;
        }
    }
    if (!all.isEmpty())
        FocusNav::give(all.first(), Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);
}

void DialogVeil::moveFocus(int key) {
    // To the nearest control that way. Nothing has the focus (the veil
    // itself): the first control.
    QWidget* from = QApplication::focusWidget();
    if (!from || from == this || !isAncestorOf(from))
        focusFirst();
    else if (QWidget* to = neighbour(from, key))
        FocusNav::give(to, Qt::OtherFocusReason);
}

QWidget* DialogVeil::neighbour(QWidget* from, int key) const {
    if (!from || !isAncestorOf(from)) return nullptr;
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
    const auto rectOf = [this](const QWidget* w) { return QRect(w->mapTo(this, QPoint(0, 0)), w->size()); };
    // Distances along the line of travel (ahead > 0) and across it.
    const QRect at = rectOf(from);
    const auto ahead = [&](const QRect& r) {
        if (vertical) return forward ? r.top() - at.bottom() : at.top() - r.bottom();
        return forward ? r.left() - at.right() : at.left() - r.right();
    };
    const auto across = [&](const QRect& r) {
        return vertical ? r.center().x() - at.center().x() : r.center().y() - at.center().y();
    };
    const auto inLine = [&](const QRect& r) {
        return vertical ? r.left() <= at.right() && r.right() >= at.left()
                        : r.top() <= at.bottom() && r.bottom() >= at.top();
    };
    QWidget* best = nullptr;
    qint64 bestScore = 0;
    QWidget* wrap = nullptr;
    int wrapDistance = 0;
    for (QWidget* w : focusables()) {
        if (w == from || w->isAncestorOf(from) || from->isAncestorOf(w)) continue;
        const QRect r = rectOf(w);
        const qint64 major = ahead(r), minor = across(r);
        if (major > 0) {
            const qint64 score = 13 * major * major + minor * minor;
            if (!best || score < bestScore) {
                best = w;
                bestScore = score;
            }
        } else if (inLine(r) && (!wrap || -major > wrapDistance)) {
            // Past the end of a column or row: round to its other end.
            wrap = w;
            wrapDistance = int(-major);
        }
    }
    return best ? best : wrap;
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
    FocusNav::give(all[to], next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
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
    case Qt::Key_Backspace:
        // A text field that wants Backspace took it before it came here.
        if (!e->isAutoRepeat()) dismiss();
        return;
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right: moveFocus(e->key()); return;
    default: return;
    }
}

bool DialogVeil::eventFilter(QObject* o, QEvent* e) {
    if (o == parentWidget() && e->type() == QEvent::Resize) place();
    // A scrolling list of buttons would scroll on the arrows its buttons
    // pass up: they move the focus instead (the list follows it).
    if (e->type() == QEvent::KeyPress && qobject_cast<QScrollArea*>(o)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right) {
            moveFocus(key);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
