#pragma once
// The search box of the catalogue screens. It filters nothing itself: every
// edit of its text is told by searchEdited (the screen sends it on as the
// search text), and the screens filter by the state's text.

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

private:
    ContentsType kind_;
    QLineEdit* edit_;
};
