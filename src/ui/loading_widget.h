/*
 * A widget that animates itself while it is shown, its look at each paint taken from a running
 * clock.
 */
#pragma once
// The loading spinner: twelve circles fading in turn, white at 38 %.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class LoadingWidget : public QWidget {
    Q_OBJECT
public:
    explicit LoadingWidget(int size = 80, QWidget* parent = nullptr);
    static constexpr int cycleMs = 1200;
    int spinnerSize() const { return size_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    // Side of the spinner, set as the widget's minimum; in a larger widget the circles keep this
    // size.
    int size_;
    QTimer tick_;
    QElapsedTimer clock_;
};
