#pragma once
// The detail screen's row of episode buttons between a back and a forward
// arrow. The arrows page by four episodes; scrolling by hand moves the page
// whenever the last visible button ends a page of four.

#include "records/episod_model.h"

#include <QWidget>
#include <functional>

class EpisodStripModel;
class QAbstractButton;
class VirtualListView;

class EpisodStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageSize = 4;

    explicit EpisodStrip(QWidget* parent = nullptr);

    EpisodStripModel* model() const { return model_; }
    VirtualListView* view() const { return view_; }
    QAbstractButton* backArrow() const { return back_; }
    QAbstractButton* forwardArrow() const { return forward_; }
    int page() const { return page_; }

    // The arrows: a page forward (when one is left) or back (above page 0),
    // then the strip moves over 400 ms so the page's first episode leads.
    void skipEpisods(bool forward);
    // Back to the first episode (a new season), animated over durationMs.
    void scrollToStart(int durationMs);
    // The position the strip scrolls to for episode i (clamped by the bar).
    int offsetOf(int episod) const;

Q_SIGNALS:
    // An episode button was clicked: its index in the strip (the model's row).
    void episodClicked(int index);

private:
    void trackPage();

    EpisodStripModel* model_;
    VirtualListView* view_;
    QAbstractButton* back_;
    QAbstractButton* forward_;
    int page_ = 0;
};
