#pragma once
// The home screen's first pane: the channels, movies or series of the loaded
// catalogue in the order they were added to the panel, the 40 earliest, with
// three buttons to choose the kind. A tile opens the channel in the live TV
// screen, or the movie or series in its detail screen, behind the parental
// PIN when its category or its title is adult.

#include "records/contents_type.h"
#include "ui/indexed_list_model.h"
#include "ui/screen_base.h"
#include "views/channels/channel_filter.h"
#include "views/common/content_deps.h"

#include <QCoroTask>
#include <functional>
#include <optional>

class ContentModel;
class LatestChannelItem;
class LatestContentItem;
class NormalBtn;
class LoadingPages;
class ShownUpdates;
class VirtualGridView;

class LatestScreen : public ScreenBase {
    Q_OBJECT
public:
    // openChannels makes the live TV screen to open over the home screen
    // once a channel tile has chosen its category and channel.
    LatestScreen(ContentDeps deps, std::function<QWidget*()> openChannels, QWidget* parent = nullptr);

    ContentsType chosenKind() const { return kind_; }
    int hoveredTile() const { return hovered_; }
    bool isLoading() const;
    const QList<NormalBtn*>& kindButtons() const { return buttons_; }
    VirtualGridView* gridView() const { return grid_; }
    int columns() const;
    // The tiles shown, in order (channels or contents by the chosen kind).
    int tileCount() const;
    QString tileTitle(int position) const;

    // A kind button: shows that kind's tiles from the top.
    void chooseKind(ContentsType kind);
    void setHoveredTile(int position);
    // A tap on the tile at position.
    void openTile(int position);

    static constexpr int shownCount = 40;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild();
    void layoutGrid();
    QCoro::Task<void> openChannel(std::shared_ptr<ChannelModel> channel);
    std::optional<ChannelFilter::Place> channelPlace(const std::shared_ptr<ChannelModel>& channel) const;
    void openContent(ContentsType kind, std::shared_ptr<ContentModel> item);

    ContentDeps deps_;
    std::function<QWidget*()> openChannels_;
    ContentsType kind_ = ContentsType::none;
    int hovered_ = -1;
    bool mayOpen_ = true;
    QList<NormalBtn*> buttons_;
    ShownUpdates* updates_ = nullptr;
    LoadingPages* pages_;
    int gridPage_ = 0;
    VirtualGridView* grid_;
    IndexedListModel<ChannelModel>* channelModel_;
    IndexedListModel<ContentModel>* contentModel_;
    LatestChannelItem* channelItem_;
    LatestContentItem* contentItem_;
    bool largeLaidOut_ = false;
};
