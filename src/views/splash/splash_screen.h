#pragma once
// The first screen: the stored device values and the loader while the device
// identity is established and the portal is asked for the playlists.

#include "blocs/app_blocs.h"
#include "ui/screen_base.h"

class QLabel;
class QMovie;
class StorageRepository;
class UtilRepository;

class SplashScreen : public ScreenBase {
    Q_OBJECT
public:
    // What the start-up exchange runs on (with the playlist state machine).
    struct Repositories {
        StorageRepository& storage;
        UtilRepository& util;
    };

    SplashScreen(const AppBlocs& blocs, Repositories repositories, QWidget* parent = nullptr);

    // Starts decoding the splash's background picture on a worker, for the
    // splash made a moment later (while the application starts).
    static void decodePictureAhead();

    QString macText() const;
    QString keyText() const;

protected:
    // The exchange starts once the splash is on screen.
    void afterFirstLayout() override;

private:
    AppBlocs blocs_;
    Repositories repositories_;
    QLabel* macLabel_;
    QLabel* keyLabel_;
    QMovie* loader_;
};
