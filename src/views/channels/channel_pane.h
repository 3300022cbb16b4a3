#pragma once
// The right-hand pane of the live TV screen for the chosen channel: the live
// preview on top, then Catch Up, the channel's title, its next programmes and
// the favourite button. Empty until a channel is chosen.

#include "records/channel_model.h"

#include <QWidget>

class GuideStrip;
class NormalBtn;
class QLabel;
class QStackedLayout;
class QVBoxLayout;

class ChannelPane : public QWidget {
    Q_OBJECT
public:
    explicit ChannelPane(QWidget* parent = nullptr);

    // No channel chosen: the pane is empty.
    void showNone();
    // The chosen channel's title and favourite caption.
    void showChannel(const ChannelModel& channel);

    // Where the preview player goes.
    QVBoxLayout* previewSlot() const { return previewSlot_; }
    GuideStrip* guideStrip() const { return guide_; }
    NormalBtn* catchUpButton() const { return catchUpBtn_; }
    NormalBtn* favoriteButton() const { return favoriteBtn_; }

Q_SIGNALS:
    void catchUpClicked();
    void favoriteClicked();

private:
    QStackedLayout* stack_;
    QVBoxLayout* previewSlot_;
    QLabel* title_;
    GuideStrip* guide_;
    NormalBtn* catchUpBtn_;
    NormalBtn* favoriteBtn_;
};
