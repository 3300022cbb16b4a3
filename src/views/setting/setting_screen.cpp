/*
 * Lays out the settings tiles in a grid and runs the action behind each one. A tile passes its
 * index to onClick, which opens a dialog over this screen or pushes the account screen. The tiles
 * are built for either a large or a small layout and are replaced when the window changes between
 * the two. Choosing a language comes back through retranslate, which renews the captions in place.
 */
#include "views/setting/setting_screen.h"

#include "blocs/content/content_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "core/language_text.h"
#include "core/service_registry.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/filled_box.h"
#include "ui/labels.h"
#include "ui/navigator.h"
#include "ui/ui_util.h"
#include "views/setting/lock_category_list.h"
#include "views/setting/setting_btn.h"
#include "views/setting/setting_language_widget.h"
#include "views/setting/setting_lock_widget.h"
#include "views/setting/setting_subtitle_widget.h"
#include "views/setting/user_account_screen.h"
#include "widgets/normal_btn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// The key looks up the translated caption and the second text is the fallback. Both are read as
// Latin-1, so the table should hold plain ASCII.
struct Tile {
    const char* key;
    const char* caption;
    const char* icon;
};

// The tiles in grid order; onClick() runs the action of the same index.
constexpr Tile tileTable[SettingScreen::tileCount] = {
    {"parent_control", "Parent control", "lock_open"},
    {"hide_live_category", "Hide Live Categories", "visibility_off"},
    {"hide_vod_category", "Hide Vod Categories", "visibility_off"},
    {"hide_series_category", "Hide Series Categories", "visibility_off"},
    {"user_account", "User Account", "person_outline"},
    {"change_language", "Change Language", "language"},
    {"clear_cache", "Clear Cache", "delete_outline"},
    {"clear_history_movies", "Clear History Movies", "delete_outline"},
    {"clear_history_series", "Clear History Series", "delete_outline"},
    {"subtitle_settings", "Subtitle Settings", "closed_caption"},
};

QString text(const char* key, const char* fallback) {
    return getText(QString::fromLatin1(key), QString::fromLatin1(fallback));
}

// The two buttons under a dialog's content: Cancel and the dialog's own.
NormalBtn* dialogButton(const QString& title, std::function<void()> action) {
    // The designated initialisers must stay in the order in which the button's properties are
    // declared, or this does not compile.
    return new NormalBtn({.title = title,
                          .width = 130,
                          .height = 40,
                          .radius = 4,
                          .color = AppColors::buttonGrey,
                          .borderColor = Qt::white,
                          .action = std::move(action)});
}
} // namespace

// The struct holds plain pointers to objects owned by the registry, so they must outlive each
// screen that uses them.
SettingDeps SettingDeps::fromRegistry() {
    auto& r = ServiceRegistry::instance();
    return {&r.get<StorageRepository>(), &r.get<UtilRepository>(), &r.get<PlaylistRepository>()};
}

// The tiles come last because buildTiles needs grid_ and its layout to exist.
SettingScreen::SettingScreen(const AppBlocs& blocs, SettingDeps deps, QWidget* parent)
    : ScreenBase(parent), blocs_(blocs), deps_(deps) {
    setObjectName(QStringLiteral("settingScreen"));
    auto* outer = new FilledBox(AppColors::black(0.26));
    auto* outerCol = new QVBoxLayout(outer);
    outerCol->setContentsMargins(40, 40, 40, 40);
    auto* inner = new FilledBox(Qt::transparent, 12);
    grid_ = inner;
    // Passing the widget to the constructor installs the layout on it; buildTiles fetches it again
    // through grid_->layout().
    new QGridLayout(inner);
    outerCol->addWidget(inner);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 40, 20, 20);
    root->addWidget(outer);
    buildTiles();
}

