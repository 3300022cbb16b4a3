#pragma once
// The catalogue of the selected playlist: the Xtream loaders with their
// per-playlist cache, the M3U parser, the programme guide and the details.
// Every operation completes later and never fails: errors end in an empty
// result. Heavy parsing runs on a worker thread; results come back to the
// caller's (UI) thread.

#include "records/category_model.h"
#include "records/channel_model.h"
#include "records/content_model.h"
#include "records/contents_type.h"
#include "records/program_model.h"
#include "records/selected_playlist.h"
#include "repositories/guide_repository.h"
#include "repositories/m3u_parser.h"
#include "storage/box_value.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class Box;
class QNetworkAccessManager;
class StorageRepository;
class UtilRepository;

// Why a list was refused: an answer the player will not read.
enum class LoadRefusal { none, timedOut, tooLarge, notPlaylist };

// One catalogue load: the data box and panel address of the moment it
// started. A newer load makes it stale; a stale load neither writes the
// cache nor hands its lists on.
struct LoadScope {
    quint64 generation = 0; // 0: not tracked, never stale
    Box* box = nullptr;
    QString apiUrl;
    // The first refusal met by a loader of this load.
    LoadRefusal refusal = LoadRefusal::none;
};
using LoadScopePtr = std::shared_ptr<LoadScope>;

// A cache read: the key and, when the cache may be used, its UTF-8 text (a
// JSON list, or for m3u the JSON string of the playlist), shared with the box.
struct SavedData {
    QString key;
    // None: the read failed. Empty text: the cache may not be used.
    std::optional<QByteArray> data;
    // The usable cache as the box holds it. Looked up without reading it
    // (readNow false), data stays empty: a big list lies in the box file and
    // is read by the worker that parses it, never on the UI thread.
    BoxValue cached;
};

// A channel's guide: absent programs when the panel sent none.
struct ProgramsAnswer {
    std::optional<ProgramList> programs;
    ProgramPtr currentProgram;
};

class ContentRepository {
public:
    ContentRepository(QNetworkAccessManager* http, StorageRepository& storage,
                      UtilRepository& util);

    // The selected playlist whose panel the loaders, the guide and the
    // details ask; replaced at each selection.
    void useSelection(const SelectedPlaylist& selection) { selection_ = selection; }
    const SelectedPlaylist& selection() const { return selection_; }

    // The local clock of the cache rule; tests move it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // Shared by every list and every playlist.
    static constexpr const char* updateDateKey = "saved-content-update-date";
    static QString cacheKey(ContentsType kind, bool categories);

    // A new load on the data box and panel address in use now; every
    // earlier load becomes stale.
    LoadScopePtr beginLoad();
    bool isCurrent(const LoadScope& scope) const;

    SavedData getSavedData(ContentsType kind, bool categories);
    SavedData getSavedData(ContentsType kind, bool categories, const Box* box, bool readNow = true);
    // Without a scope: one untracked load on the data box in use now.
    QCoro::Task<CategoryList> getCategories(ContentsType kind, LoadScopePtr scope = {});
    QCoro::Task<ContentList> getContents(ContentsType kind, LoadScopePtr scope = {});
    QCoro::Task<ChannelList> getChannels(LoadScopePtr scope = {});
    // An M3U channel's guide comes from the playlist's XMLTV guide (guides()).
    QCoro::Task<ProgramsAnswer> getPrograms(const QString& id);
    GuideRepository& guides() { return guide_; }
    // An Xtream playlist's channels: when a channel's own guide is empty, the
    // panel's full guide (xmltv.php) is read once and matched to them by name.
    void usePanelChannels(ChannelList channels, LoadScopePtr scope);
    // The whole guide of the selected playlist matched to its channels (for
    // the guide grid): an M3U playlist's XMLTV guide as loaded so far, or the
    // panel's full guide, read once. Null when there is none (yet).
    QCoro::Task<MatchedGuidePtr> fullGuide();
    QCoro::Task<boost::json::object> getDetails(ContentsType kind, const QString& id);
    // address: an http(s) address, or a local file path (ilo-cli reads files).
    QCoro::Task<M3uCatalogue> parseM3U(const QString& address, LoadScopePtr scope = {});

    // What an M3U answer must look like within its first bytes: not a media
    // type, and "#EXTM3U" or "#EXTINF" early on (a live stream is neither).
    static constexpr qsizetype m3uHeadBytes = 16 * 1024;
    static bool looksLikeM3u(const QString& contentType, const QByteArray& head);

    // Building blocks, public for the tests and the command line.
    static ProgramsAnswer programsFromJson(const boost::json::object& answer, qint64 nowSecs,
                                           qint64 offset);
    static ViewingMarks readMarks(const StorageRepository& storage);
    static ViewingMarks readMarks(const Box* box);
    // A panel's movie or series list text to records, as the loader builds
    // them (no marks). Throws when the text or an element cannot be read.
    static ContentList contentsFromJson(std::string_view text, ContentsType kind);
    static ChannelList channelsFromJson(std::string_view text);
    static CategoryList categoriesFromJson(std::string_view text);

private:
    struct Response {
        bool ok = false;
        QByteArray body;
    };
    // A small answer (login-sized limit): guide and details.
    QCoro::Task<Response> get(const QString& url);
    LoadScopePtr scopeOrNow(LoadScopePtr scope) const;
    // Reads one list from the cache or the panel (storing a non-empty panel
    // answer in the scope's box) and builds its records on a worker thread.
    // Empty on any error, and when the load went stale.
    template <typename List, typename Build>
    QCoro::Task<List> loadList(LoadScopePtr scope, ContentsType kind, bool categories,
                               const char* action, Build build);

    QNetworkAccessManager* http_;
    StorageRepository& storage_;
    UtilRepository& util_;
    QCoro::Task<ProgramsAnswer> panelGuideFallback(QString id);
    // Reads the panel's full guide once per catalogue load; a caller that
    // comes while it is read waits for it.
    QCoro::Task<void> loadPanelGuide();
    QCoro::Task<ProgramsAnswer> panelPrograms(QString id);
    static ProgramsAnswer answerFrom(GuideProgrammes p);

    SelectedPlaylist selection_;
    quint64 loadGeneration_ = 0;
    GuideRepository guide_;
    struct PanelGuide {
        ChannelList channels;
        LoadScopePtr scope;
        MatchedGuidePtr guide;
        bool tried = false;
        bool loading = false;
    } panelGuide_;
};
