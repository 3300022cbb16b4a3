#pragma once
// What every screen shares: toasts, the dark and light dialogs, the switch to
// the large layout, drag-to-scroll for lists, and the clock format. Each takes
// a widget of the calling screen as its context (the window is found from it).

#include <QDateTime>
#include <QMargins>
#include <QString>
#include <QWidget>
#include <optional>

class QAbstractScrollArea;

// A modal dialog: the veil over the whole window with the dialog's body in
// the middle. Closes on a click on the veil, on Escape, or when asked.
class DialogVeil : public QWidget {
    Q_OBJECT
public:
    DialogVeil(QWidget* window, QWidget* body);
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
    static constexpr int rejected = -1;
    // Closes the dialog that holds w; false when w is in no dialog.
    static bool closeFor(const QWidget* w);

Q_SIGNALS:
    void closed();
    void finished(int result);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void place();

    QWidget* body_;
    bool dismissed_ = false;
    int result_ = rejected;
};

// The floating short notice.
class Toast : public QWidget {
    Q_OBJECT
public:
    Toast(QWidget* window, const QString& text, int width, int bottomSpace);
    QString text() const { return text_; }
    static constexpr int durationMs = 1000;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
};

namespace UiUtil {

// Shows text in a rounded bar for one second, centred, `width` wide, with
// `bottomSpace` below it (just below the window's middle when none is
// given). A new toast replaces one still showing.
Toast* showToast(QWidget* context, const QString& text, std::optional<int> bottomSpace = std::nullopt,
                 int width = 300);

// The dark dialog: a #333333 box of width × height, a centred title over a
// white rule, the content inside contentPadding.
DialogVeil* showAlertDialog1(QWidget* content, QWidget* context, int height, const QString& title, int width,
                             QMargins contentPadding = QMargins(15, 30, 15, 20));

// The light dialog: a white box 400 wide with rounded corners, a dark title
// bar with a close button, the content below.
DialogVeil* showAlertDialog(QWidget* content, QWidget* context, int height, const QString& title);

// True when the window is taller than 720 logical pixels (the large layout).
bool isFullScreen(const QWidget* context);
bool isFullScreenHeight(int windowHeight);

// Lets the list be scrolled by dragging it with the mouse (a drag never
// counts as a click); wheel and scroll bars work as before.
void setScrollBehavior(QAbstractScrollArea* area);

// The clock format: "HH:mm a" when the stored "time-format" is "24-hour",
// else "hh:mm a".
class TimeFormat {
public:
    explicit TimeFormat(QString pattern) : pattern_(std::move(pattern)) {}
    QString pattern() const { return pattern_; }
    // The time in local time with the pattern, am/pm as "AM"/"PM".
    QString format(const QDateTime& t) const;

private:
    QString pattern_;
};
TimeFormat getTimeFormat();
TimeFormat timeFormatFor(const QString& storedTimeFormat);

} // namespace UiUtil