// Runs once from the constructor and again on each change of layout size. Circle size and caption
// font are given to a tile when it is created, so a new size means new tiles.
void SettingScreen::buildTiles() {
    for (SettingBtn* t : std::as_const(tiles_)) {
        grid_->layout()->removeWidget(t);
        // Hidden at once because deleteLater leaves the old tile alive until control returns to
        // the event loop. The delay also lets a tile finish a click it is still handling.
        t->hide();
        t->deleteLater();
    }
    tiles_.clear();
    // Remembered so that resizeEvent can tell when the tiles no longer suit the window.
    largeBuilt_ = UiUtil::isFullScreen(this);
    auto* layout = static_cast<QGridLayout*>(grid_->layout());
    layout->setContentsMargins(0, 0, 0, 0);
    // Rows closer in the small layout: three tiles with two-line captions
    // must fit the panel of a 1280 × 720 window without cutting the second line.
    layout->setHorizontalSpacing(20);
    layout->setVerticalSpacing(largeBuilt_ ? 20 : 8);
    const QFont caption = AppFonts::withSize(AppFonts::bodyLarge(), largeBuilt_ ? 17 : 15);
    QPointer<SettingScreen> self(this);
    for (int i = 0; i < tileCount; ++i) {
        auto* tile = new SettingBtn(text(tileTable[i].key, tileTable[i].caption),
                                    QString::fromLatin1(tileTable[i].icon), caption, largeBuilt_, [self, i] {
                                        if (self) self->onClick(i);
                                    });
        // Keeps the grid from squeezing a tile below the height it asks for.
        tile->setMinimumHeight(tile->sizeHint().height());
        tiles_.append(tile);
        // Four tiles to a row: index 6 lands in row 1, column 2. Ten tiles fill rows 0 and 1 and
        // put two in row 2.
        layout->addWidget(tile, i / 4, i % 4);
    }
    for (int c = 0; c < 4; ++c)
        layout->setColumnStretch(c, 1);
    // Row 3 holds no tile. It takes the spare height and so keeps the tile rows at the top.
    layout->setRowStretch(3, 1);
}

// tiles_ is filled in table order, so the same index finds a tile's key. The tiles themselves
// stay, and with them the keyboard focus.
void SettingScreen::retranslate() {
    for (int i = 0; i < tiles_.size(); ++i)
        tiles_[i]->setCaption(text(tileTable[i].key, tileTable[i].caption));
}

// Rebuilds only when full screen is entered or left; other size changes are left to the layout.
void SettingScreen::resizeEvent(QResizeEvent* e) {
    ScreenBase::resizeEvent(e);
    if (UiUtil::isFullScreen(this) != largeBuilt_) buildTiles();
}

// The case numbers are positions in tileTable, so moving, adding or removing an entry there means
// changing them here too. An index outside the table does nothing.
void SettingScreen::onClick(int index) {
    const QString clearTitle = text("clear_watch_lists", "Clear Watch Lists");
    const QString clearQuestion = QStringLiteral("Are you sure to remvoe all watch lists?");
    switch (index) {
    case 0: changePassword(); break;
    case 1: lockCatgegories(ContentsType::channel); break;
    case 2: lockCatgegories(ContentsType::movie); break;
    case 3: lockCatgegories(ContentsType::series); break;
    case 4: showAccountInfo(); break;
    case 5: selectLanguage(); break;
    case 6:
        clearData(ContentsType::none, text("clear_cache", "Clear Cache"),
                  QStringLiteral("Are you sure to clear cache?"));
        break;
    case 7: clearData(ContentsType::movie, clearTitle, clearQuestion); break;
    case 8: clearData(ContentsType::series, clearTitle, clearQuestion); break;
    case 9: setSubtitle(); break;
    default: break;
    }
}

DialogVeil* SettingScreen::changePassword() {
    return UiUtil::showAlertDialog1(new SettingLockWidget(*deps_.util, *deps_.storage, *deps_.playlists), this, 330,
                                    text("parent_control", "Parent control"), 550);
}

