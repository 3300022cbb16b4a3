/*
 * Collects change flags in pending_ and passes them to update_, at once or on the screen's Show
 * event; running_ keeps a nested call from re-entering.
 */
#include "ui/shown_updates.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

ShownUpdates::ShownUpdates(QWidget* screen, Update update)
    : QObject(screen), screen_(screen), update_(std::move(update)) {
    screen_->installEventFilter(this);
}

void ShownUpdates::changed(unsigned what) {
    pending_ |= what;
    if (screen_->isVisible()) drain();
}

void ShownUpdates::updateNow(unsigned what) {
    pending_ |= what;
    drain();
}

void ShownUpdates::drain() {
    if (running_ || !pending_) return;
    running_ = true;
    QPointer<QObject> self(this);
    while (pending_) {
        const unsigned what = pending_;
        // Cleared before the call so that new flags survive: if 2 and 4 arrive meanwhile, the next
        // pass gets 6.
        pending_ = 0;
        update_(what);
        if (!self) return; // the update closed the screen
    }
    running_ = false;
}

bool ShownUpdates::eventFilter(QObject* watched, QEvent* event) {
    if (watched == screen_ && event->type() == QEvent::Show) drain();
    return QObject::eventFilter(watched, event);
}
