/*
 * Turns the raw details of one series into season and episode lists, and keeps the selection and
 * the user's marks on them. The plain methods wrap their arguments in an event and call the
 * matching add() overload, a coroutine that publishes changed copies of the state through
 * emitState. buildEpisods touches no bloc state, so when it throws, the already emptied LOADING
 * state is simply followed by FAILED. The overloads that wait hold a QPointer to this and read
 * state() again afterwards, because the bloc may be gone or its state changed by then.
 */
#include "episods_bloc.h"

#include "blocs/content/content_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "records/json_text.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"

#include <QCoroTimer>
#include <QPointer>
#include <QSet>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>

using namespace std::chrono_literals;
namespace json = boost::json;

namespace {
QString word(const char* key, const char* fallback) {
    const auto it = LanguageStrings::data.constFind(QString::fromLatin1(key));
    return it != LanguageStrings::data.constEnd() ? *it : QString::fromLatin1(fallback);
}

// Without the separator the whole string comes back: "12-345" cut at '-' gives "12", and "12"
// stays "12".
QString beforeFirst(const QString& s, QChar c) {
    const qsizetype at = s.indexOf(c);
    return at < 0 ? s : s.left(at);
}
// lastIndexOf gives -1 when c is absent, so mid(0) returns the whole string; "12:345-0.5" cut at
// '-' gives "0.5".
QString afterLast(const QString& s, QChar c) {
    return s.mid(s.lastIndexOf(c) + 1);
}
} // namespace

EpisodsBloc::EpisodsBloc(QObject* parent)
    : EpisodsBloc(locator<PlayerRepository>(), locator<StorageRepository>(), parent) {}

EpisodsBloc::EpisodsBloc(PlayerRepository& player, StorageRepository& storage, QObject* parent)
    : Bloc<EpisodsState>(EpisodsState{}, parent), player_(player), storage_(storage) {}

void EpisodsBloc::loadEpisods(const ContentPtr& content, const json::object& details) {
    add(LoadEpisods{content, details});
}
void EpisodsBloc::selectEpisod(bool isCategory, int index) {
    add(SelectEpisod{isCategory, index});
}
void EpisodsBloc::watched(const QString& key) {
    add(WatchedEpisod{key});
}
void EpisodsBloc::setContentBloc(ContentBloc* content) {
    content_ = content;
}
void EpisodsBloc::addToContinueEpisods(const QString& key, double progress) {
    add(AddToContinueEpisods{key, progress});
}
void EpisodsBloc::clear() {
    add(ClearEpisods{});
}

