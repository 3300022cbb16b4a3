#include "ui/focus_nav.h"

#include "ui/screen_base.h"
#include "ui/virtual_list_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <limits>

namespace {

// Follows the application's focus and tells the widgets that gain or lose
// the highlight. A window losing activation (focus to nothing while no
// window is active) keeps its holder.
class Tracker : public QObject {
public:
    static Tracker* instance() {
        static QPointer<Tracker> tracker;
        if (!tracker && qApp) tracker = new Tracker(qApp);
        return tracker;
    }

    QWidget* holder() const { return holder_; }

    void setHolder(QWidget* w) {
        if (w == holder_) return;
        QPointer<QWidget> old = holder_;
        holder_ = w;
        QEvent e(FocusNav::highlightEvent());
        if (old) QCoreApplication::sendEvent(old, &e);
        if (w) QCoreApplication::sendEvent(w, &e);
    }

private:
    explicit Tracker(QObject* parent) : QObject(parent) {
        holder_ = QApplication::focusWidget();
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (!now && !QApplication::activeWindow()) return; // the window was left: keep it
            setHolder(now);
        });
    }

    QPointer<QWidget> holder_;
};

// The part of w on screen, in w's own coordinates.
QRect shownRect(const QWidget* w) { return w->visibleRegion().boundingRect(); }

// The distance between two intervals; 0 when they overlap.
int gapBetween(int a0, int a1, int b0, int b1) {
    if (b0 > a1) return b0 - a1;
    if (a0 > b1) return a0 - b1;
    return 0;
}

} // namespace

namespace FocusNav {

void watch() { Tracker::instance(); }

void give(QWidget* w, Qt::FocusReason reason) {
    if (!w) return;
    w->setFocus(reason);
    if (!w->window()->isActiveWindow() && w->window()->focusWidget() == w)
        if (Tracker* t = Tracker::instance()) t->setHolder(w);
}

QWidget* holder() {
    Tracker* t = Tracker::instance();
    return t ? t->holder() : nullptr;
}

bool isHolder(const QWidget* w) { return w && holder() == w; }

QEvent::Type highlightEvent() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool canHold(const QWidget* w) {
    if (!w || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus) return false;
    if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
        if (!view->model() || view->model()->rowCount(view->rootIndex()) == 0) return false;
    }
    return true;
}

bool canFocus(const QWidget* w) { return canHold(w) && !shownRect(w).isEmpty(); }

QRect focusRect(const QWidget* w, const QWidget* root) {
    if (!w) return {};
    if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
        const QModelIndex current = view->currentIndex();
        if (current.isValid()) {
            const QRect row = view->visualRect(current) & view->viewport()->rect();
            if (!row.isEmpty()) return row.translated(view->viewport()->mapTo(root, QPoint(0, 0)));
        }
    }
    return shownRect(w).translated(w->mapTo(root, QPoint(0, 0)));
}

QWidget* nearest(const QWidget* root, const QWidget* from, int key) {
    if (!root || !from) return nullptr;
    const QRect f = focusRect(from, root);
    QWidget* best = nullptr;
    qint64 bestScore = std::numeric_limits<qint64>::max();
    qint64 bestTie = 0;
    for (QWidget* c : root->findChildren<QWidget*>()) {
        // A screen inside another (a pane) is a container, not a control.
        if (c == from || c->isAncestorOf(from) || from->isAncestorOf(c) || qobject_cast<ScreenBase*>(c) || !canFocus(c))
            continue;
        // A list counts by its whole visible part: the row it would take
        // is chosen once it is entered.
        const QRect r = shownRect(c).translated(c->mapTo(root, QPoint(0, 0)));
        const QPoint rc = r.center(), fc = f.center();
        int along = 0, across = 0, offset = 0;
        // A candidate counts when it lies wholly past the edge the focus
        // leaves by (a few pixels of overlap allowed: glows, borders). Those
        // in line with the focus (overlapping it across the move) come
        // first; then the gap along the move and the gap across it decide,
        // the gap across twice as much.
        constexpr int slack = 8;
        switch (key) {
        case Qt::Key_Right:
            if (r.left() < f.right() - slack) continue;
            along = qMax(0, r.left() - f.right());
            across = gapBetween(f.top(), f.bottom(), r.top(), r.bottom());
            offset = qAbs(rc.y() - fc.y());
            break;
        case Qt::Key_Left:
            if (r.right() > f.left() + slack) continue;
            along = qMax(0, f.left() - r.right());
            across = gapBetween(f.top(), f.bottom(), r.top(), r.bottom());
            offset = qAbs(rc.y() - fc.y());
            break;
        case Qt::Key_Down:
            if (r.top() < f.bottom() - slack) continue;
            along = qMax(0, r.top() - f.bottom());
            across = gapBetween(f.left(), f.right(), r.left(), r.right());
            offset = qAbs(rc.x() - fc.x());
            break;
        case Qt::Key_Up:
            if (r.bottom() > f.top() + slack) continue;
            along = qMax(0, f.top() - r.bottom());
            across = gapBetween(f.left(), f.right(), r.left(), r.right());
            offset = qAbs(rc.x() - fc.x());
            break;
        default: return nullptr;
        }
        constexpr qint64 outOfLine = qint64(1) << 32;
        const qint64 score = qint64(along) + 2 * qint64(across) + (across > 0 ? outOfLine : 0);
        if (score < bestScore || (score == bestScore && offset < bestTie)) {
            best = c;
            bestScore = score;
            bestTie = offset;
        }
    }
    return best;
}

bool move(QWidget* root, int key) {
    // The window's focus widget: keys reach it while the window is not active too.
    QWidget* from = root ? root->window()->focusWidget() : nullptr;
    if (!from || !root->isAncestorOf(from)) return false;
    QWidget* to = nearest(root, from, key);
    if (!to) return false;
    if (auto* view = qobject_cast<VirtualListView*>(to)) {
        const QRect source = focusRect(from, root);
        view->enterFrom(source.translated(-view->viewport()->mapTo(root, QPoint(0, 0))));
    }
    give(to, Qt::OtherFocusReason);
    return true;
}

bool pointerMoved(const QMouseEvent* e) {
    static QPointF last(std::numeric_limits<qreal>::lowest(), 0);
    const QPointF at = e->globalPosition();
    const bool moved = at != last;
    last = at;
    return moved;
}

} // namespace FocusNav