// Each kind other than channel and movie gets the series title; onClick passes only channel, movie
// and series.
DialogVeil* SettingScreen::lockCatgegories(ContentsType kind) {
    QString title;
    if (kind == ContentsType::channel)
        title = text("select_lock_channel_category", "Selct TV Categories you want to hide");
    else if (kind == ContentsType::movie)
        title = text("select_lock_movie_category", "Selct Movie Categories you want to hide");
    else
        title = text("select_lock_series_category", "Selct Series Categories you want to hide");
    return UiUtil::showAlertDialog1(new LockCategoryList(*blocs_.content, *deps_.storage, kind), this, 500, title, 600);
}

void SettingScreen::showAccountInfo() {
    // While an account screen is open, further clicks are ignored, so a quick second click does
    // not push another one.
    if (!accountAllowed_) return;
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    // Cleared only once a navigator has been found. Doing it earlier would leave the tile dead
    // after a failed lookup, since only the callback given to push sets it again.
    accountAllowed_ = false;
    QPointer<SettingScreen> self(this);
    nav->push(new UserAccountScreen(blocs_.theme), [self] {
        if (self) self->accountAllowed_ = true;
    });
}

// Returns null after a toast when there is nothing to choose from, so callers must be ready for no
// dialog.
DialogVeil* SettingScreen::selectLanguage() {
    // An unreadable list counts as none, like an empty one.
    const QList<LanguageRecord> languages =
        SettingLanguageWidget::parse(deps_.storage->getCoreData(QStringLiteral("languages")));
    if (languages.isEmpty()) {
        UiUtil::showToast(this, QStringLiteral("No exist languages"));
        return nullptr;
    }
    QPointer<SettingScreen> self(this);
    // The action runs after the dialog has closed and the language has been selected, so
    // retranslate already reads the new texts. The pointer check covers a screen that is gone by
    // then.
    auto* list = new SettingLanguageWidget(languages, *blocs_.localization, [self] {
        if (self) self->retranslate();
    });
    // Thin padding: the height leaves 50 per language, and a 40-high row
    // must fit whole even when there is only one.
    DialogVeil* veil =
        UiUtil::showAlertDialog1(list, this, SettingLanguageWidget::dialogHeight(int(languages.size())),
                                 text("change_language", "Change Language"), 400, QMargins(20, 4, 20, 4));
    // The keys start on the language in use. The list is not empty here, so there is at least a
    // first row to start on.
    if (veil) veil->setStartFocus(list->currentRow());
    return veil;
}

// Asks before clearing. The three clearing tiles share this dialog and differ only in kind, title
// and question.
DialogVeil* SettingScreen::clearData(ContentsType kind, const QString& title, const QString& question) {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* q = makeLabel(question, AppFonts::bodyLarge(), Qt::white, Qt::AlignCenter);
    q->setWordWrap(true);
    col->addWidget(q);
    col->addSpacing(30);
    auto* row = new QHBoxLayout;
    row->setSpacing(30);
    row->addStretch(1);
    // The button sits inside body, so body still exists whenever the button can be clicked.
    row->addWidget(dialogButton(text("cancel", "Cancel"), [body] { DialogVeil::closeFor(body); }));
    QPointer<SettingScreen> self(this);
    row->addWidget(dialogButton(text("clear", "Clear"), [self, body, kind] {
        // The playlist ids are read at the click, not when the dialog opens, so the clearing
        // covers the playlists known at that moment. Without the screen nothing is cleared, but
        // the dialog still closes.
        if (self) self->blocs_.content->clearLocalContent(self->blocs_.playList->state().playlistIds(), kind);
        DialogVeil::closeFor(body);
    }));
    row->addStretch(1);
    col->addLayout(row);
    col->addStretch(1);
    return UiUtil::showAlertDialog1(body, this, 200, title, 400);
}

DialogVeil* SettingScreen::setSubtitle() {
    return UiUtil::showAlertDialog1(new SettingSubtitleWidget(*deps_.util, *deps_.storage), this, 170,
                                    text("subtitle_setting", "Subtile Setting"), 500);
}
