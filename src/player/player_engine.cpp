#include "player_engine.h"

#include "player/mpv_library.h"

#include "core/address_mask.h"
#include "core/support_log.h"
#include "records/stream_address.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QUrl>
#include <QVarLengthArray>
#include <algorithm>
#include <clocale>
#include <cstring>
#include <cmath>
#include <cstdio>

namespace {
// An address may answer with a playlist (an M3U naming the stream), which
// mpv follows by starting its entries as files of their own. Such a chain
// is followed this many files deep and then given up: a playlist that names
// itself would otherwise be fetched hundreds of times a second for ever.
// HLS is read by the demuxer and never starts a second file.
constexpr int kMaxFilesPerLoad = 4;
// What the program reads back; the reply ids are unused.
struct Observed {
    const char* name;
    mpv_format format;
};
constexpr Observed kObserved[] = {
    {"pause", MPV_FORMAT_FLAG},          {"paused-for-cache", MPV_FORMAT_FLAG},
    {"time-pos", MPV_FORMAT_DOUBLE},     {"duration", MPV_FORMAT_DOUBLE},
    {"volume", MPV_FORMAT_DOUBLE},       {"track-list", MPV_FORMAT_NODE},
    {"sid", MPV_FORMAT_STRING},          {"aid", MPV_FORMAT_STRING},
    {"eof-reached", MPV_FORMAT_FLAG},    {"seekable", MPV_FORMAT_FLAG},
};

qint64 toMicroseconds(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return 0;
    return static_cast<qint64>(std::llround(seconds * 1e6));
}

const mpv_node* mapValue(const mpv_node& map, const char* key) {
    if (map.format != MPV_FORMAT_NODE_MAP) return nullptr;
    for (int i = 0; i < map.u.list->num; ++i)
        if (std::strcmp(map.u.list->keys[i], key) == 0) return &map.u.list->values[i];
    return nullptr;
}

QString nodeText(const mpv_node* n) {
    if (!n) return {};
    if (n->format == MPV_FORMAT_STRING) return QString::fromUtf8(n->u.string);
    if (n->format == MPV_FORMAT_INT64) return QString::number(n->u.int64);
    return {};
}

// Addresses mpv may open. Catalogue addresses come from a playlist or a panel,
// that is from outside: web addresses and the network streaming protocols of
// StreamAddress, whatever the letter case of the scheme. mpv also understands
// local files and pseudo-protocols (fd://, lavfi://, edl://, memory://, av://…)
// that would let an entry read our own files or build filter graphs. An
// address the user typed on the command line may also be a local file.
bool isPlayableAddress(const QString& address, PlayerEngine::AddressOrigin origin) {
    if (address.isEmpty()) return false;
    const bool commandLine = origin == PlayerEngine::AddressOrigin::commandLine;
    if (commandLine && address.startsWith(QLatin1Char('/'))) return true; // a local file
    const QByteArray head = address.left(16).toUtf8();
    if (StreamAddress::kindOf(std::string_view(head.constData(), size_t(head.size()))) != StreamAddress::Kind::none)
        return true;
    return commandLine && address.startsWith(QLatin1String("file://"), Qt::CaseInsensitive);
}

// mpv (through FFmpeg) fails "HTTP://…" without a request: the scheme goes
// in lower case, the rest as it is.
QString withLowerScheme(const QString& address) {
    const qsizetype sep = address.indexOf(QLatin1String("://"));
    if (sep <= 0) return address;
    return address.left(sep).toLower() + address.mid(sep);
}

// A header value mpv would split or end early: a line break or NUL would
// start a header of the playlist's making, and the header list is
// comma-separated.
bool safeHeader(const QString& v, bool inList) {
    for (const QChar c : v)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0 || (inList && c == QLatin1Char(',')))
            return false;
    return true;
}
} // namespace

PlayerEngine::Config PlayerEngine::defaultConfig() {
    Config c;
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!gui || QGuiApplication::platformName() == QLatin1String("offscreen") ||
        QGuiApplication::platformName() == QLatin1String("minimal")) {
        // No screen, and so nobody listening either (headless runs, tests).
        c.video = VideoOutput::None;
        c.audio = false;
        c.hardwareDecoding = false;
    }
    return c;
}

