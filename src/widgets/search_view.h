#pragma once
// The search box of the catalogue screens. It filters nothing itself: every
// edit of its text is told by searchEdited (the screen sends it on as the
// search text), and the screens filter by the state's text.
//
// By the keys: Down and Enter leave the box for what lies below it (the
// results), Up for what lies above; Escape empties a box with text (an edit
// like any other) and, empty, goes on to the screen (Back).

#include "records/contents_type.h"

#include <QWidget>

class QLineEdit;

class SearchView : public QWidget {
    Q_OBJECT
public:
    explicit SearchView(ContentsType kind, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit_; }
    ContentsType kind() const { return kind_; }
    // Puts back a search typed earlier; it is not told again.
    void setEarlierText(const QString& text);

Q_SIGNALS:
    // Typing, deleting and pasting.
    void searchEdited(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Hands the key to the screen around the box, as if the box had not used it.
    void passOn(int key);
    // Moves the focus from the box to the nearest control that way; false
    // when there is none.
    bool leave(int key);

    ContentsType kind_;
    QLineEdit* edit_;
};
