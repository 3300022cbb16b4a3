#pragma once
// One tile of the playlist grid: a playlist's title (with a green play mark
// when it is the selected one), or the "Add Playlist" tile when it holds no
// playlist. The logo overlaps the top left corner and grows while the tile is
// highlighted (hovered or focused).

#include "records/play_list_model.h"
#include "ui/hover_button.h"

#include <optional>

class PlaylistItem : public HoverButton {
    Q_OBJECT
public:
    PlaylistItem(std::optional<PlayListModel> playlist, bool selected, bool large, std::function<void()> action,
                 QWidget* parent = nullptr);

    const std::optional<PlayListModel>& playlist() const { return playlist_; }
    bool isSelected() const { return selected_; }
    bool isAddTile() const { return !playlist_; }
    bool highlighted() const;
    // The inner box's fill: black at 54 %, 87 % while highlighted.
    QColor fill() const;
    static constexpr int outerHeight = 110;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<PlayListModel> playlist_;
    bool selected_;
    bool large_;
};
