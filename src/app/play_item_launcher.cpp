/*
 * Parses a play request and starts a detached coroutine that waits for the catalogue and the home
 * screen, then pushes a player screen onto the navigator. A movie is taken straight from the
 * content state; an episode first needs its series loaded into the episodes state machine and
 * selected there. The app root may be destroyed during a wait, so it is held by a QPointer.
 * Requests that cannot be met are printed to stdout.
 */
#include "play_item_launcher.h"

#include "blocs/app_blocs.h"
#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "core/service_registry.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "ui/navigator.h"
#include "views/app/app_root.h"
#include "views/home/home_screen.h"
#include "views/player/player_screen_factory.h"

#include <QCoroTask>
#include <QPointer>
#include <cstdio>
#include <qcoro/qcorosignal.h>

namespace {
struct Choice {
    bool episode = false;
    int index = 0;
};

// For example "episode:3" gives {true, 3} and "movie" gives {false, 0}, while "movie:", "movie:-1"
// and "movie:1:2" are refused.
std::optional<Choice> parse(const QString& what) {
    const QStringList parts = what.split(QLatin1Char(':'));
    if (parts.isEmpty() || parts.size() > 2) return std::nullopt;
    Choice c;
    if (parts[0] == QLatin1String("episode"))
        c.episode = true;
    else if (parts[0] != QLatin1String("movie"))
        return std::nullopt;
    if (parts.size() == 2) {
        bool ok = false;
        c.index = parts[1].toInt(&ok);
        if (!ok || c.index < 0) return std::nullopt;
    }
    return c;
}

void report(const char* text) {
    std::printf("--play-item: %s\n", text);
    std::fflush(stdout);
}

QCoro::Task<void> run(QPointer<AppRoot> root, Choice choice) {
    // The state machines exist once start-up has put up its first screen.
    while (root && !root->navigator()->top())
        co_await qCoro(root->navigator(), &Navigator::topChanged);
    if (!root) co_return;
    ContentBloc* content = root->contentBloc();
    // The signal comes with any publication, so the status is tested again each time; a catalogue
    // already loaded passes without waiting.
    while (root && content->state().status != ContentProcessStatus::LOADED)
        co_await qCoro(content, &BlocBase::stateChanged);
    while (root && !qobject_cast<HomeScreen*>(root->navigator()->top()))
        co_await qCoro(root->navigator(), &Navigator::topChanged);
    if (!root) co_return;
    const AppBlocs blocs{root->playListBloc(), root->contentBloc(), root->episodsBloc(),
                         root->localizationBloc(), root->themeBloc()};
    if (!choice.episode) {
        const ContentList movies = content->state().movies;
        if (choice.index >= movies.size()) co_return report("the playlist has no such movie");
        root->navigator()->push(makePlayerScreen(blocs, ContentsType::movie, movies[choice.index]));
        co_return;
    }
    const ContentList series = content->state().series;
    if (choice.index >= series.size()) co_return report("the playlist has no such series");
    const ContentPtr show = series[choice.index];
    boost::json::object details;
    // For an M3U playlist no details are requested and the object stays empty.
    if (!locator<PlayerRepository>().selection().isM3u)
        details = co_await locator<ContentRepository>().getDetails(ContentsType::series, show->id);
    if (!root) co_return;
    EpisodsBloc* episods = root->episodsBloc();
    LoadEpisods load{show, std::move(details)};
    co_await episods->add(std::move(load));
    if (!root) co_return;
    const EpisodsState& state = episods->state();
    if (state.episods.isEmpty()) co_return report("the series has no episodes");
    const EpisodPtr first = state.episods.first();
    // The selection takes a position, not a season number: with seasons numbered 1, 2, 3 and a
    // first episode in season 2, this ends at 1. Without a match it stays 0.
    int season = 0;
    for (int i = 0; i < state.seasons.size(); ++i)
        if (state.seasons[i]->seasonNumber == first->season) season = i;
    const SelectEpisod selectSeason{true, season};
    co_await episods->add(selectSeason);
    const SelectEpisod selectFirst{false, 0};
    co_await episods->add(selectFirst);
    if (!root) co_return;
    root->navigator()->push(makePlayerScreen(blocs, ContentsType::episod, first));
}
} // namespace

// True means only that the text was valid and the run has begun: an index past the end of the list
// is found out later, in run().
bool launchPlayItem(AppRoot* root, const QString& what) {
    const auto choice = parse(what);
    if (!choice || !root) return false;
    (void)run(QPointer<AppRoot>(root), *choice);
    return true;
}
