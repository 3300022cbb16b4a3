#pragma once
// The position and the duration under the seek bar, redrawn once a second
// while on screen (never at the engine's position rate).

#include <QPointer>
#include <QTimer>
#include <QWidget>

class PlayerEngine;

class PlayerIndicator : public QWidget {
    Q_OBJECT
public:
    explicit PlayerIndicator(PlayerEngine* engine, QWidget* parent = nullptr);

    QString positionText() const;
    QString durationText() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    // Once a second while shown: the seek bar redraws on the same beat.
    void ticked();

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QPointer<PlayerEngine> engine_;
    QTimer tick_;
};