PlayerEngine::PlayerEngine(QObject* parent) : PlayerEngine(defaultConfig(), parent) {}

PlayerEngine::PlayerEngine(const Config& config, QObject* parent)
    : QObject(parent), config_(config) {
    initialise();
}

void PlayerEngine::initialise() {
    // mpv refuses to start under a locale whose decimal separator is not ".".
    std::setlocale(LC_NUMERIC, "C");
    lib_ = mpvLibrary();
    mpv_ = lib_ ? lib_->create() : nullptr;
    if (!mpv_) {
        errorMessage_ = QStringLiteral("the video engine could not be created");
        std::printf("Player: %s\n", qPrintable(errorMessage_));
        supportLog("error", errorMessage_);
        std::fflush(stdout);
        return;
    }
    // No user configuration, scripts or hooks; the program draws every control.
    static const std::pair<const char*, const char*> options[] = {
        {"config", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"osc", "no"},
        {"input-default-bindings", "no"},
        {"input-builtin-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"input-cursor", "no"},
        {"terminal", "no"},
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"resume-playback", "no"},
        {"save-position-on-quit", "no"},
        {"sub-auto", "no"},
        {"audio-file-auto", "no"},
        {"cover-art-auto", "no"},
        {"idle", "yes"},
        {"tls-verify", "yes"},
        {"osd-level", "0"},
        {"osd-bar", "no"},
        {"volume-max", "1000"},
        {"gpu-hwdec-interop", "no"},
        {"sub-font", "Roboto"},
        {"sub-font-size", "20"},
        {"sub-color", "#FFFFFFFF"},
        {"sub-back-color", "#73000000"}, // black at 45 %
        {"sub-border-size", "0"},
        {"sub-shadow-offset", "0"},
        {"sub-margin-x", "20"},
        {"sub-margin-y", "20"},
        {"sub-align-x", "center"},
    };
    for (const auto& [name, value] : options) setOptionRaw(name, value);
    setOptionRaw("hwdec", config_.hardwareDecoding ? "auto-safe" : "no");
    setOptionRaw("vo", config_.video == VideoOutput::Render ? "libmpv" : "null");
    if (!config_.audio) setOptionRaw("ao", "null");

    if (lib_->initialize(mpv_) < 0) {
        lib_->terminate_destroy(mpv_);
        mpv_ = nullptr;
        errorMessage_ = QStringLiteral("the video engine could not be started");
        std::printf("Player: %s\n", qPrintable(errorMessage_));
        supportLog("error", errorMessage_);
        std::fflush(stdout);
        return;
    }
    for (const Observed& o : kObserved) lib_->observe_property(mpv_, 0, o.name, o.format);
    // mpv's own warnings and errors go to the support log when there is one.
    // ILO_MPV_LOG_LEVEL asks for more of it ("v", "debug"): where a channel
    // change or an open spends its time.
    if (supportLogOn()) {
        const QByteArray level = qgetenv("ILO_MPV_LOG_LEVEL");
        lib_->request_log_messages(mpv_, level.isEmpty() ? "warn" : level.constData());
    }
    lib_->set_wakeup_callback(
        mpv_, [](void* self) { static_cast<PlayerEngine*>(self)->wakeup(); }, this);
}

PlayerEngine::~PlayerEngine() {
    Q_EMIT aboutToDestroy();
    // A view still drawing this engine frees its render context first: mpv
    // requires that before the handle goes.
    if (renderOwner_ && releaseRenderer_) {
        auto release = std::move(releaseRenderer_);
        release();
    }
    if (!mpv_) return;
    lib_->set_wakeup_callback(mpv_, nullptr, nullptr);
    lib_->terminate_destroy(mpv_);
    mpv_ = nullptr;
}

void PlayerEngine::setOptionRaw(const char* name, const char* value) {
    lib_->set_option_string(mpv_, name, value);
}

bool PlayerEngine::setOption(const char* name, const QString& value) {
    if (!mpv_) return false;
    const QByteArray v = value.toUtf8();
    return lib_->set_property_string(mpv_, name, v.constData()) >= 0;
}

