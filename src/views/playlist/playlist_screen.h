#pragma once
// The device's playlists in the home screen's content pane: a grid of tiles
// (the selected one marked) ending with the add tile. A tile opens a small
// Connect / Delete dialog; the add tile opens the add-playlist form. After a
// connect or a delete the pane shows a loading picture for a fixed time. The
// keys stay on the same tile across the grid's rebuilds and come back to the
// selected playlist after the loading picture.

#include "blocs/app_blocs.h"
#include "ui/screen_base.h"

#include <QCoroTask>
#include <QList>

class PlaylistItem;
class QGridLayout;
class QScrollArea;
class QStackedLayout;

class PlaylistScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit PlaylistScreen(const AppBlocs& blocs, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    // The tiles in grid order, the add tile last.
    const QList<PlaylistItem*>& tiles() const { return tiles_; }
    QGridLayout* grid() const { return grid_; }
    int columns() const;

    // The choices of a playlist tile's dialog.
    enum Choice { Connect = 0, Delete = 1 };
    // A playlist tile was tapped: the Connect / Delete dialog for it.
    QCoro::Task<void> openPlaylist(int index);
    // The add tile was tapped: the add-playlist form in its dialog.
    void openAddForm();
    // After an add attempt: a playlist that is now the only one is selected.
    void afterAdd();

    // The fixed loading times after a connect and a delete.
    static constexpr int connectWaitMs = 8000;
    static constexpr int deleteWaitMs = 5000;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild();
    void setLoading(bool loading);
    // The keyboard focus to the tile at index (clamped), kept in view.
    void focusTile(int index);
    QCoro::Task<void> connectTo(QString id);
    QCoro::Task<void> deletePlaylist(QString id);

    AppBlocs blocs_;
    bool loading_ = false;
    bool largeBuilt_ = false;
    QStackedLayout* pages_;
    QScrollArea* scroll_;
    QWidget* gridHost_;
    QGridLayout* grid_;
    QList<PlaylistItem*> tiles_;
};