// Walks "episodes" season by season: finds or makes the season, then completes a copy of each
// episode object with series id, picture and marks before EpisodModel::fromJson reads it. A
// malformed season list or episode throws and ends the whole build; only an unreadable season is
// skipped.
EpisodsBloc::Built EpisodsBloc::buildEpisods(const ContentModel& series,
                                             const json::object& details,
                                             const StorageRepository& storage) {
    using namespace JsonText;
    const QString& seriesId = series.id;
    const QStringList favorites = storage.getFavoriteContents(ContentsType::episod);
    const QStringList watchedList = storage.getWatchedContents(ContentsType::episod);
    // Sets, because both lists are searched once for each episode.
    const QSet<QString> favoriteSet(favorites.begin(), favorites.end());
    const QSet<QString> watchedSet(watchedList.begin(), watchedList.end());
    // An empty store still splits into one empty entry; it matches no episode, since the id
    // searched for below contains a colon.
    const QStringList resume =
        storage.getStringData(QStringLiteral("continue-watch-episods")).split(QLatin1Char(','));

    const auto* seasonsValue = details.if_contains("seasons");
    if (!seasonsValue || !seasonsValue->is_array())
        throw RecordError("the details have no seasons list");
    SeasonList declared;
    // as_object throws on an entry that is no object, which fails the load just as a missing list
    // does.
    for (const json::value& v : seasonsValue->get_array())
        declared.append(SeasonModel::fromJson(v.as_object()));
    const auto* episodesValue = details.if_contains("episodes");
    if (!episodesValue || !episodesValue->is_object())
        throw RecordError("the details have no episodes object");

    Built out;
    int unreadable = 0;
    for (const auto& member : episodesValue->get_object()) {
        const QString number = toQString(std::string_view(member.key()));
        // A season that cannot be read is left out with its episodes; the
        // others still show.
        if (!member.value().is_array()) {
            ++unreadable;
            continue;
        }
        SeasonPtr season;
        for (const auto& d : declared)
            if (d->seasonNumber == number) {
                season = d;
                break;
            }
        // Episodes may sit under a season the list does not declare. Key "3" then yields a season
        // titled "Season 3", or the translated word, with the series icon; a key that is not a
        // whole number counts as unreadable.
        if (!season) {
            bool ok = false;
            const qint64 n = number.toLongLong(&ok);
            if (!ok) {
                ++unreadable;
                continue;
            }
            season =
                std::make_shared<SeasonModel>(word("season", "Season") + QLatin1Char(' ') + number,
                                              series.icon, QString::number(n), QString());
        }
        out.seasons.append(season);

        for (const json::value& ev : member.value().as_array()) {
            // A copy, since the details are const and the fields set below must stay out of the
            // caller's object.
            json::object e = ev.as_object();
            // Panels write an empty "info" as [] as often as {}.
            const json::value* info = e.if_contains("info");
            if (!info || !(info->is_object() || (info->is_array() && info->get_array().empty())))
                throw RecordError("an episode has no info object");
            // Read what is needed from "info" now: inserting into e below can
            // rehash it and move every member.
            const json::value* infoImage = info->is_object() ? info->get_object().if_contains("movie_image") : nullptr;
            if (infoImage && infoImage->is_null()) infoImage = nullptr; // null: as good as missing
            const std::optional<json::value> image = infoImage ? std::optional<json::value>(*infoImage) : std::nullopt;
            info = nullptr;
            const json::value* title = e.if_contains("title");
            if (title && !title->is_null() && !title->is_string())
                throw RecordError("an episode title is not text");
            // A missing, null or empty title is made from the series title and the episode number:
            // "Dark" and "4" give "Dark-4", and without a number "Dark-" remains.
            if (!title || title->is_null() || title->get_string().empty()) {
                const json::value* num = e.if_contains("episode_num");
                const QString numText = num ? textForm(num) : QString();
                e["title"] = (series.title + QLatin1Char('-') + numText).toStdString();
            }
            e["series_id"] = seriesId.toStdString();
            if (image) {
                e["movie_image"] = *image;
            } else {
                // Without a picture of its own the episode takes the cover of the declared season
                // its "season" text names, otherwise the series icon. seasonValue points into e,
                // so it must not be used after the insertion below.
                QString cover = series.icon;
                const json::value* seasonValue = e.if_contains("season");
                if (seasonValue && seasonValue->is_string()) {
                    const QString s = toQString(seasonValue->get_string());
                    for (const auto& d : declared)
                        if (d->seasonNumber == s) {
                            cover = d->cover;
                            break;
                        }
                }
                e["movie_image"] = cover.toStdString();
            }
            const QString episodId = textFormOf(e, "id");
            const QString key = episodeKey(seriesId, episodId);
            e["liked"] = favoriteSet.contains(key);
            e["watched"] = watchedSet.contains(key);
            double progress = 0.0;
            // Resume positions are stored under series id, colon, episode id, unlike the marks
            // above, which use episodeKey.
            const QString resumeId = seriesId + QLatin1Char(':') + episodId;
            // For series 12 and episode 345 the entry "12:345-0.5" is cut to "12:345", matches,
            // and gives 0.5. The first match wins, no match leaves 0.0, and a matching entry
            // without a numeric tail fails the load.
            for (const QString& entry : resume) {
                if (beforeFirst(entry, QLatin1Char('-')) != resumeId) continue;
                bool ok = false;
                progress = afterLast(entry, QLatin1Char('-')).toDouble(&ok);
                if (!ok) throw RecordError("a resume position is not a number");
                break;
            }
            e["progress"] = progress;
            out.episods.append(EpisodModel::fromJson(e));
        }
    }
    // An empty "episodes" object is a valid series with nothing to show; an empty result counts as
    // a failure only when seasons were there and had to be skipped.
    if (out.seasons.isEmpty() && unreadable > 0) throw RecordError("no season can be read");
    return out;
}

// Nothing here waits, so the load is finished when loadEpisods returns. The lists are emptied
// first so that the previous series does not show under LOADING or FAILED.
QCoro::Task<void> EpisodsBloc::add(LoadEpisods event) {
    EpisodsState loading = state().copyWith(EpisodsProcessStatus::LOADING);
    loading.seasons = {};
    loading.episods = {};
    emitState(std::move(loading));

    // An M3U series brings its lists ready-made, so the details are ignored. Null content gives
    // empty lists and LOADED here, whereas below it ends in FAILED.
    if (player_.selection().isM3u) {
        EpisodsState s = state().copyWith(EpisodsProcessStatus::LOADED);
        const M3uSeasons* m3u = event.content ? event.content->m3uSeasons.get() : nullptr;
        s.seasons = m3u ? m3u->seasons : SeasonList();
        s.episods = m3u ? m3u->episods : EpisodList();
        emitState(std::move(s));
        co_return;
    }
    try {
        if (!event.content) throw RecordError("no series");
        Built built = buildEpisods(*event.content, event.details, storage_);
        EpisodsState s = state().copyWith(EpisodsProcessStatus::LOADED);
        s.seasons = std::move(built.seasons);
        s.episods = std::move(built.episods);
        emitState(std::move(s));
    } catch (const std::exception& e) {
        std::printf("loading episodes failed: %s\n", e.what());
        emitState(state().copyWith(EpisodsProcessStatus::FAILED));
    }
}

