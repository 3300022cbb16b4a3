/*
 * Builds the account page: a back button and title above a panel with the disclaimer on the left
 * and the playlist page link and device details on the right. All texts are read once in the
 * constructor, so an open page does not follow later changes. Clicking the link opens the same
 * address that it shows, and each time the page is shown the focus goes to that link.
 */
#include "views/setting/user_account_screen.h"

#include "core/app_identity.h"
#include "core/language_text.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/filled_box.h"
#include "ui/hover_button.h"
#include "ui/labels.h"
#include "views/common/themed_background.h"
#include "views/setting/copy_text_widget.h"
#include "widgets/back_btn.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// A text button showing an address in amber, underlined and orange while
// hovered or focused.
class LinkButton : public HoverButton {
public:
    explicit LinkButton(const QString& text) {
        // The address is kept as the button's own text, which both the painting and the size hint
        // read.
        setText(text);
        setFont(AppFonts::bodyLarge());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QFont f = font();
        const bool lit = hovered() || hasFocus();
        // The underline goes on a copy of the font, so hovering does not alter the widget's own
        // font, from which sizeHint measures.
        f.setUnderline(lit);
        p.setFont(f);
        p.setPen(lit ? AppColors::orange : AppColors::amber);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    // The text is drawn over the whole button without wrapping, so the hint follows its width,
    // with 4 pixels to spare across and 8 in height.
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(text()) + 4, fm.height() + 8};
    }
};

// Top alignment keeps a text that wraps to several lines at the upper edge of the space it is
// given.
QLabel* wrapped(const QString& text, const QFont& font, const QColor& color) {
    auto* l = makeLabel(text, font, color, Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
    return l;
}

// "Mac Address:" and its value with a copy button, the value in amber.
QWidget* copyRow(const QString& caption, const QString& value, const QString& toast, int gap, CopyTextWidget** out) {
    // The row owns the copy widget. The caller gets a second pointer to it through out, which must
    // not be null and is valid only as long as the row lives.
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(makeLabel(caption, AppFonts::bodyLarge(), Qt::white));
    auto* copy = new CopyTextWidget(value, toast, gap, AppFonts::bodyLarge());
    // The colour goes to the first label found inside the copy widget; if it has none, the value
    // keeps its own colour.
    if (auto* label = copy->findChild<QLabel*>()) setTextColor(label, AppColors::amber);
    h->addWidget(copy);
    h->addStretch(1);
    *out = copy;
    return row;
}
} // namespace

// The theme is only passed on to the background and is not kept by the screen.
UserAccountScreen::UserAccountScreen(ThemeBloc* theme, QWidget* parent) : ScreenBase(parent) {
    setObjectName(QStringLiteral("userAccountScreen"));

    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(20, 10, 20, 20);
    col->setSpacing(0);
    auto* back = new BackBtn([this] { goBack(); });
    col->addWidget(back, 0, Qt::AlignLeft);
    col->addSpacing(30);
    col->addWidget(makeLabel(getText(QStringLiteral("user_account"), QStringLiteral("User Account")).toUpper(),
                             AppFonts::withSize(AppFonts::titleLarge(), 30), AppColors::orange,
                             Qt::AlignHCenter | Qt::AlignVCenter));

    auto* panel = new FilledBox(AppColors::black(0.26));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(30);

    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(wrapped(
        getText(QStringLiteral("playlsit_title"), QStringLiteral("Ilo PLAYER doesn't sell playlists or subscriptions")),
        AppFonts::titleLarge(), AppColors::orange));
    left->addSpacing(10);
    auto* disclaimer = wrapped(
        getText(QStringLiteral("playlsit_description"),
                QStringLiteral("Disclamimer: Ilo PLAYER is a general media player and it doesn not include any "
                               "content. You have to provide you own content. Ilo PLAYER is not responsible for "
                               "the "
                               "content you use in the app")),
        AppFonts::bodyLarge(), AppColors::orange);
    // A line height of 1.5.
    disclaimer->setTextFormat(Qt::RichText);
    // The label's text becomes HTML here, so it is escaped first: a "<" in a translation would
    // otherwise be read as the start of a tag.
    disclaimer->setText(QStringLiteral("<p style=\"line-height:150%\">%1</p>").arg(disclaimer->text().toHtmlEscaped()));
    left->addWidget(disclaimer);
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    // The shown text and the address opened on a click both come from playlistPageUrl, so they
    // cannot drift apart.
    site_ = new LinkButton(playlistPageUrl());
    site_->setObjectName(QStringLiteral("siteLink"));
    // A browser that cannot be started changes nothing here.
    connect(site_, &QAbstractButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(playlistPageUrl())); });
    right->addWidget(site_, 0, Qt::AlignLeft);
    right->addSpacing(20);
    right->addWidget(wrapped(QStringLiteral("Use the following information to manage the playlists"),
                             AppFonts::bodyLarge(), Qt::white));
    right->addSpacing(5);
    // Read once, so both rows below show values from the same identity.
    const DeviceIdentity device = deviceIdentity();
    right->addWidget(
        copyRow(QStringLiteral("Mac Address:"), device.macAddress, QStringLiteral("Copied MAC address"), 30, &mac_));
    right->addWidget(
        copyRow(QStringLiteral("Device Key:"), device.deviceKey, QStringLiteral("Copied Device Key"), 35, &key_));
    right->addStretch(1);

    // The columns share the width 3 to 2, so the longer disclaimer text gets about three fifths.
    row->addLayout(left, 3);
    row->addLayout(right, 2);
    // The stretch gives the panel all the height left under the title.
    col->addWidget(panel, 1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(themedBackground(page, theme));
}

// Runs at each show and not only the first, so a page that was hidden and comes back starts on the
// link again. The base class handles the event first.
void UserAccountScreen::showEvent(QShowEvent* e) {
    ScreenBase::showEvent(e);
    // The keys start on the first thing to act on: the playlist page.
    site_->setFocus(Qt::OtherFocusReason);
}

// The page name is appended as it stands, so portalSiteUrl() has to end with a slash.
QString UserAccountScreen::playlistPageUrl() { return portalSiteUrl() + QStringLiteral("mylist"); }
