#pragma once
// Runs a screen's update with what changed, only while the screen is shown.
// A hidden screen (another lies over it on the navigator) gathers the
// changes and runs once, with all of them, when it is shown again. An update
// asked for while one runs (its own work published a new state, say a new
// control bar marking its channel watched) runs right after it, not inside
// it. What changed is a set of flags of the state machine's own kind.

#include <QObject>
#include <functional>

class QWidget;

class ShownUpdates : public QObject {
    Q_OBJECT
public:
    using Update = std::function<void(unsigned what)>;
    // Lives as screen's child.
    ShownUpdates(QWidget* screen, Update update);

    // Something the screen shows changed: updates now if shown, else later.
    void changed(unsigned what);
    // Updates now, shown or not (a screen's own action, or its first build).
    void updateNow(unsigned what);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drain();

    QWidget* screen_;
    Update update_;
    unsigned pending_ = 0;
    bool running_ = false;
};
