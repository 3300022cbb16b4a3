#include "widgets/lock_input_widget.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>

namespace {
// As Tab would: the next control of the dialog or the screen around.
void focusNext(QWidget* w) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &tab);
}
// Every typed character shows as a bullet, whatever the platform style draws.
class BulletStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

LockInputWidget::LockInputWidget(bool filled, bool valid, std::function<void(const QString&)> onSubmit, QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), filled_(filled), valid_(valid), onSubmit_(std::move(onSubmit)) {
    setFixedHeight(45);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 5, 20, 5);
    row->addWidget(edit_);

    auto* style = new BulletStyle;
    style->setParent(edit_);
    edit_->setStyle(style);
    edit_->setObjectName(QStringLiteral("lockInput"));
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setMaxLength(maxLength);
    edit_->setAlignment(Qt::AlignCenter);
    edit_->setFrame(false);
    edit_->setPlaceholderText(QStringLiteral("****"));
    edit_->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    edit_->setFont(AppFonts::style(20, AppFonts::medium, 20));
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::PlaceholderText, AppColors::white(0.6));
    edit_->setPalette(pal);
    // Enter lets go of the field for the next control (OK, or the next
    // field), so that the keys go on from there; the submit action, which
    // may close the dialog or put the focus back, runs after.
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        if (edit_->hasFocus()) focusNext(edit_);
        if (onSubmit_) onSubmit_(edit_->text());
    });
    edit_->installEventFilter(this);
}

bool LockInputWidget::eventFilter(QObject* o, QEvent* e) {
    if (o == edit_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) update();
    return QWidget::eventFilter(o, e);
}

void LockInputWidget::setValid(bool valid) {
    if (valid_ == valid) return;
    valid_ = valid;
    update();
}

QColor LockInputWidget::borderColor() const {
    if (!valid_) return Qt::red;
    return edit_->hasFocus() ? AppColors::orange : QColor(Qt::white);
}
QColor LockInputWidget::fillColor() const { return filled_ ? AppColors::black(0.54) : AppColors::white(0.10); }

void LockInputWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A thicker border on the field being typed in.
    const qreal width = edit_->hasFocus() ? 3 : 2;
    p.setPen(QPen(borderColor(), width));
    p.setBrush(fillColor());
    p.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 4, 4);
}
