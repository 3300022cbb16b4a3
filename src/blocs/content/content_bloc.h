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
#include <functional>

class PlayerRepository;
class StorageRepository;
class ContentRepository;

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
    void clearLocalContent(const QStringList& playlistIds, ContentsType contentType);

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
    // Right after stateChanged(), when the publication changed more than
    // the status: what it changed. Screens take what they show from here.
    void changed(ContentChanges what);

protected:
    // Publishes s unless it equals the current state; changed() follows
    // with what differs from the current state and inPlace, the marks a
    // handler changed in place on records the lists share.
    void emitState(ContentState s, ContentChanges inPlace = {});

private:
    // The shape of the handlers that store a mark and then set it on the
    // record: publish `storing`; wait for the repository (a failure is
    // logged, and the handler goes on); then publish `stored` with `mark`
    // applied to the record of `kind` whose id is `id`. Without such a
    // record nothing more is published, except that a kind with no list
    // (an episode, a programme) publishes `stored` when anyKind is set.
    struct MarkStep {
        ContentProcessStatus storing;
        ContentProcessStatus stored;
        std::function<QCoro::Task<bool>()> store;
        const char* failure;
        ContentsType kind;
        QString id;
        std::function<void(SharedItem&)> mark;
        bool anyKind = false;
    };
    QCoro::Task<void> storeMark(MarkStep step);

    // Reads the M3U playlist's guide after its catalogue is shown.
    QCoro::Task<void> loadGuide(QStringList urls, ChannelList channels, LoadScopePtr scope);

    PlayerRepository& player_;
    StorageRepository& storage_;
    ContentRepository& content_;
};