// Publishes twice because EpisodsState leaves the indexes out of its comparison: the change of
// status is what tells the two states apart. Both kinds of selection pass through SELECTED_EPISOD
// and end in SELECTED_SEASON.
QCoro::Task<void> EpisodsBloc::add(SelectEpisod event) {
    QPointer<EpisodsBloc> self(this);
    const int current =
        event.isCategory ? state().selectedSeasonIndex : state().selectedEpisodIndex;
    if (event.index == current) co_return;
    emitState(state().copyWith(EpisodsProcessStatus::SELECTED_EPISOD));
    co_await QCoro::sleepFor(10ms);
    if (!self) co_return;
    // Built from the state after the wait, so a change published during the 10 ms is kept.
    EpisodsState s = state().copyWith(EpisodsProcessStatus::SELECTED_SEASON);
    if (event.isCategory) {
        s.selectedSeasonIndex = event.index;
        // An episode index belongs to the season it was chosen in. Going from season 0, episode 4
        // to season 2 therefore leaves season 2 with no episode selected.
        s.selectedEpisodIndex = -1;
    } else {
        s.selectedEpisodIndex = event.index;
    }
    emitState(std::move(s));
}

// Expects a key such as "12-345", which splits into series 12 and episode 345.
QCoro::Task<void> EpisodsBloc::add(WatchedEpisod event) {
    QPointer<EpisodsBloc> self(this);
    emitState(state().copyWith(EpisodsProcessStatus::WATCH));
    const QString seriesId = beforeFirst(event.key, QLatin1Char('-'));
    const QString episodId = afterLast(event.key, QLatin1Char('-'));
    // The first episode watched marks its series as watched.
    const QStringList seriesList =
        storage_.getStringData(QStringLiteral("watched-series")).split(QLatin1Char(','));
    const QStringList episodList =
        storage_.getStringData(QStringLiteral("watched-episods")).split(QLatin1Char(','));
    // The series counts as seen if it is marked itself or if any stored episode key begins with
    // its id. This must be settled before the key goes to player_.watched: a list already holding
    // this episode would make its series look seen.
    bool seriesSeen = seriesList.contains(seriesId);
    for (qsizetype i = 0; !seriesSeen && i < episodList.size(); ++i)
        seriesSeen = beforeFirst(episodList[i], QLatin1Char('-')) == seriesId;
    // content_ is a QPointer, so a catalogue bloc that was never set or has been destroyed just
    // skips the series mark.
    if (!seriesSeen && content_) content_->watched(ContentsType::series, seriesId);
    try {
        // A failure to store is only logged; the episode is still marked in the loaded list below.
        co_await player_.watched(ContentsType::episod, event.key);
    } catch (const std::exception& e) {
        std::printf("storing a watched episode failed: %s\n", e.what());
    }
    if (!self) co_return;
    EpisodsState s = state().copyWith(EpisodsProcessStatus::WATCHED);
    for (const auto& e : s.episods) {
        if (e->id == episodId) {
            // The list holds pointers, so this changes the episode that earlier copies of the
            // state share. Comparing the lists cannot show the change; the step from WATCH to
            // WATCHED does.
            e->watched = true;
            emitState(std::move(s));
            co_return;
        }
    }
}

QCoro::Task<void> EpisodsBloc::add(AddToContinueEpisods event) {
    QPointer<EpisodsBloc> self(this);
    emitState(state().copyWith(EpisodsProcessStatus::WATCH));
    try {
        co_await player_.saveToContinueWatching(ContentsType::episod, event.key, event.progress);
    } catch (const std::exception& e) {
        std::printf("storing a resume position failed: %s\n", e.what());
    }
    if (!self) co_return;
    // This key has a colon between the ids, "12:345", where WatchedEpisod uses a dash; cutting at
    // the wrong character would find no episode.
    const QString episodId = afterLast(event.key, QLatin1Char(':'));
    EpisodsState s = state().copyWith(EpisodsProcessStatus::WATCHED);
    for (const auto& e : s.episods) {
        if (e->id == episodId) {
            // As with the watched mark, the shared episode is changed in place, and also when
            // storing the position failed.
            e->progress = event.progress;
            emitState(std::move(s));
            co_return;
        }
    }
}

// Besides emptying the lists, this puts the selection back to the first season and no episode,
// which LoadEpisods does not do.
QCoro::Task<void> EpisodsBloc::add(ClearEpisods) {
    EpisodsState s = state().copyWith(EpisodsProcessStatus::INIT);
    s.seasons = {};
    s.episods = {};
    s.selectedSeasonIndex = 0;
    s.selectedEpisodIndex = -1;
    emitState(std::move(s));
    co_return;
}
