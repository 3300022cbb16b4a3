#pragma once
// What the repositories may ask of the UI: toasts, the move to the home
// screen, the playlists the playlist state holds and the hand-over of a new
// list, publishing a selection, starting or clearing a catalogue load. The
// app root implements it; tests use a recording fake.
//
// The context can go away while a repository waits for the network: hold a
// UiGuard across waits, never the context itself, and check it after every
// wait.

#include "records/play_list_model.h"

#include <QList>
#include <QString>
#include <memory>

class UiGuard;

class UiContext {
public:
    UiContext() = default;
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;
    virtual ~UiContext() = default;

    // A short floating message (the toast).
    virtual void showToast(const QString& text) = 0;
    // The home screen as the only screen (replaces the splash screen).
    virtual void openHomeScreen() = 0;

    // The playlists of the playlist state (empty when none).
    virtual QList<PlayListModel> playlists() const = 0;
    // The id of the selected playlist ("" when none).
    virtual QString selectedPlaylistId() const = 0;
    // Hands a new list of playlists to the playlist state.
    virtual void updatePlayList(const QList<PlayListModel>& playlists) = 0;
    // Publishes a selection that has been made.
    virtual void playListSelected(const QString& playlistId) = 0;
    // Asks the playlist state to select a playlist (no navigation).
    virtual void selectPlayList(const QString& playlistId) = 0;

    // Starts a catalogue load: through the panel when m3uUrl is empty, else
    // from the M3U playlist at that address.
    virtual void loadContents(const QString& m3uUrl) = 0;
    // Empties the catalogue (no playlist left).
    virtual void clearContents() = 0;

private:
    friend class UiGuard;
    // Expires with the context: what a guard watches.
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

// A weak handle on a UiContext: null once the context is destroyed.
// Implicitly made from a context, so calls read repo.load(context).
class UiGuard {
public:
    UiGuard() = default;
    UiGuard(UiContext& context) : context_(&context), life_(context.life_) {}
    UiGuard(UiContext* context) : context_(context), life_(context ? context->life_ : nullptr) {}

    UiContext* get() const { return life_.expired() ? nullptr : context_; }
    UiContext* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    UiContext* context_ = nullptr;
    std::weak_ptr<char> life_;
};
