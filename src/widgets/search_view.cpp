#include "widgets/search_view.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/material_icons.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

SearchView::SearchView(ContentsType kind, QWidget* parent) : QWidget(parent), kind_(kind), edit_(new QLineEdit) {
    setFixedHeight(35);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 2, 10, 2);
    row->setSpacing(6);
    auto* icon = new QLabel;
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("search"), 20, Qt::white, devicePixelRatioF()));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    row->addWidget(edit_, 1);

    edit_->setObjectName(QStringLiteral("searchInput"));
    edit_->setFrame(false);
    edit_->setPlaceholderText(QStringLiteral("Search..."));
    edit_->setFont(AppFonts::bodyLarge());
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::PlaceholderText, AppColors::white(0.54));
    edit_->setPalette(pal);
    // Typing, deleting and pasting are edits; the text put back is not, so it
    // is not sent again.
    connect(edit_, &QLineEdit::textEdited, this, &SearchView::searchEdited);
    // Enter ends the typing: the keys go on below the box (the results).
    // With nothing there, the keyboard goes back to what holds the box (the
    // screen), so that Escape and the screen's keys work again at once.
    connect(edit_, &QLineEdit::returnPressed, edit_, [this] {
        passOn(Qt::Key_Down);
        if (!edit_->hasFocus()) return;
        for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
            if (p->focusPolicy() & Qt::ClickFocus) {
                p->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        edit_->clearFocus();
    });
    edit_->installEventFilter(this);
}

void SearchView::setEarlierText(const QString& text) {
    if (edit_->text() != text) edit_->setText(text);
}

void SearchView::passOn(int key) {
    // Sent to the box itself, which uses no key: it goes up to the screen.
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &e);
}

bool SearchView::eventFilter(QObject* watched, QEvent* e) {
    if (watched != edit_ || e->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, e);
    const auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
    case Qt::Key_Escape:
        if (k->isAutoRepeat()) return true;
        if (!edit_->text().isEmpty()) {
            edit_->clear();
            Q_EMIT searchEdited(QString());
            return true;
        }
        passOn(Qt::Key_Escape);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up: passOn(k->key()); return true;
    default: return QWidget::eventFilter(watched, e);
    }
}

void SearchView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(AppColors::white(0.12));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}
