#pragma once
// A modal dialog inside the window: a dark veil over the whole window with
// the dialog's body in the middle. While it is open it holds the keyboard:
// Tab and the arrow keys move only between its own controls, and no key
// (Return, Space, a screen's shortcut) reaches what lies underneath. It
// closes on a click on the veil, on Escape or Backspace (Back on a remote,
// when no text field takes it), when its body finishes it, or when the widget
// it was opened for goes away; focus then returns to where it was. The
// control that has the focus is kept in view inside scrolling lists.

#include <QPointer>
#include <QWidget>

class DialogVeil : public QWidget {
    Q_OBJECT
public:
    // owner: the widget (usually the screen) the dialog belongs to; the
    // dialog closes, rejected, once the owner is destroyed.
    DialogVeil(QWidget* window, QWidget* body, QWidget* owner = nullptr);
    // A dialog destroyed with its window still answers (rejected), so that
    // nobody awaits it for ever.
    ~DialogVeil() override;

    QWidget* body() const { return body_; }
    // Closes the dialog (once) and deletes it; the result stays as set
    // (rejected unless finish() set another).
    void dismiss();
    // Closes the dialog with the user's choice (>= 0 by convention).
    void finish(int result);
    int result() const { return result_; }
    // True once the dialog has closed (finished() has been emitted).
    bool isClosed() const { return dismissed_; }
    static constexpr int rejected = -1;
    // Closes the dialog that holds w; false when w is in no dialog.
    static bool closeFor(const QWidget* w);
    // The dialog open on top in w's window, or null.
    static DialogVeil* topIn(const QWidget* w);
    // Where the focus starts (and comes back to when something underneath
    // takes it): the current choice of a list, say. The first control when
    // none is given or it went away.
    void setStartFocus(QWidget* w);

Q_SIGNALS:
    void closed();
    void finished(int result);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void place();
    // The dialog's own controls that take keyboard focus, in focus order.
    QList<QWidget*> focusables() const;
    void focusFirst();
    // An arrow key: the focus to neighbour(), or to the first control.
    void moveFocus(int key);
    // The nearest control from `from` in the direction of an arrow key; at
    // the end of a column or row, the control at its other end; else null.
    QWidget* neighbour(QWidget* from, int key) const;
    void keepFocusInside(QWidget* now);
    // Scrolls every scroll area around w so that w shows whole.
    void keepInView(QWidget* w);

    QWidget* body_;
    QPointer<QWidget> returnFocus_;
    QPointer<QWidget> owner_;
    QPointer<QWidget> startFocus_;
    bool dismissed_ = false;
    int result_ = rejected;
};