void PlayerEngine::command(std::initializer_list<const char*> args) {
    if (!mpv_) return;
    QVarLengthArray<const char*, 8> argv(args.begin(), args.end());
    argv.append(nullptr);
    lib_->command_async(mpv_, 0, argv.data());
}

// ---- operations -----------------------------------------------------------

void PlayerEngine::open(const QStringList& addresses, int index, AddressOrigin origin,
                        const StreamHeaders& headers) {
    addresses_ = addresses;
    headers_ = headers;
    Q_EMIT openedAddressesChanged(addresses_);
    if (!mpv_) {
        Q_EMIT errorOccurred(errorMessage_);
        return;
    }
    const QString address = addresses.value(index);
    if (!isPlayableAddress(address, origin)) {
        // Stop what played before, then report: the old picture must not stay.
        command({"stop"});
        loadPending_ = false;
        errorMessage_ = QStringLiteral("unsupported address");
        std::printf("Player: cannot play %s: %s\n", qPrintable(maskPlayAddress(address)),
                    qPrintable(errorMessage_));
        supportLog("error", QStringLiteral("cannot play %1: %2").arg(address, errorMessage_));
        std::fflush(stdout);
        setBuffering(false);
        fileLoaded_ = false;
        updatePlaying();
        Q_EMIT errorOccurred(errorMessage_);
        return;
    }
    errorMessage_.clear();
    endReached_ = false;
    // The list order is kept; the program always passes one address, so the
    // entry at `index` is what gets loaded.
    loadIndex_ = index;
    loadPending_ = true;
    starting_ = true;
    setBuffering(true);
    if (config_.video == VideoOutput::None || rendererReady_) sendLoad();
}

void PlayerEngine::sendLoad() {
    if (!loadPending_ || !mpv_) return;
    loadPending_ = false;
    filesStarted_ = 0;
    supportLog("engine", QStringLiteral("load ") + addresses_.value(loadIndex_));
    const QByteArray address = withLowerScheme(addresses_.value(loadIndex_)).toUtf8();
    // The stream's headers are options of this file alone: mpv puts the
    // previous values back when the next file starts.
    QByteArray userAgent, referrer, cookie;
    if (safeHeader(headers_.userAgent, false)) userAgent = headers_.userAgent.toUtf8();
    if (safeHeader(headers_.referrer, false)) referrer = headers_.referrer.toUtf8();
    if (!headers_.cookie.isEmpty() && safeHeader(headers_.cookie, true))
        cookie = QByteArrayLiteral("Cookie: ") + headers_.cookie.toUtf8();
    QVarLengthArray<mpv_node, 3> optionValues;
    QVarLengthArray<char*, 3> optionKeys;
    auto option = [&](const char* key, const QByteArray& value) {
        if (value.isEmpty()) return;
        mpv_node n;
        n.format = MPV_FORMAT_STRING;
        n.u.string = const_cast<char*>(value.constData());
        optionValues.append(n);
        optionKeys.append(const_cast<char*>(key));
    };
    option("user-agent", userAgent);
    option("referrer", referrer);
    option("http-header-fields", cookie);
    mpv_node_list options{int(optionValues.size()), optionValues.data(), optionKeys.data()};

    mpv_node args[4];
    char* keys[4] = {const_cast<char*>("name"), const_cast<char*>("url"), const_cast<char*>("flags"),
                     const_cast<char*>("options")};
    auto text = [](const char* t) {
        mpv_node n;
        n.format = MPV_FORMAT_STRING;
        n.u.string = const_cast<char*>(t);
        return n;
    };
    args[0] = text("loadfile");
    args[1] = text(address.constData());
    args[2] = text("replace");
    args[3].format = MPV_FORMAT_NODE_MAP;
    args[3].u.list = &options;
    mpv_node_list argList{4, args, keys};
    mpv_node command;
    command.format = MPV_FORMAT_NODE_MAP;
    command.u.list = &argList;
    lib_->command_node_async(mpv_, 0, &command);
    // An open starts playback, like a fresh player would.
    lib_->set_property_string(mpv_, "pause", "no");
}

