#pragma once
// The body of the subtitle and audio-track pickers: one check row per track
// row, the chosen one checked (the current track's at first), and OK/Cancel.
// Clicking a row only chooses it; OK reports the chosen row, Cancel nothing.

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class CheckItem;
class QScrollArea;

class SetSubtitleWidget : public QWidget {
    Q_OBJECT
public:
    // OK closes the dialog holding the widget with the chosen row as its
    // result (-1 when none is chosen) and then runs confirm with it; Cancel
    // only closes the dialog.
    SetSubtitleWidget(const QStringList& captions, int currentIndex, std::function<void(int)> confirm = {},
                      QWidget* parent = nullptr);

    int chosenIndex() const { return chosen_; }
    void choose(int index);
    QList<CheckItem*> rows() const { return rows_; }
    QScrollArea* list() const { return list_; }
    // The row at the top of the list once its first scroll has run.
    int firstScrollTarget() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void afterFirstLayout();

    QList<CheckItem*> rows_;
    QScrollArea* list_;
    int chosen_;
    bool laidOut_ = false;
};
