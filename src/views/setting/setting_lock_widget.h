#pragma once
// The change-PIN form: current PIN, new PIN and its confirmation. OK checks
// them in a fixed order and reports the first problem in a toast with a red
// border on the fields concerned; a valid change is stored at once, told to
// the portal without waiting, and the dialog closes with a toast.

#include <QWidget>

class LockInputWidget;
class NormalBtn;
class PlaylistRepository;
class StorageRepository;
class UtilRepository;

class SettingLockWidget : public QWidget {
    Q_OBJECT
public:
    SettingLockWidget(UtilRepository& util, StorageRepository& storage, PlaylistRepository& playlists,
                      QWidget* parent = nullptr);

    LockInputWidget* currentInput() const { return current_; }
    LockInputWidget* newInput() const { return new_; }
    LockInputWidget* confirmInput() const { return confirm_; }
    // The message of the last check (shown as a toast too).
    QString lastMessage() const { return message_; }
    void changeLockCode();

private:
    UtilRepository& util_;
    StorageRepository& storage_;
    PlaylistRepository& playlists_;
    LockInputWidget* current_;
    LockInputWidget* new_;
    LockInputWidget* confirm_;
    QString message_;
};
