#pragma once
// The screen stack: every screen fills the navigator, only the top one is
// shown. Screens are owned by the navigator and deleted when removed.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // Puts a screen on top. onClosed runs once when it leaves the stack
    // (popped, or removed by replaceAll).
    void push(QWidget* screen, std::function<void()> onClosed = {});
    // Removes the top screen; the bottom screen is never popped.
    void pop();
    // Removes the given screen (and so closes it) when it is on the stack.
    void remove(QWidget* screen);
    // The screen becomes the only one.
    void replaceAll(QWidget* screen);

    QWidget* top() const;
    int depth() const { return int(stack_.size()); }
    QList<QWidget*> screens() const;

    // The navigator that holds w (searching w's parents).
    static Navigator* of(const QWidget* w);

Q_SIGNALS:
    void topChanged(QWidget* screen);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Entry {
        QPointer<QWidget> screen;
        std::function<void()> onClosed;
    };
    void showTop();
    void dispose(Entry e);

    QList<Entry> stack_;
};
