#pragma once
// The first screen: the stored device values and the loader while the device
// identity is established and the portal is asked for the playlists.

#include <QWidget>

class QLabel;
class QMovie;

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    QString macText() const;
    QString keyText() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void startExchange();

    QLabel* macLabel_;
    QLabel* keyLabel_;
    QMovie* loader_;
    bool started_ = false;
};
