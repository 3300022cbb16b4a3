#pragma once
// The search box of the catalogue screens. It filters nothing itself: every
// change of its text goes to the content state machine as the search text,
// and the screens filter by the state's text.

#include "records/contents_type.h"

#include <QWidget>

class ContentBloc;
class QLineEdit;

class SearchView : public QWidget {
    Q_OBJECT
public:
    SearchView(ContentBloc& content, ContentsType kind, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit_; }
    ContentsType kind() const { return kind_; }

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    ContentBloc& content_;
    ContentsType kind_;
    QLineEdit* edit_;
    bool shownOnce_ = false;
};
