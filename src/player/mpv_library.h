#pragma once
// libmpv, opened at run time rather than linked: the player starts without
// loading it and the couple of hundred libraries it pulls in (decoders,
// demuxers, audio and video outputs), which would otherwise be mapped and
// relocated before main() runs and delay the first window by half a second.
//
// The load holds the dynamic loader's lock throughout, and every thread
// created meanwhile (Qt's network thread, a pool worker) waits for it: it is
// started where the program waits anyway (the splash's fixed wait before the
// home screen), and the first engine waits for it if it is not done yet
// (or loads it, on the starts without a splash).

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

// The functions the program calls, by their names without "mpv_".
#define ILO_MPV_FUNCTIONS(X) \
    X(create) \
    X(initialize) \
    X(terminate_destroy) \
    X(set_option_string) \
    X(set_property) \
    X(set_property_string) \
    X(get_property) \
    X(get_property_string) \
    X(free) \
    X(observe_property) \
    X(request_log_messages) \
    X(set_wakeup_callback) \
    X(wait_event) \
    X(command) \
    X(command_async) \
    X(command_node_async) \
    X(error_string) \
    X(render_context_create) \
    X(render_context_set_update_callback) \
    X(render_context_update) \
    X(render_context_render) \
    X(render_context_report_swap) \
    X(render_context_free)

struct MpvLibrary {
#define ILO_MPV_MEMBER(name) decltype(&::mpv_##name) name = nullptr;
    ILO_MPV_FUNCTIONS(ILO_MPV_MEMBER)
#undef ILO_MPV_MEMBER
};

// The library, loaded on the first call (a call while a worker loads it waits
// for that load). Null when it cannot be loaded or lacks a function; the
// reason is then printed once.
const MpvLibrary* mpvLibrary();
// Starts loading the library on a thread of its own and returns at once.
void preloadMpvLibrary();
