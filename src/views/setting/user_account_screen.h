#pragma once
// What the user needs to manage the device's playlists on the portal's web
// site: the playlist page's address (opens in the browser), the MAC-style
// address and the device key, each with a copy button.

#include "ui/screen_base.h"

class CopyTextWidget;
class QAbstractButton;
class ThemeBloc;

class UserAccountScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit UserAccountScreen(ThemeBloc* theme, QWidget* parent = nullptr);

    // The portal's playlist page: the web site address followed by "mylist".
    static QString playlistPageUrl();
    QAbstractButton* siteLink() const { return site_; }
    CopyTextWidget* macCopy() const { return mac_; }
    CopyTextWidget* keyCopy() const { return key_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QAbstractButton* site_;
    CopyTextWidget* mac_;
    CopyTextWidget* key_;
};
