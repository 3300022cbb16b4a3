#include "player/mpv_library.h"

#include "core/support_log.h"

#include <QString>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <thread>

namespace {
// The ABI of the headers we build with: client API 2.x is libmpv.so.2.
static_assert(MPV_CLIENT_API_VERSION >> 16 == 2, "built against a libmpv other than libmpv.so.2");
constexpr const char* kSoname = "libmpv.so.2";

MpvLibrary library;
const MpvLibrary* loaded = nullptr;
std::once_flag once;

void load() {
    // RTLD_NOW: every symbol of every library is bound here, on whichever
    // thread loads, not lazily on the UI thread at the first call.
    void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const QString error = QString::fromLocal8Bit(dlerror());
        std::printf("Player: the video engine library could not be loaded: %s\n", qPrintable(error));
        supportLog("error", QStringLiteral("cannot load %1: %2").arg(QLatin1String(kSoname), error));
        std::fflush(stdout);
        return;
    }
    MpvLibrary l;
    bool complete = true;
#define ILO_MPV_RESOLVE(name)                                                                                          \
    l.name = reinterpret_cast<decltype(l.name)>(dlsym(handle, "mpv_" #name));                                         \
    if (!l.name) {                                                                                                     \
        std::printf("Player: the video engine library lacks mpv_%s\n", #name);                                         \
        complete = false;                                                                                              \
    }
    ILO_MPV_FUNCTIONS(ILO_MPV_RESOLVE)
#undef ILO_MPV_RESOLVE
    std::fflush(stdout);
    if (!complete) return; // the handle stays open: unloading libmpv is not safe
    library = l;
    loaded = &library;
}
} // namespace

const MpvLibrary* mpvLibrary() {
    std::call_once(once, load);
    return loaded;
}

void preloadMpvLibrary() {
    // A thread of its own, not one of the shared pool's: no other work may
    // queue behind it.
    std::thread([] { mpvLibrary(); }).detach();
}
