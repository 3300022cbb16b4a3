#pragma once
// The season choice of the detail screen: a frameless 300 × 300 dialog
// listing the seasons as outlined 250 × 40 buttons, 15 apart. Choosing one
// (a click, or Enter on the current one) closes the dialog with its index.
// A virtual list: a series that declares 20 000 seasons opens at once.

#include <QStringList>
#include <QWidget>

class DialogVeil;
class VirtualListView;

class SeasonListDialog : public QWidget {
    Q_OBJECT
public:
    explicit SeasonListDialog(const QStringList& titles, QWidget* parent = nullptr);
    // Opens the dialog over context's window.
    static DialogVeil* open(QWidget* context, const QStringList& titles);

    VirtualListView* list() const { return list_; }

private:
    void choose(int row);

    VirtualListView* list_;
    bool chosen_ = false;
};
