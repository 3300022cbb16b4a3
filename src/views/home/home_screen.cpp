#include "views/home/home_screen.h"

#include "blocs/localization/localization_bloc.h"
#include "core/app_identity.h"
#include "core/language_text.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/filled_box.h"
#include "ui/focus_nav.h"
#include "ui/labels.h"
#include "ui/navigator.h"
#include "ui/paint_mark.h"
#include "ui/ui_resources.h"
#include "ui/ui_util.h"
#include "views/common/themed_background.h"
#include "views/home/home_icon_btn.h"
#include "views/home/home_routes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <iterator>

namespace {
QLabel* deviceValueLabel(const char* name) {
    auto* l = makeLabel(QString(), AppFonts::withSize(AppFonts::bodyLarge(), 18), AppColors::amber,
                        Qt::AlignRight | Qt::AlignVCenter);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
} // namespace

HomeScreen::HomeScreen(const AppBlocs& blocs, QWidget* parent) : ScreenBase(parent), blocs_(blocs) {
    setObjectName(QStringLiteral("homeScreen"));
    PaintMark::watch(this, "home");

    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 20, 0, 30);
    col->setSpacing(0);

    // Header: the logo on the left, the device values on the right.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 0, 20, 0);
    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("homeLogo"));
    logo->setPixmap(QPixmap(assetImage(QStringLiteral("logo1.png"))).scaledToWidth(60, Qt::SmoothTransformation));
    header->addWidget(logo, 0, Qt::AlignVCenter);
    header->addStretch(1);
    auto* values = new QVBoxLayout;
    values->setSpacing(5);
    macLabel_ = deviceValueLabel("homeMac");
    keyLabel_ = deviceValueLabel("homeKey");
    values->addWidget(macLabel_);
    values->addWidget(keyLabel_);
    header->addLayout(values);
    col->addLayout(header);
    col->addSpacing(30 + 40); // 30 below the header, 40 above the menu panel

    // The menu panel, 20 of space, the content pane.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    // The translucent dark grey panel behind the menu, rounded on the right.
    menu_ = new FilledBox({.color = AppColors::menuPanel, .radius = 20, .corners = FilledBox::Corners::right});
    menu_->setObjectName(QStringLiteral("homeMenu"));
    auto* menuCol = new QVBoxLayout(menu_);
    menuCol->setContentsMargins(0, 6, 0, 6);
    menuCol->setSpacing(0);
    for (const HomeMenuEntry& entry : homeMenuEntries) {
        const int i = int(entry.item);
        auto* item = new HomeIconBtn({.icon = QString::fromLatin1(entry.icon), .action = [this, i] { pressMenu(i); }});
        item->setObjectName(QStringLiteral("homeMenuItem%1").arg(i));
        items_.append(item);
        if (i > 0) menuCol->addStretch(1);
        menuCol->addWidget(item);
    }
    row->addWidget(menu_, 0, Qt::AlignTop);
    auto* paneHost = new QWidget;
    paneHost->setObjectName(QStringLiteral("homeContentPane"));
    paneLayout_ = new QVBoxLayout(paneHost);
    paneLayout_->setContentsMargins(0, 0, 0, 0);
    row->addWidget(paneHost, 1);
    col->addLayout(row, 1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(themedBackground(page, blocs_.theme));

    // Header and menu follow the language; the pane is rebuilt only when replaced.
    if (blocs_.localization) connect(blocs_.localization, &BlocBase::stateChanged, this, &HomeScreen::buildTexts);
    buildTexts();
    applyLayoutSize();
    setPane(makeMenuScreen(HomeMenu::Home, blocs_));
}

void HomeScreen::showEvent(QShowEvent* e) {
    // The device values may have arrived while the screen was hidden.
    buildTexts();
    applyLayoutSize();
    ScreenBase::showEvent(e);
}

void HomeScreen::resizeEvent(QResizeEvent* e) {
    applyLayoutSize();
    QWidget::resizeEvent(e);
}

QWidget* HomeScreen::startFocus() const { return items_.value(qMax(0, selectedIndex_)); }

bool HomeScreen::keyDown(int key, QKeyEvent* e) {
    // Back into the menu from the pane lands on the selected entry, not on
    // whichever entry happens to sit beside the pane's control.
    if (key == Qt::Key_Left) {
        QWidget* focused = window()->focusWidget();
        if (focused && pane_ && pane_->isAncestorOf(focused) &&
            qobject_cast<HomeIconBtn*>(FocusNav::nearest(this, focused, key))) {
            if (QWidget* start = startFocus()) start->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return ScreenBase::keyDown(key, e);
}

void HomeScreen::buildTexts() {
    const DeviceIdentity device = deviceIdentity();
    macLabel_->setText(QStringLiteral("Mac Address:  ") + device.macAddress);
    keyLabel_->setText(QStringLiteral("Device Key:  ") + device.deviceKey);
    for (int i = 0; i < items_.size(); ++i)
        items_[i]->setTitle(
            getText(QString::fromLatin1(homeMenuEntries[i].key), QString::fromLatin1(homeMenuEntries[i].title)));
}

void HomeScreen::applyLayoutSize() {
    const bool large = UiUtil::isFullScreen(this);
    menu_->setFixedSize(large ? 400 : 350, large ? 530 : 490);
    for (HomeIconBtn* item : items_)
        item->setLarge(large);
}

void HomeScreen::setPane(QWidget* screen) {
    if (pane_) {
        // Out of sight at once: it is deleted only when the event loop
        // comes round, and would show under the new pane meanwhile.
        paneLayout_->removeWidget(pane_);
        pane_->hide();
        pane_->deleteLater();
    }
    pane_ = screen;
    if (screen) paneLayout_->addWidget(screen);
}

void HomeScreen::markSelected() {
    for (int i = 0; i < items_.size(); ++i)
        items_[i]->setSelected(i == selectedIndex_);
}

void HomeScreen::pressMenu(int index) {
    if (index < 0 || index >= int(std::size(homeMenuEntries))) return;
    const HomeMenuEntry& entry = homeMenuEntries[index];
    if (!entry.overHome) {
        selectedIndex_ = index;
        markSelected();
        setPane(makeMenuScreen(entry.item, blocs_));
        return;
    }
    // One screen at a time: presses while it is open do nothing.
    if (!canNavigate_) return;
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    canNavigate_ = false;
    QPointer<HomeScreen> self(this);
    nav->push(makeMenuScreen(entry.item, blocs_), [self] {
        if (self) self->canNavigate_ = true;
    });
}