void PlayerEngine::giveUpPlaylist() {
    // mpv may have queued more starts before it sees the stop: one report.
    command({"stop"});
    currentEntry_ = 0; // the ends of these files are not news
    if (filesStarted_ != kMaxFilesPerLoad + 1) return;
    fileLoaded_ = false;
    starting_ = false;
    pausedForCache_ = false;
    errorMessage_ = QStringLiteral("the stream is a playlist that leads to no picture");
    std::printf("Player: cannot play %s: %s\n", qPrintable(maskPlayAddress(addresses_.value(loadIndex_))),
                qPrintable(errorMessage_));
    std::fflush(stdout);
    setBuffering(false);
    updatePlaying();
    Q_EMIT errorOccurred(errorMessage_);
}

void PlayerEngine::play() {
    if (!mpv_) return;
    lib_->set_property_string(mpv_, "pause", "no");
}

void PlayerEngine::pause() {
    if (!mpv_) return;
    lib_->set_property_string(mpv_, "pause", "yes");
}

void PlayerEngine::playOrPause() { command({"cycle", "pause"}); }

void PlayerEngine::seek(qint64 positionUs) {
    if (!mpv_ || !fileLoaded_) return;
    positionUs = qMax<qint64>(0, positionUs);
    const QByteArray seconds = QByteArray::number(double(positionUs) / 1e6, 'f', 6);
    const char* argv[] = {"seek", seconds.constData(), "absolute", nullptr};
    if (lib_->command(mpv_, argv) < 0) return;
    // Shown at once, so that two quick steps add up before mpv reports back.
    if (positionUs_ != positionUs) {
        positionUs_ = positionUs;
        Q_EMIT positionChanged(positionUs_);
    }
}

void PlayerEngine::setVolume(double volume) {
    if (!mpv_ || !std::isfinite(volume)) return;
    volume = std::clamp(volume, 0.0, maxVolume);
    if (lib_->set_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &volume) < 0) return;
    if (volume_ != volume) {
        volume_ = volume;
        Q_EMIT volumeChanged(volume_);
    }
}

void PlayerEngine::setMuted(bool muted) {
    if (!mpv_) return;
    int flag = muted ? 1 : 0;
    if (lib_->set_property(mpv_, "mute", MPV_FORMAT_FLAG, &flag) < 0) return;
    if (muted_ != muted) {
        muted_ = muted;
        Q_EMIT mutedChanged(muted_);
    }
}

void PlayerEngine::setSubtitleTrack(const QString& id) {
    if (!mpv_ || id.isEmpty()) return;
    sidChoice_ = id;
    const QByteArray v = id.toUtf8();
    lib_->set_property_string(mpv_, "sid", v.constData());
    Q_EMIT currentTracksChanged();
}

void PlayerEngine::setAudioTrack(const QString& id) {
    if (!mpv_ || id.isEmpty()) return;
    aidChoice_ = id;
    const QByteArray v = id.toUtf8();
    lib_->set_property_string(mpv_, "aid", v.constData());
    Q_EMIT currentTracksChanged();
}

// ---- tracks ---------------------------------------------------------------

QList<PlayerTrack> PlayerEngine::withPseudo(const QList<PlayerTrack>& real) {
    QList<PlayerTrack> all{PlayerTrack::autoTrack(), PlayerTrack::noTrack()};
    all.append(real);
    return all;
}

static PlayerTrack currentOf(const QString& choice, const QString& live,
                             const QList<PlayerTrack>& real) {
    // "auto" stays the current choice while mpv picks for it; a number or
    // "no" is whatever mpv has selected now.
    if (choice == QLatin1String("auto")) return PlayerTrack::autoTrack();
    if (live == QLatin1String("no") || live.isEmpty()) return PlayerTrack::noTrack();
    if (live == QLatin1String("auto")) return PlayerTrack::autoTrack();
    for (const PlayerTrack& t : real)
        if (t.id == live) return t;
    return {live, {}, {}};
}

PlayerTrack PlayerEngine::currentSubtitleTrack() const {
    return currentOf(sidChoice_, sid_, subtitleTracks_);
}

PlayerTrack PlayerEngine::currentAudioTrack() const {
    return currentOf(aidChoice_, aid_, audioTracks_);
}

