#pragma once
// The episode strip laid over the bottom of the player: the current
// season's episodes in a horizontal list, driven by mouse or keyboard.
// Choosing an episode (Enter, a click) closes it with the episode's index;
// Escape or the close button close it with -1.

#include "blocs/app_blocs.h"

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class EpisodsBloc;
class PlayerEpisodItem;
class PlayerEpisodModel;
class VirtualListView;

class PlayerEpisodList : public QWidget {
    Q_OBJECT
public:
    PlayerEpisodList(EpisodsBloc* episods, std::function<void(int)> close,
                     QWidget* parent = nullptr);

    static constexpr int scrollMs = 300;
    // 260 in a window taller than 720, else 240.
    static int stripHeight(bool large) { return large ? 260 : 240; }

    void handleKeyboard(int key);
    // Highlights `index` when given and scrolls it into place.
    void episodeScrollMove(std::optional<int> index = std::nullopt);
    void selectEpisod(int row);

    int index() const { return index_; }
    int count() const;
    bool isLarge() const { return large_; }
    VirtualListView* view() const { return view_; }
    PlayerEpisodModel* model() const { return model_; }
    // The row the running (or last) scroll brings to the start.
    int scrollTarget() const { return scrollTarget_; }
    int firstVisibleRow() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void afterFirstLayout();
    void showState();
    void setIndex(int index);
    void scrollToRow(int row, const QEasingCurve& curve);
    void finish(int result);

    QPointer<EpisodsBloc> episods_;
    std::function<void(int)> close_;
    bool large_ = false;
    int index_ = -1;
    int scrollTarget_ = 0;
    bool laidOut_ = false;
    bool closed_ = false;
    VirtualListView* view_;
    PlayerEpisodModel* model_;
    PlayerEpisodItem* delegate_;
};
