/*
 * Turns each catalogue event into a coroutine that copies the current state, changes the copy and
 * publishes it through emitState(). The plain methods wrap their arguments in an event and drop
 * the task, which goes on by itself after its first wait. A load carries a scope from the
 * repository, by which it learns that a newer load has replaced it. Marks such as liked or watched
 * are written into records that the copies of the state share, so their handlers name the change
 * themselves. Handlers that wait hold a QPointer to the bloc and test it before they publish
 * again.
 */
#include "content_bloc.h"

#include "core/app_values.h"
#include "core/drop_off_thread.h"
#include "core/language_text.h"
#include "core/service_registry.h"
#include "core/support_log.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "storage/box.h"
#include "storage/box_store.h"

#include <QCoroTimer>
#include <QPointer>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>

using namespace std::chrono_literals;

namespace {
void logError(const char* where, const std::exception& e) {
    std::printf("%s: %s\n", where, e.what());
    supportLog("error", QStringLiteral("%1: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
}

// Calls fn with the list of a kind among the three catalogue lists and returns
// its answer; false, without calling fn, for other kinds.
template <typename Fn>
bool withListOf(ContentsType kind, ContentList& movies, ContentList& series, ChannelList& channels,
                Fn fn) {
    // ContentList and ChannelList are different types, so fn must accept either; storeMark()
    // passes a generic lambda for that reason.
    switch (kind) {
    case ContentsType::movie:
        return fn(movies);
    case ContentsType::series:
        return fn(series);
    case ContentsType::channel:
        return fn(channels);
    default:
        return false;
    }
}

// What the user reads when a load was refused.
QString refusalText(LoadRefusal refusal) {
    switch (refusal) {
    case LoadRefusal::timedOut:
        return getText(QStringLiteral("load_timed_out"),
                       QStringLiteral("The playlist's server stopped answering"));
    case LoadRefusal::tooLarge:
        return getText(QStringLiteral("load_too_large"),
                       QStringLiteral("The playlist is too large to load"));
    case LoadRefusal::notPlaylist:
        return getText(
            QStringLiteral("load_not_playlist"),
            QStringLiteral("The playlist address plays a stream instead of listing channels"));
    // LoadRefusal::none ends here too and gives an empty text, so the caller tests for it first.
    default:
        return {};
    }
}

using BoxEdit = std::function<void(Box*)>;

// Each playlist's data box, opened by the same name rule as at selection,
// off the UI thread (a big box takes a while to read). A box that was not
// open before is closed again once edited. Throws when one cannot be opened.
QCoro::Task<void> forEachDataBox(StorageRepository& storage, QStringList ids, BoxEdit edit) {
    for (const QString& id : ids) {
        const QString name = StorageRepository::setBoxName(id);
        // Has to be read before the box is opened, since afterwards every box would count as open.
        // A box someone else had open must stay open, as they may still hold the pointer.
        const bool wasOpen = BoxStore::isBoxOpen(name);
        QString error;
        Box* box = co_await StorageRepository::openBoxOffThread(localDataPath, name, &error);
        // The playlists are handled one after another, so those before the failing one are already
        // edited and stay so; those after it are not touched.
        if (!box) throw std::runtime_error("cannot open the data box: " + error.toStdString());
        edit(box);
        if (!wasOpen) co_await storage.closeBoxOffThread(box);
    }
}

// Must name the same kinds as withListOf(). storeMark() uses it to tell a record missing from its
// list from a kind that has no list at all.
bool hasList(ContentsType kind) {
    return kind == ContentsType::movie || kind == ContentsType::series || kind == ContentsType::channel;
}

// Scans from the front and returns the first match, or null. The pointer is borrowed from the
// list's record and is valid only while something holds that record.
template <typename List> SharedItem* findById(const List& list, const QString& id) {
    for (const auto& item : list)
        if (item->id == id) return item.get();
    return nullptr;
}
} // namespace

ContentBloc::ContentBloc(QObject* parent)
    : ContentBloc(locator<PlayerRepository>(), locator<StorageRepository>(),
                  locator<ContentRepository>(), parent) {}

// The repositories are kept by reference and must outlive the bloc, as well as handlers that are
// still waiting when it is destroyed.
ContentBloc::ContentBloc(PlayerRepository& player, StorageRepository& storage,
                         ContentRepository& content, QObject* parent)
    : Bloc<ContentState>(ContentState{}, parent), player_(player), storage_(storage),
      content_(content) {}

// The handler runs at once up to its first wait, so the state is already LOADING, with empty
// lists, when this returns.
void ContentBloc::loadContents(const QString& m3uUrl) {
    add(LoadContents{m3uUrl});
}
void ContentBloc::clear() {
    add(ClearContents{});
}
void ContentBloc::selectChannel(bool isCategory, int index) {
    add(SelectChannel{isCategory, index});
}
void ContentBloc::updatePrograms(const ProgramList& programs) {
    add(UpdatePrograms{programs});
}
void ContentBloc::selectProgram(int index) {
    add(SelectProgram{index});
}
void ContentBloc::searchTitle(const QString& text) {
    add(SearchContentTitle{text});
}
void ContentBloc::clearSearch() {
    add(ClearContentSearch{});
}
void ContentBloc::liked(ContentsType contentType, const QString& id, bool liked) {
    add(LikedContent{contentType, id, liked});
}
void ContentBloc::watched(ContentsType contentType, const QString& id) {
    add(WatchedContent{contentType, id});
}
void ContentBloc::addToContinueMovies(const QString& id, double progress) {
    add(AddToContinueMovies{id, progress});
}
void ContentBloc::clearLocalContent(const QStringList& playlistIds, ContentsType contentType) {
    add(ClearLocalContent{playlistIds, contentType});
}

QCoro::Task<void> ContentBloc::add(LoadContents event) {
    QPointer<ContentBloc> self(this);
    // A newer load (another playlist selected) makes this one stale: it
    // then publishes nothing and its loaders store nothing.
    const LoadScopePtr scope = content_.beginLoad();
    // Freeing a large catalogue takes a while: a worker drops the last
    // references of the state being replaced, not the UI thread.
    auto old = std::make_shared<ContentState>(state());
    ContentState loading = state().copyWith(ContentProcessStatus::LOADING);
    loading.catalogue() = {};
    loading.searchTitle = QString();
    emitState(std::move(loading));
    // Handed over only after the publication: until then the bloc's own state still refers to the
    // old lists, and the last reference would be dropped here on the UI thread.
    dropOffThread(std::move(old));

    // The loaders never fail; an exception here would be a fault of ours, and
    // the screens still deserve a LOADED state.
    Catalogue catalogue;
    QStringList guideUrls;
    // Both are reset before the first wait, so that the previous playlist's guide and channels are
    // not kept in use while the new catalogue loads.
    content_.guides().current.reset();
    content_.usePanelChannels({}, nullptr);
    supportLog("load", event.m3uUrl.isEmpty() ? QStringLiteral("the panel's catalogue")
                                              : QStringLiteral("M3U playlist ") + event.m3uUrl);
    try {
        if (!event.m3uUrl.isEmpty()) {
            M3uCatalogue m3u = co_await content_.parseM3U(event.m3uUrl, scope);
            guideUrls = std::move(m3u.guideUrls);
            // The cast moves only the Catalogue part out of the result. The guide addresses are
            // taken separately because they are needed after the catalogue has been published.
            catalogue = std::move(static_cast<Catalogue&>(m3u));
        } else {
            catalogue.movieCategories = co_await content_.getCategories(ContentsType::movie, scope);
            catalogue.seriesCategories = co_await content_.getCategories(ContentsType::series, scope);
            catalogue.channelCategories = co_await content_.getCategories(ContentsType::channel, scope);
            catalogue.movies = co_await content_.getContents(ContentsType::movie, scope);
            catalogue.series = co_await content_.getContents(ContentsType::series, scope);
            catalogue.channels = co_await content_.getChannels(scope);
            // The bloc (and its repository) may be gone, or a newer load begun.
            if (self && content_.isCurrent(*scope)) content_.usePanelChannels(catalogue.channels, scope);
        }
    } catch (const std::exception& e) {
        // Whatever was filled before the exception is kept and published below: if the series
        // request throws, the categories and movies already read are still shown.
        logError("loading the catalogue failed", e);
    }
    // The bloc is tested first because content_ is reached through it. A stale load can leave
    // without a LOADED state, since the newer one publishes its own.
    if (!self || !content_.isCurrent(*scope)) co_return;
    // A refusal does not end the handler: the message goes out first, then LOADED is published
    // with the lists as they came, so no screen is left waiting.
    if (scope->refusal != LoadRefusal::none) {
        supportLog("error", QStringLiteral("catalogue refused: ") + refusalText(scope->refusal));
        Q_EMIT loadRefused(refusalText(scope->refusal));
    }
    supportLog("load", QStringLiteral("loaded %1 movies, %2 series, %3 channels")
                           .arg(catalogue.movies.size())
                           .arg(catalogue.series.size())
                           .arg(catalogue.channels.size()));
    // Copied before the catalogue is moved away. The copy holds the same channel records as the
    // published state, so a logo that loadGuide() sets on them shows there as well.
    ChannelList channels = catalogue.channels;
    ContentState loaded = state().copyWith(ContentProcessStatus::LOADED);
    loaded.catalogue() = std::move(catalogue);
    emitState(std::move(loaded));
    // Started without waiting, so the catalogue is usable while the guide is still being read. A
    // panel catalogue, or a playlist without channels, starts no guide load.
    if (!event.m3uUrl.isEmpty() && !channels.isEmpty()) (void)loadGuide(std::move(guideUrls), std::move(channels), scope);
}

QCoro::Task<void> ContentBloc::loadGuide(QStringList urls, ChannelList channels, LoadScopePtr scope) {
    QPointer<ContentBloc> self(this);
    // The check below captures this reference and not the bloc, because it may be asked after the
    // bloc is gone.
    ContentRepository& content = content_;
    try {
        std::function<bool()> wanted = [&content, scope] { return content.isCurrent(*scope); };
        QCoro::Task<MatchedGuidePtr> loading = content.guides().load(std::move(urls), channels, scope->box, wanted);
        MatchedGuidePtr guide = co_await loading;
        // Without a guide, or once a newer load has begun, the channels and the current guide are
        // left as they are.
        if (!self || !content.isCurrent(*scope) || !guide) co_return;
        // A channel the playlist gives no logo takes the guide's.
        for (const ChannelPtr& c : channels) {
            if (!c->icon.isEmpty()) continue;
            const auto link = guide->links.constFind(c->id);
            if (link == guide->links.constEnd()) continue;
            const QString& icon = guide->guide->channels[link->kept].icon;
            if (!icon.isEmpty()) c->icon = icon;
        }
        // The guide is moved only now because the loop above reads through it, and before the
        // signal so that screens asking again find it. The new logos were written into shared
        // records without a publication, so this signal is the only notice of them.
        content.guides().current = std::move(guide);
        Q_EMIT guideLoaded();
    } catch (const std::exception& e) {
        logError("loading the programme guide failed", e);
    }
}

void ContentBloc::emitState(ContentState s, ContentChanges inPlace) {
    // Compared before publishing, because the base class then replaces the current state and takes
    // s. A handler's inPlace flags are added since changesFrom() cannot see a change inside a
    // record.
    const ContentChanges what = s.changesFrom(state()) | inPlace;
    // A publication that changes only the status, such as SEARCH, stops here: observers get
    // stateChanged() but not changed(). A state equal to the current one gives neither signal,
    // even when inPlace is set.
    if (!Bloc<ContentState>::emitState(std::move(s)) || !what) return;
    Q_EMIT changed(what);
}

QCoro::Task<void> ContentBloc::add(ClearContents) {
    ContentState s = state().copyWith(ContentProcessStatus::INIT);
    s.catalogue() = {};
    emitState(std::move(s));
    // Nothing is waited for here; co_return makes the function a coroutine, so that this handler
    // returns a task like the others.
    co_return;
}

QCoro::Task<void> ContentBloc::add(SelectChannel event) {
    if (event.isCategory) {
        // Selecting the category already selected publishes nothing, not even a status, and leaves
        // the selected channel alone.
        if (event.index == state().selectedChannelCategoryIndex) co_return;
        ContentState s = state().copyWith(ContentProcessStatus::SELECTED_CATEGORY);
        s.selectedChannelCategoryIndex = event.index;
        // Reset in the same publication as the category. With category 2 and channel 5 selected,
        // choosing category 3 publishes 3 and -1, so no observer sees the old channel index paired
        // with the new category.
        s.selectedChannelIndex = -1;
        emitState(std::move(s));
    } else {
        if (event.index == state().selectedChannelIndex) co_return;
        ContentState s = state().copyWith(ContentProcessStatus::SELECTED_CONTENT);
        s.selectedChannelIndex = event.index;
        emitState(std::move(s));
    }
}

QCoro::Task<void> ContentBloc::add(UpdatePrograms event) {
    // The state's comparison ignores the programmes. Without this step, a second update in a row
    // would go from UPDATED_PROGRAMS to UPDATED_PROGRAMS, count as equal and be dropped along with
    // its list.
    emitState(state().copyWith(ContentProcessStatus::UPDATE_PROGRAMS));
    ContentState s = state().copyWith(ContentProcessStatus::UPDATED_PROGRAMS);
    s.programs = std::move(event.programs);
    s.selectedProgramIndex = -1;
    // The flag is passed explicitly because changesFrom() finds no difference when the same shared
    // list is set again, or when an empty list follows an empty one.
    emitState(std::move(s), ContentChange::Programs);
    co_return;
}

QCoro::Task<void> ContentBloc::add(SelectProgram event) {
    // The selected programme is not compared either, so this status in between lets a selection
    // through when the last one also ended in SELECTED_PROGRAM.
    emitState(state().copyWith(ContentProcessStatus::SELECT_PROGRAM));
    ContentState s = state().copyWith(ContentProcessStatus::SELECTED_PROGRAM);
    s.selectedProgramIndex = event.index;
    // Choosing the same programme twice, say index 4 and again 4, still reports ProgramSelection
    // because of the explicit flag.
    emitState(std::move(s), ContentChange::ProgramSelection);
    co_return;
}

QCoro::Task<void> ContentBloc::add(SearchContentTitle event) {
    QPointer<ContentBloc> self(this);
    emitState(state().copyWith(ContentProcessStatus::SEARCH));
    // Returns to the event loop, so observers can react to SEARCH before the new text is
    // published.
    co_await QCoro::sleepFor(10ms);
    if (!self) co_return;
    // Copied after the pause, not before it: a channel selected during those 10 ms would otherwise
    // be undone by this publication.
    ContentState s = state().copyWith(ContentProcessStatus::SEARCHED);
    s.searchTitle = event.searchTitle;
    emitState(std::move(s));
}

QCoro::Task<void> ContentBloc::add(ClearContentSearch) {
    QPointer<ContentBloc> self(this);
    emitState(state().copyWith(ContentProcessStatus::SEARCH));
    co_await QCoro::sleepFor(10ms);
    if (!self) co_return;
    ContentState s = state().copyWith(ContentProcessStatus::SEARCHED);
    s.searchTitle = QString();
    // Unlike a new search, clearing also drops the channel and category selection. If the text was
    // already empty and nothing was selected, only the status changes and changed() is not sent.
    s.selectedChannelIndex = -1;
    s.selectedChannelCategoryIndex = -1;
    emitState(std::move(s));
}

QCoro::Task<void> ContentBloc::storeMark(MarkStep step) {
    QPointer<ContentBloc> self(this);
    emitState(state().copyWith(step.storing));
    try {
        // Only an exception counts as a failure here; the bool the task returns is not looked at.
        // The step, with its functions and id, lives in this coroutine's frame and so stays valid
        // across the wait.
        co_await step.store();
    } catch (const std::exception& e) {
        logError(step.failure, e);
    }
    if (!self) co_return;
    // The state's lists are values: the copy holds the same records, whose
    // flag changes in place for every holder.
    ContentState s = state().copyWith(step.stored);
    const bool found = withListOf(step.kind, s.movies, s.series, s.channels, [&](auto& list) {
        SharedItem* item = findById(list, step.id);
        if (!item) return false;
        step.mark(*item);
        return true;
    });
    // A movie missing from the list ends here, and the state keeps the `storing` status. A watched
    // episode has no list but sets anyKind, so it goes on to publish WATCHED. A liked episode does
    // not set it and ends here too.
    if (!found && !(step.anyKind && !hasList(step.kind))) co_return;
    // The records changed in place, so the lists look the same to changesFrom() and the marks flag
    // has to be given. For a kind without a list the flag is empty, and only stateChanged() is
    // sent.
    emitState(std::move(s), ContentChangesOf::marks(step.kind));
}

QCoro::Task<void> ContentBloc::add(LikedContent event) {
    // The lambda captures this reference and a copy of the event, not the bloc. The repository is
    // told only the kind and the id; the liked value itself goes to the record through `mark`.
    PlayerRepository& player = player_;
    MarkStep step{.storing = ContentProcessStatus::LIKE,
                  .stored = ContentProcessStatus::LIKED,
                  .store = [&player, event] { return player.liked(event.contentType, event.id); },
                  .failure = "storing a favourite failed",
                  .kind = event.contentType,
                  .id = event.id,
                  .mark = [liked = event.liked](SharedItem& item) { item.liked = liked; }};
    co_await storeMark(std::move(step));
}

QCoro::Task<void> ContentBloc::add(WatchedContent event) {
    PlayerRepository& player = player_;
    MarkStep step{.storing = ContentProcessStatus::WATCH,
                  .stored = ContentProcessStatus::WATCHED,
                  .store = [&player, event] { return player.watched(event.contentType, event.id); },
                  .failure = "storing a watched item failed",
                  .kind = event.contentType,
                  .id = event.id,
                  .mark = [](SharedItem& item) { item.watched = true; },
                  .anyKind = true};
    co_await storeMark(std::move(step));
}

QCoro::Task<void> ContentBloc::add(AddToContinueMovies event) {
    PlayerRepository& player = player_;
    // Uses the same statuses as a watched item but leaves the watched flag alone: only the
    // progress is written.
    MarkStep step{.storing = ContentProcessStatus::WATCH,
                  .stored = ContentProcessStatus::WATCHED,
                  .store = [&player, event] {
                      return player.saveToContinueWatching(ContentsType::movie, event.id, event.progress);
                  },
                  .failure = "storing a resume position failed",
                  .kind = ContentsType::movie,
                  .id = event.id,
                  .mark = [progress = event.progress](SharedItem& item) {
                      // The cast holds because the kind above is fixed to movie, so the record
                      // found comes from the movie list.
                      static_cast<ContentModel&>(item).progress = progress;
                  }};
    co_await storeMark(std::move(step));
}

QCoro::Task<void> ContentBloc::add(ClearLocalContent event) {
    QPointer<ContentBloc> self(this);
    emitState(state().copyWith(ContentProcessStatus::CLEAR));
    try {
        const QStringList& ids = event.playlistIds;
        ContentState s = state().copyWith(ContentProcessStatus::CLEARED);
        if (event.contentType == ContentsType::movie) {
            const BoxEdit edit = [](Box* box) {
                box->put(QStringLiteral("watched-movies"), QString());
                box->put(QStringLiteral("continue-watch-movies"), QString());
            };
            // The boxes are edited before the records. If one cannot be opened, the exception
            // skips the rest of the branch: the marks on screen stay, and the status remains
            // CLEAR.
            co_await forEachDataBox(storage_, ids, edit);
            if (!self) co_return;
            // Copied again because a load may have replaced the lists during the wait; the marks
            // must be reset on the records shown now. The liked flag is not touched in this
            // branch.
            s = state().copyWith(ContentProcessStatus::CLEARED);
            for (const auto& m : s.movies) {
                m->watched = false;
                m->progress = 0.0;
            }
        } else if (event.contentType == ContentsType::series) {
            const BoxEdit edit = [](Box* box) {
                box->put(QStringLiteral("watched-series"), QString());
                box->put(QStringLiteral("watched-episods"), QString());
            };
            co_await forEachDataBox(storage_, ids, edit);
            if (!self) co_return;
            s = state().copyWith(ContentProcessStatus::CLEARED);
            for (const auto& m : s.series) {
                m->watched = false;
                m->progress = 0.0;
            }
        } else {
            // Any kind other than movie or series clears everything: the core data first, then the
            // whole content of each playlist's box, and below that the marks of all three lists.
            co_await storage_.clearCoreData();
            if (!self) co_return;
            const BoxEdit edit = [](Box* box) { box->clear(); };
            co_await forEachDataBox(storage_, ids, edit);
            if (!self) co_return;
            s = state().copyWith(ContentProcessStatus::CLEARED);
            for (const auto& c : s.channels) {
                c->watched = false;
                c->liked = false;
            }
            // Movies and series share a list type, so one loop over two pointers serves both
            // without copying the lists.
            for (const auto* list : {&s.movies, &s.series})
                for (const auto& m : *list) {
                    m->watched = false;
                    m->liked = false;
                    m->progress = 0.0;
                }
        }
        // The flags follow the branches above: movie reports MovieMarks alone, while channel
        // reports the marks of all three kinds, because its branch reset all of them.
        const bool oneKind = event.contentType == ContentsType::movie || event.contentType == ContentsType::series;
        emitState(std::move(s), oneKind ? ContentChangesOf::marks(event.contentType) : ContentChangesOf::allMarks());
    } catch (const std::exception& e) {
        logError("clearing local data failed", e);
    }
}