// ---- rendering surface ----------------------------------------------------

bool PlayerEngine::acquireRenderer(QObject* owner, std::function<void()> release) {
    if (!mpv_ || config_.video != VideoOutput::Render) return false;
    if (renderOwner_ && renderOwner_ != owner && releaseRenderer_) {
        auto previous = std::move(releaseRenderer_);
        previous();
    }
    renderOwner_ = owner;
    releaseRenderer_ = std::move(release);
    return true;
}

void PlayerEngine::rendererCreated(QObject* owner) {
    if (owner != renderOwner_) return;
    rendererReady_ = true;
    sendLoad();
}

void PlayerEngine::useNullVideo() {
    if (!mpv_ || config_.video == VideoOutput::None) return;
    config_.video = VideoOutput::None;
    setOptionRaw("vo", "null");
    lib_->set_property_string(mpv_, "vo", "null");
    sendLoad();
}

void PlayerEngine::rendererReleased(QObject* owner) {
    if (owner != renderOwner_ && renderOwner_) return;
    rendererReady_ = false;
    renderOwner_ = nullptr;
    releaseRenderer_ = nullptr;
}

// ---- events ---------------------------------------------------------------

void PlayerEngine::wakeup() {
    // Called on mpv's threads: coalesce into one queued drain.
    if (wakeupPending_.exchange(true)) return;
    QMetaObject::invokeMethod(this, &PlayerEngine::drainEvents, Qt::QueuedConnection);
}

void PlayerEngine::drainEvents() {
    wakeupPending_ = false;
    while (mpv_) {
        mpv_event* e = lib_->wait_event(mpv_, 0);
        if (!e || e->event_id == MPV_EVENT_NONE) break;
        handleEvent(*e);
    }
}

void PlayerEngine::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_START_FILE: {
        if (++filesStarted_ > kMaxFilesPerLoad) {
            giveUpPlaylist();
            break;
        }
        const auto* start = static_cast<const mpv_event_start_file*>(event.data);
        currentEntry_ = start ? quint64(start->playlist_entry_id) : 0;
        supportLog("engine", QStringLiteral("opening"));
        fileLoaded_ = false;
        starting_ = true;
        endReached_ = false;
        setBuffering(true);
        updatePlaying();
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        supportLog("engine", QStringLiteral("file loaded"));
        fileLoaded_ = true;
        updatePlaying();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        if (starting_) supportLog("engine", QStringLiteral("playing"));
        starting_ = false;
        setBuffering(pausedForCache_);
        Q_EMIT playbackRestarted();
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        // The end of a file replaced by a newer open is not news.
        if (!end || quint64(end->playlist_entry_id) != currentEntry_) break;
        fileLoaded_ = false;
        starting_ = false;
        pausedForCache_ = false;
        if (end->reason == MPV_END_FILE_REASON_ERROR) {
            errorMessage_ = QString::fromUtf8(lib_->error_string(end->error));
            std::printf("Player: cannot play %s: %s\n",
                        qPrintable(maskPlayAddress(addresses_.value(loadIndex_))),
                        qPrintable(errorMessage_));
            supportLog("error", QStringLiteral("cannot play %1: %2").arg(addresses_.value(loadIndex_), errorMessage_));
            std::fflush(stdout);
            setBuffering(false);
            updatePlaying();
            Q_EMIT errorOccurred(errorMessage_);
        } else {
            if (end->reason == MPV_END_FILE_REASON_EOF) endReached_ = true;
            supportLog("engine", endReached_ ? QStringLiteral("end of file") : QStringLiteral("stopped"));
            setBuffering(false);
            updatePlaying();
            if (endReached_) Q_EMIT endOfFile();
        }
        break;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* p = static_cast<const mpv_event_property*>(event.data);
        handleProperty(p->name, p->format, p->data);
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto* m = static_cast<const mpv_event_log_message*>(event.data);
        if (m)
            supportLog("mpv", QStringLiteral("[%1] %2: %3")
                                  .arg(QString::fromUtf8(m->prefix), QString::fromUtf8(m->level),
                                       QString::fromUtf8(m->text).trimmed()));
        break;
    }
    default:
        break;
    }
}

