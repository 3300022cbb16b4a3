#pragma once
// The episodes state machine: seasons and episodes of one series with the
// user's marks, selection of a season or an episode, and watching progress.

#include "blocs/bloc.h"
#include "blocs/episods/episods_event.h"
#include "blocs/episods/episods_state.h"

#include <QCoroTask>
#include <QPointer>

class PlayerRepository;
class StorageRepository;
class ContentBloc;

class EpisodsBloc : public Bloc<EpisodsState> {
    Q_OBJECT
public:
    explicit EpisodsBloc(QObject* parent = nullptr);
    EpisodsBloc(PlayerRepository& player, StorageRepository& storage, QObject* parent = nullptr);

    void loadEpisods(const ContentPtr& content, const boost::json::object& details);
    void selectEpisod(bool isCategory, int index);
    void watched(const QString& key);
    // The catalogue state machine that the first watched episode of a series
    // marks the series in (the app root's).
    void setContentBloc(ContentBloc* content);
    void addToContinueEpisods(const QString& key, double progress);
    void clear();

    QCoro::Task<void> add(LoadEpisods event);
    QCoro::Task<void> add(SelectEpisod event);
    QCoro::Task<void> add(WatchedEpisod event);
    QCoro::Task<void> add(AddToContinueEpisods event);
    QCoro::Task<void> add(ClearEpisods event);

    // The seasons (only those with episodes, in the order of "episodes") and
    // the episodes of an Xtream series' details. Throws on malformed details.
    struct Built {
        SeasonList seasons;
        EpisodList episods;
    };
    static Built buildEpisods(const ContentModel& series, const boost::json::object& details,
                              const StorageRepository& storage);

private:
    PlayerRepository& player_;
    StorageRepository& storage_;
    QPointer<ContentBloc> content_;
};
