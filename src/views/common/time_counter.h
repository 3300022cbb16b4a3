#pragma once
// The clock of the player's top bar: the local time in the user's time
// format, redrawn once a second while it is on screen.

#include <QTimer>
#include <QWidget>

class TimeCounter : public QWidget {
    Q_OBJECT
public:
    explicit TimeCounter(QWidget* parent = nullptr);
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QString pattern_;
    QTimer tick_;
};