void PlayerEngine::handleProperty(const char* name, int format, void* data) {
    const QLatin1String n(name);
    const bool has = format != MPV_FORMAT_NONE && data;
    if (n == QLatin1String("pause")) {
        paused_ = has && *static_cast<int*>(data);
        updatePlaying();
    } else if (n == QLatin1String("paused-for-cache")) {
        const bool waiting = has && *static_cast<int*>(data);
        if (waiting != pausedForCache_)
            supportLog("engine", waiting ? QStringLiteral("waiting for data") : QStringLiteral("data arrived"));
        pausedForCache_ = waiting;
        setBuffering(pausedForCache_ || starting_);
    } else if (n == QLatin1String("time-pos")) {
        // Absent between files: keep the last position until a new one comes.
        if (!has) return;
        const qint64 us = toMicroseconds(*static_cast<double*>(data));
        if (us != positionUs_) {
            positionUs_ = us;
            Q_EMIT positionChanged(us);
        }
    } else if (n == QLatin1String("duration")) {
        const qint64 us = has ? toMicroseconds(*static_cast<double*>(data)) : 0;
        if (!has && fileLoaded_) return; // a live stream: keep what we had (0)
        rawDurationUs_ = us;
        updateDuration();
    } else if (n == QLatin1String("seekable")) {
        seekable_ = has && *static_cast<int*>(data);
        updateDuration();
    } else if (n == QLatin1String("volume")) {
        if (!has) return;
        const double v = *static_cast<double*>(data);
        if (v != volume_) {
            volume_ = v;
            Q_EMIT volumeChanged(v);
        }
    } else if (n == QLatin1String("eof-reached")) {
        if (has && *static_cast<int*>(data)) endReached_ = true;
        updatePlaying();
    } else if (n == QLatin1String("sid") || n == QLatin1String("aid")) {
        const QString v = has ? QString::fromUtf8(*static_cast<char**>(data)) : QString();
        QString& target = n == QLatin1String("sid") ? sid_ : aid_;
        if (v != target) {
            target = v;
            Q_EMIT currentTracksChanged();
        }
    } else if (n == QLatin1String("track-list")) {
        QList<PlayerTrack> subs, audios;
        bool video = false;
        if (has && format == MPV_FORMAT_NODE) {
            const auto* list = static_cast<const mpv_node*>(data);
            if (list->format == MPV_FORMAT_NODE_ARRAY) {
                for (int i = 0; i < list->u.list->num; ++i) {
                    const mpv_node& t = list->u.list->values[i];
                    const QString type = nodeText(mapValue(t, "type"));
                    PlayerTrack track{nodeText(mapValue(t, "id")), nodeText(mapValue(t, "lang")),
                                      nodeText(mapValue(t, "title"))};
                    if (type == QLatin1String("sub")) subs.append(track);
                    else if (type == QLatin1String("audio")) audios.append(track);
                    // A still picture embedded in an audio file is no video.
                    else if (type == QLatin1String("video")) {
                        const mpv_node* art = mapValue(t, "albumart");
                        video = video || !(art && art->format == MPV_FORMAT_FLAG && art->u.flag);
                    }
                }
            }
        }
        if (subs != subtitleTracks_ || audios != audioTracks_ || video != hasVideo_) {
            subtitleTracks_ = subs;
            audioTracks_ = audios;
            hasVideo_ = video;
            Q_EMIT tracksChanged();
        }
    }
}

void PlayerEngine::updateDuration() {
    // mpv estimates a "duration" for an endless stream from what it has
    // buffered; only a stream that can be sought has one that means anything.
    const qint64 us = seekable_ ? rawDurationUs_ : 0;
    if (us == durationUs_) return;
    durationUs_ = us;
    Q_EMIT durationChanged(us);
}

void PlayerEngine::updatePlaying() {
    const bool now = fileLoaded_ && !paused_ && !endReached_;
    if (now == playing_) return;
    playing_ = now;
    Q_EMIT playingChanged(now);
}

void PlayerEngine::setBuffering(bool on) {
    if (on == buffering_) return;
    buffering_ = on;
    Q_EMIT bufferingChanged(on);
}
