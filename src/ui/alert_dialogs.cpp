/*
 * Builds the bodies of the two dialogs and hands each to a new DialogVeil, which reparents,
 * centres, shows and focuses it in its constructor. The body therefore has to be sized and filled
 * before the veil is made: the veil looks through it for scroll areas and focusable controls at
 * that moment. The caller gets the veil back, or null when there is no context to take a window
 * from.
 */
#include "ui/alert_dialogs.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/filled_box.h"
#include "ui/icon_button.h"
#include "ui/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The thin white line under the dark dialog's title.
class Rule : public QWidget {
public:
    // The widget's height is whole pixels, rounded up: a 1.5 rule takes 2 pixels of the column,
    // and paintEvent() fills 1.5 of them.
    explicit Rule(qreal thickness) : thickness_(thickness) { setFixedHeight(qCeil(thickness)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(0, 0, width(), thickness_), Qt::white);
    }

private:
    qreal thickness_;
};

// A column without margins or spacing.
QVBoxLayout* bareColumn(QWidget* w) {
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    return col;
}

// The content inside its padding, taking the rest of the body.
void addContent(QVBoxLayout* col, QWidget* content, QMargins padding) {
    auto* pad = new QVBoxLayout;
    pad->setContentsMargins(padding);
    if (content) pad->addWidget(content);
    // Stretch 1 gives this layout the height that the fixed rows above leave. In a light dialog
    // 300 high, the bar takes 40 and the bottom padding 15, so the content gets 245.
    col->addLayout(pad, 1);
}

} // namespace

namespace UiUtil {

DialogVeil* showAlertDialog1(QWidget* content, QWidget* context, int height, const QString& title, int width,
                             QMargins contentPadding) {
    QWidget* window = context ? context->window() : nullptr;
    // Leaves before anything is built, so content has not been reparented and still belongs to the
    // caller.
    if (!window) return nullptr;
    auto* body = new FilledBox(AppColors::dialogGrey);
    body->setObjectName(QStringLiteral("darkDialog"));
    body->setFixedSize(width, height);
    auto* col = bareColumn(body);
    auto* titleLabel =
        makeLabel(title, AppFonts::withSize(AppFonts::bodyLarge(), 20, AppFonts::bold), Qt::white, Qt::AlignCenter);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setFixedHeight(50);
    col->addWidget(titleLabel);
    col->addWidget(new Rule(1.5));
    addContent(col, content, contentPadding);
    return new DialogVeil(window, body, context);
}

DialogVeil* showAlertDialog(QWidget* content, QWidget* context, int height, const QString& title) {
    QWidget* window = context ? context->window() : nullptr;
    if (!window) return nullptr;
    auto* body = new FilledBox(Qt::white, 8);
    body->setObjectName(QStringLiteral("lightDialog"));
    body->setFixedSize(400, height);
    // Dark text on the white box unless the content says otherwise.
    setTextColor(body, AppColors::black(0.87));
    auto* col = bareColumn(body);

    // Same radius as the body but on the top corners only, so the bar follows the box's outline
    // and meets the content with a straight edge.
    auto* bar = new FilledBox({.color = AppColors::black(0.87), .radius = 8, .corners = FilledBox::Corners::top});
    bar->setFixedHeight(40);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(15, 0, 8, 0);
    auto* titleLabel = makeLabel(title, AppFonts::titleMedium(), Qt::white);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    row->addWidget(titleLabel, 1);
    auto* close = new IconButton(QStringLiteral("close"), 20, Qt::white);
    close->setObjectName(QStringLiteral("dialogClose"));
    // Escape does the same from the keyboard; Tab stays on the content.
    close->setFocusPolicy(Qt::NoFocus);
    row->addWidget(close);
    col->addWidget(bar);
    addContent(col, content, QMargins(5, 0, 5, 15));

    auto* veil = new DialogVeil(window, body, context);
    // dismiss() leaves the result at rejected, so an awaiting caller can't tell this button from
    // Escape.
    QObject::connect(close, &QAbstractButton::clicked, veil, &DialogVeil::dismiss);
    return veil;
}

} // namespace UiUtil
