#include "ui/navigator.h"

#include <QResizeEvent>

Navigator::Navigator(QWidget* parent) : QWidget(parent) {}

Navigator::~Navigator() {
    // Children go with us; the close callbacks may touch objects already
    // half torn down, so they are dropped here.
    stack_.clear();
}

void Navigator::push(QWidget* screen, std::function<void()> onClosed) {
    if (!screen) return;
    screen->setParent(this);
    screen->setGeometry(rect());
    stack_.append(Entry{screen, std::move(onClosed)});
    showTop();
}

void Navigator::pop() {
    if (stack_.size() <= 1) return;
    Entry e = stack_.takeLast();
    showTop();
    dispose(std::move(e));
}

void Navigator::remove(QWidget* screen) {
    for (qsizetype i = stack_.size() - 1; i >= 0; --i) {
        if (stack_[i].screen == screen) {
            Entry e = stack_.takeAt(i);
            showTop();
            dispose(std::move(e));
            return;
        }
    }
}

void Navigator::replaceAll(QWidget* screen) {
    QList<Entry> old;
    old.swap(stack_);
    push(screen);
    for (qsizetype i = old.size() - 1; i >= 0; --i)
        dispose(std::move(old[i]));
}

QWidget* Navigator::top() const { return stack_.isEmpty() ? nullptr : stack_.last().screen.data(); }

QList<QWidget*> Navigator::screens() const {
    QList<QWidget*> out;
    for (const Entry& e : stack_)
        if (e.screen) out.append(e.screen);
    return out;
}

Navigator* Navigator::of(const QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* n = qobject_cast<Navigator*>(p)) return n;
    return nullptr;
}

void Navigator::resizeEvent(QResizeEvent* e) {
    for (const Entry& en : stack_)
        if (en.screen) en.screen->setGeometry(QRect(QPoint(0, 0), e->size()));
    QWidget::resizeEvent(e);
}

void Navigator::showTop() {
    QWidget* t = top();
    for (const Entry& e : stack_)
        if (e.screen && e.screen != t) e.screen->hide();
    if (t) {
        t->setGeometry(rect());
        // Above the screen that leaves before it shows: what it finds on
        // screen when it takes the focus is its own.
        t->raise();
        t->show();
        // Each screen's key listener takes the focus by itself; showing it
        // may have put the focus on its start widget already.
        QWidget* focused = t->window()->focusWidget();
        if (!focused || !t->isAncestorOf(focused)) t->setFocus(Qt::OtherFocusReason);
    }
    Q_EMIT topChanged(t);
}

void Navigator::dispose(Entry e) {
    if (e.screen) {
        e.screen->hide();
        e.screen->deleteLater();
    }
    if (e.onClosed) e.onClosed();
}
