#include "views/playlist/normal_input_widget.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/labels.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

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
    // The keyboard's action key ends the editing and lets go of the focus.
    connect(edit_, &QLineEdit::returnPressed, edit_, [this] { edit_->clearFocus(); });
}

void NormalInputWidget::setValid(bool valid) {
    valid_ = valid;
    update();
}

QColor NormalInputWidget::frameColor() const { return valid_ ? AppColors::white(0.3) : AppColors::amber; }

void NormalInputWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(box_->geometry()).adjusted(0.75, 0.75, -0.75, -0.75);
    p.setPen(QPen(frameColor(), 1.5));
    p.setBrush(background_);
    const qreal rad = qMin(radius_, r.height() / 2);
    p.drawRoundedRect(r, rad, rad);
}
