/*
 * Builds a fixed page in the constructor: a centred card with an icon, the title and two lines of
 * text. overHome picks between two frames for it. Over the home screen the page gets margins, a
 * bar with a back button and a themed background; otherwise it goes in bare, with only a bottom
 * margin. The blocs are read just for that theme.
 */
#include "views/coming_soon/coming_soon_screen.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/labels.h"
#include "ui/ui_resources.h"
#include "widgets/back_btn.h"
#include "widgets/background_widget.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The rounded translucent card the message sits on.
class Card : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppColors::white(0.08), 1));
        p.setBrush(AppColors::black(0.35));
        // A one pixel pen straddles the path, so the half pixel inset puts the outline on whole
        // pixels and keeps it from being cut off at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

QLabel* label(const QString& text, const QFont& font, const QColor& color) {
    auto* l = makeLabel(text, font, color, Qt::AlignCenter);
    // Without wrapping, a long title could not fit the card, whose fixed width of 460 less two
    // margins of 30 leaves 400 for text.
    l->setWordWrap(true);
    return l;
}
} // namespace

ComingSoonScreen::ComingSoonScreen(const AppBlocs& blocs, const QString& title, const QString& icon, bool overHome,
                                   QWidget* parent)
    : ScreenBase(parent), title_(title) {
    setObjectName(QStringLiteral("comingSoon"));

    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(overHome ? 20 : 0, overHome ? 20 : 0, overHome ? 20 : 0, overHome ? 30 : 30);
    if (overHome) {
        auto* top = new QHBoxLayout;
        top->addWidget(new BackBtn([this] { goBack(); }));
        top->addWidget(label(title, AppFonts::titleLarge(), Qt::white), 1);
        top->addSpacing(37); // balances the back button so the title stays centred
        // The bar's widgets were made without a parent; they get the page as theirs when this
        // layout joins the page's.
        col->addLayout(top);
    }
    // One part of the spare height goes above the card and two parts below (see the last stretch),
    // so it sits above the middle: of 300 spare pixels, 100 are above.
    col->addStretch(1);
    auto* card = new Card;
    card->setFixedWidth(460);
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(30, 36, 30, 36);
    cardCol->setSpacing(14);
    auto* iconLabel = new QLabel;
    iconLabel->setAlignment(Qt::AlignCenter);
    iconLabel->setPixmap(QPixmap(assetImage(icon)).scaledToHeight(56, Qt::SmoothTransformation));
    cardCol->addWidget(iconLabel);
    cardCol->addWidget(label(title, AppFonts::headlineMedium(), Qt::white));
    cardCol->addWidget(label(QStringLiteral("Coming soon"), AppFonts::titleMedium(), AppColors::amber));
    cardCol->addWidget(label(QStringLiteral("This part of Ilo Player is on its way in a coming update."),
                             AppFonts::bodyMedium(), AppColors::white(0.7)));
    col->addWidget(card, 0, Qt::AlignHCenter);
    col->addStretch(2);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(overHome ? static_cast<QWidget*>(new BackgroundWidget(page, blocs.theme)) : page);
}
