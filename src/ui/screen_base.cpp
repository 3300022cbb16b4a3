#include "ui/screen_base.h"

#include "ui/navigator.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

ScreenBase::ScreenBase(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

int ScreenBase::physicalKey(const QKeyEvent* e) {
    // X11 keycodes are evdev codes + 8; letters and digits are mapped by
    // place so that shortcuts do not move with the keyboard layout.
    static const struct {
        quint32 code;
        int key;
    } kByPlace[] = {
        {24, Qt::Key_Q}, {25, Qt::Key_W}, {26, Qt::Key_E}, {27, Qt::Key_R}, {28, Qt::Key_T},
        {29, Qt::Key_Y}, {30, Qt::Key_U}, {31, Qt::Key_I}, {32, Qt::Key_O}, {33, Qt::Key_P},
        {38, Qt::Key_A}, {39, Qt::Key_S}, {40, Qt::Key_D}, {41, Qt::Key_F}, {42, Qt::Key_G},
        {43, Qt::Key_H}, {44, Qt::Key_J}, {45, Qt::Key_K}, {46, Qt::Key_L}, {52, Qt::Key_Z},
        {53, Qt::Key_X}, {54, Qt::Key_C}, {55, Qt::Key_V}, {56, Qt::Key_B}, {57, Qt::Key_N},
        {58, Qt::Key_M}, {10, Qt::Key_1}, {11, Qt::Key_2}, {12, Qt::Key_3}, {13, Qt::Key_4},
        {14, Qt::Key_5}, {15, Qt::Key_6}, {16, Qt::Key_7}, {17, Qt::Key_8}, {18, Qt::Key_9},
        {19, Qt::Key_0},
    };
    const quint32 code = e->nativeScanCode();
    if (code != 0) {
        for (const auto& m : kByPlace)
            if (m.code == code) return m.key;
    }
    return e->key();
}

bool ScreenBase::keyDown(int key, QKeyEvent*) {
    if (key == Qt::Key_Escape) {
        goBack();
        return true;
    }
    return false;
}

void ScreenBase::goBack() {
    if (Navigator* nav = Navigator::of(this)) {
        if (nav->top() == this && nav->depth() > 1) nav->pop();
    }
}

void ScreenBase::keyPressEvent(QKeyEvent* e) {
    if (e->isAutoRepeat()) {
        e->accept();
        return;
    }
    if (keyDown(physicalKey(e), e)) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ScreenBase::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    setFocus(Qt::OtherFocusReason);
    if (firstLayoutScheduled_) return;
    firstLayoutScheduled_ = true;
    // Queued behind the layout requests that showing the screen posted.
    QPointer<ScreenBase> self = this;
    QTimer::singleShot(0, this, [self] {
        if (self) self->afterFirstLayout();
    });
}
