#pragma once
// The catalogue state machine: one per app, observed by every catalogue
// screen. Each operation sends an event whose handler runs at once and may
// wait (repositories, a 10 ms pause); handlers interleave at their waits and
// every publication is built from the state current at that moment.

#include "blocs/bloc.h"
#include "blocs/content/content_event.h"
#include "blocs/content/content_state.h"
#include "repositories/content_repository.h"

#include <QCoroTask>

class PlayerRepository;
class StorageRepository;
class ContentRepository;
class UiGuard;

class ContentBloc : public Bloc<ContentState> {
    Q_OBJECT
public:
    // Uses the registry's repositories.
    explicit ContentBloc(QObject* parent = nullptr);
    ContentBloc(PlayerRepository& player, StorageRepository& storage, ContentRepository& content,
                QObject* parent = nullptr);

    void loadContents(const QString& m3uUrl = QString());
    void clear();
    void selectChannel(bool isCategory, int index);
    void updatePrograms(const ProgramList& programs);
    void selectProgram(int index);
    void searchTitle(const QString& text);
    void clearSearch();
    void liked(ContentsType contentType, const QString& id, bool liked);
    void watched(ContentsType contentType, const QString& id);
    void addToContinueMovies(const QString& id, double progress);
    void clearLocalContent(UiGuard context, ContentsType contentType);

    // The handlers' tasks, for callers (tests, the command line) that wait.
    QCoro::Task<void> add(LoadContents event);
    QCoro::Task<void> add(ClearContents event);
    QCoro::Task<void> add(SelectChannel event);
    QCoro::Task<void> add(UpdatePrograms event);
    QCoro::Task<void> add(SelectProgram event);
    QCoro::Task<void> add(SearchContentTitle event);
    QCoro::Task<void> add(ClearContentSearch event);
    QCoro::Task<void> add(LikedContent event);
    QCoro::Task<void> add(WatchedContent event);
    QCoro::Task<void> add(AddToContinueMovies event);
    QCoro::Task<void> add(ClearLocalContent event);

Q_SIGNALS:
    // A load ended without a list because the answer was refused (too
    // large, not a playlist, no answer in time): a text for the user.
    void loadRefused(const QString& message);
    // The programme guide of the M3U playlist arrived (or changed): screens
    // that show a channel's guide ask again.
    void guideLoaded();

private:
    // Reads the M3U playlist's guide after its catalogue is shown.
    QCoro::Task<void> loadGuide(QStringList urls, ChannelList channels, LoadScopePtr scope);

    PlayerRepository& player_;
    StorageRepository& storage_;
    ContentRepository& content_;
};
