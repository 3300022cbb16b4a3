#include "views/playlist/normal_input_widget.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/labels.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// As Tab would: the next control of the dialog or the screen around.
void focusNext(QWidget* w) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &tab);
}
} // namespace

NormalInputWidget::NormalInputWidget(const QString& title, const QString& hintText, const QColor& backgroundColor,
                                     qreal radius, int topMargin, bool valid,
                                     std::function<void(const QString&)> onChanged, QWidget* parent)
    : QWidget(parent), background_(backgroundColor), radius_(radius), valid_(valid), onChanged_(std::move(onChanged)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, topMargin, 0, 0);
    col->setSpacing(10);
    title_ = makeLabel(title, AppFonts::bodyLarge(), Qt::white);
    col->addWidget(title_);

    box_ = new QWidget;
    box_->setFixedHeight(40);
    box_->setAttribute(Qt::WA_TranslucentBackground);
    auto* inner = new QVBoxLayout(box_);
    inner->setContentsMargins(15, 0, 10, 0);
    edit_ = new QLineEdit;
    edit_->setObjectName(QStringLiteral("input"));
    edit_->setFrame(false);
    edit_->setFont(AppFonts::bodyLarge());
    edit_->setPlaceholderText(hintText);
    // White text straight on the frame the widget paints.
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::PlaceholderText, AppColors::white(0.54));
    edit_->setPalette(pal);
    inner->addWidget(edit_, 0, Qt::AlignVCenter);
    col->addWidget(box_);

    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (onChanged_) onChanged_(t);
    });
    // The keyboard's action key ends the editing and passes the focus on to
    // the next control of the form, so that a remote goes on from there.
    connect(edit_, &QLineEdit::returnPressed, edit_, [this] {
        if (edit_->hasFocus()) focusNext(edit_);
    });
    edit_->installEventFilter(this);
}

bool NormalInputWidget::eventFilter(QObject* o, QEvent* e) {
    if (o == edit_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) update();
    return QWidget::eventFilter(o, e);
}

void NormalInputWidget::setValid(bool valid) {
    valid_ = valid;
    update();
}

QColor NormalInputWidget::frameColor() const {
    if (!valid_) return AppColors::amber;
    // The input the keys are on is lit as every other control is.
    return edit_->hasFocus() ? AppColors::orange : AppColors::white(0.3);
}

void NormalInputWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A thicker frame on the input being typed in.
    const qreal pen = edit_->hasFocus() ? 2.5 : 1.5;
    const QRectF r = QRectF(box_->geometry()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    p.setPen(QPen(frameColor(), pen));
    p.setBrush(background_);
    const qreal rad = qMin(radius_, r.height() / 2);
    p.drawRoundedRect(r, rad, rad);
}
