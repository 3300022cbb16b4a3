#pragma once
// The season choice of the detail screen: a frameless 300 × 300 dialog
// listing the seasons as outlined 250 × 40 buttons, 15 apart. It opens on
// the season shown (current, in view). Choosing one (a click, or Enter on
// the current one) closes the dialog with its index.
// A virtual list: a series that declares 20 000 seasons opens at once.

#include <QStringList>
#include <QWidget>

class DialogVeil;
class VirtualListView;

class SeasonListDialog : public QWidget {
    Q_OBJECT
public:
    // current: the row the keys start on (the first when out of range).
    explicit SeasonListDialog(const QStringList& titles, int current = 0, QWidget* parent = nullptr);
    // Opens the dialog over context's window.
    static DialogVeil* open(QWidget* context, const QStringList& titles, int current = 0);

    VirtualListView* list() const { return list_; }

private:
    void choose(int row);

    VirtualListView* list_;
    bool chosen_ = false;
};
