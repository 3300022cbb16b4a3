#pragma once
// The engine object over libmpv: one per player view (the live TV screen
// shares one between its preview and its full-screen view). It owns the mpv
// handle, drains mpv's events on the UI thread and keeps the state the
// screens read, each part with its change signal.

#include "player/player_track.h"
#include "records/channel_extras.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <atomic>
#include <functional>

struct MpvLibrary;
struct mpv_handle;
struct mpv_event;
struct mpv_render_context;
struct mpv_render_param;

class PlayerEngine : public QObject {
    Q_OBJECT
public:
    enum class VideoOutput {
        Render, // vo=libmpv: a video view draws the picture
        None,   // vo=null: no picture (no OpenGL, or tests)
    };
    struct Config {
        VideoOutput video = VideoOutput::Render;
        bool audio = true;            // false gives ao=null
        bool hardwareDecoding = true; // hwdec=auto-safe, else hwdec=no
    };

    // The configuration for this process: vo=null, ao=null and no hardware
    // decoding where Qt has no OpenGL (the offscreen platform, or no GUI
    // application at all).
    static Config defaultConfig();

    explicit PlayerEngine(QObject* parent = nullptr);
    explicit PlayerEngine(const Config& config, QObject* parent = nullptr);
    ~PlayerEngine() override; // destroy: the mpv instance goes with the object

    // False when mpv could not be created (then every operation is a no-op
    // and isError() is set).
    bool isValid() const { return mpv_ != nullptr; }
    const Config& config() const { return config_; }

    // Where an address comes from. Catalogue addresses (a playlist entry, a
    // panel's stream) must be web addresses or one of a fixed list of network
    // streaming protocols; only an address the user gave on the command line
    // may name a local file.
    enum class AddressOrigin { catalogue, commandLine };

    // Operations. The headers go with this one file only: the next open
    // without them sends none.
    void open(const QStringList& addresses, int index = 0, AddressOrigin origin = AddressOrigin::catalogue,
              const StreamHeaders& headers = {});
    void play();
    void pause();
    void playOrPause();
    void seek(qint64 positionUs);
    void setVolume(double volume);
    // Silences the sound without touching the volume.
    void setMuted(bool muted);
    void setSubtitleTrack(const QString& id); // "auto", "no" or a track number
    void setAudioTrack(const QString& id);
    void setSubtitleTrack(const PlayerTrack& track) { setSubtitleTrack(track.id); }
    void setAudioTrack(const PlayerTrack& track) { setAudioTrack(track.id); }
    // Sets an mpv option or property by name (subtitle style and the like).
    bool setOption(const char* name, const QString& value);

    // State.
    bool playing() const { return playing_; }
    qint64 position() const { return positionUs_; } // microseconds
    // Microseconds; 0 when unknown and for a stream that cannot be sought
    // (live), whatever mpv estimates for it.
    qint64 duration() const { return durationUs_; }
    bool seekable() const { return seekable_; }
    double volume() const { return volume_; }
    bool muted() const { return muted_; }
    bool buffering() const { return buffering_; }
    bool isError() const { return !errorMessage_.isEmpty(); }
    QString errorMessage() const { return errorMessage_; }
    QStringList openedAddresses() const { return addresses_; }
    const StreamHeaders& openedHeaders() const { return headers_; }
    bool endReached() const { return endReached_; }
    PlayerTrack currentSubtitleTrack() const;
    PlayerTrack currentAudioTrack() const;
    QList<PlayerTrack> subtitleTracks() const { return withPseudo(subtitleTracks_); }
    QList<PlayerTrack> audioTracks() const { return withPseudo(audioTracks_); }
    // The file has sound but no picture (a radio station): tracksChanged tells.
    bool audioOnly() const { return !hasVideo_ && !audioTracks_.isEmpty(); }
    // The largest volume the engine accepts; setVolume clamps to [0, this].
    static constexpr double maxVolume = 1000.0;

    // For the video view: one render context at a time, made once and kept
    // while the engine lives (mpv fails a file whose video output goes under
    // it). acquireRenderer makes `owner` the renderer; the previous owner (if
    // any) is asked to free its context first through its release function,
    // as is the owner when the engine goes. The release function frees the
    // context and then calls rendererReleased(owner). Opens wait for
    // rendererCreated.
    mpv_handle* handle() const { return mpv_; }
    // The library the handle comes from (null when it could not be loaded).
    const MpvLibrary* library() const { return lib_; }
    bool acquireRenderer(QObject* owner, std::function<void()> release);
    void rendererCreated(QObject* owner);
    void rendererReleased(QObject* owner);
    bool hasRenderer() const { return rendererReady_; }
    // Switches to vo=null for good: for a view that cannot draw (no OpenGL).
    void useNullVideo();

Q_SIGNALS:
    void playingChanged(bool playing);
    void positionChanged(qint64 positionUs);
    void durationChanged(qint64 durationUs);
    void volumeChanged(double volume);
    void mutedChanged(bool muted);
    void bufferingChanged(bool buffering);
    void errorOccurred(const QString& message);
    void openedAddressesChanged(const QStringList& addresses);
    void tracksChanged();
    void currentTracksChanged();
    // The first frame after an open or a seek is out (mpv's playback-restart).
    void playbackRestarted();
    void endOfFile();
    // Emitted at the start of destruction, while the handle still works.
    void aboutToDestroy();

private:
    void initialise();
    void setOptionRaw(const char* name, const char* value);
    void wakeup(); // any thread
    void drainEvents();
    void handleEvent(const mpv_event& event);
    void handleProperty(const char* name, int format, void* data);
    void updatePlaying();
    void updateDuration();
    void setBuffering(bool on);
    void sendLoad();
    // Stops following a stream's playlist and reports the failure.
    void giveUpPlaylist();
    void command(std::initializer_list<const char*> args);
    static QList<PlayerTrack> withPseudo(const QList<PlayerTrack>& real);

    Config config_;
    const MpvLibrary* lib_ = nullptr;
    mpv_handle* mpv_ = nullptr;
    std::atomic<bool> wakeupPending_{false};

    QStringList addresses_;
    StreamHeaders headers_;
    bool loadPending_ = false; // waiting for a render context before loading
    int loadIndex_ = 0;
    quint64 currentEntry_ = 0; // playlist entry id of the file being played
    // Files mpv started since the last load: more than one only when the
    // address answered with a playlist of its own.
    int filesStarted_ = 0;
    bool fileLoaded_ = false;
    bool paused_ = false;
    bool pausedForCache_ = false;
    bool starting_ = false; // between an open and its first frame
    bool endReached_ = false;
    bool playing_ = false;
    bool buffering_ = false;
    qint64 positionUs_ = 0;
    qint64 durationUs_ = 0;
    qint64 rawDurationUs_ = 0;
    bool seekable_ = false;
    double volume_ = 100.0;
    bool muted_ = false;
    QString errorMessage_;
    QList<PlayerTrack> subtitleTracks_, audioTracks_;
    bool hasVideo_ = false;
    QString sid_ = QStringLiteral("auto"), aid_ = QStringLiteral("auto"); // as mpv reads them
    QString sidChoice_ = QStringLiteral("auto"), aidChoice_ = QStringLiteral("auto");

    QPointer<QObject> renderOwner_;
    std::function<void()> releaseRenderer_;
    bool rendererReady_ = false;
};
