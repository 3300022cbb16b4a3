#pragma once
// The settings panel in the home screen's content pane: ten tiles, each
// opening a dialog (parental PIN, hidden categories, language, clearing,
// subtitle size) or the account screen.

#include "blocs/app_blocs.h"
#include "records/contents_type.h"
#include "ui/screen_base.h"

#include <QList>

class DialogVeil;
class PlaylistRepository;
class SettingBtn;
class StorageRepository;
class UtilRepository;

// The repositories the settings use, besides the state machines.
struct SettingDeps {
    StorageRepository* storage = nullptr;
    UtilRepository* util = nullptr;
    PlaylistRepository* playlists = nullptr;
    static SettingDeps fromRegistry();
};

class SettingScreen : public ScreenBase {
    Q_OBJECT
public:
    SettingScreen(const AppBlocs& blocs, SettingDeps deps, QWidget* parent = nullptr);

    const QList<SettingBtn*>& tiles() const { return tiles_; }
    bool accountScreenAllowed() const { return accountAllowed_; }

    void onClick(int index);
    DialogVeil* changePassword();
    DialogVeil* lockCatgegories(ContentsType kind);
    void showAccountInfo();
    DialogVeil* selectLanguage();
    DialogVeil* clearData(ContentsType kind, const QString& title, const QString& question);
    DialogVeil* setSubtitle();
    // Rebuilds the tiles' captions in the language now in use.
    void retranslate();

    static constexpr int tileCount = 10;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildTiles();

    AppBlocs blocs_;
    SettingDeps deps_;
    QWidget* grid_;
    QList<SettingBtn*> tiles_;
    bool accountAllowed_ = true;
    bool largeBuilt_ = false;
};
