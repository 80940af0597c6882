// libmpv is loaded when the first video plays, not when the program starts:
// it pulls in a large tree of codec libraries (and a Lua runtime of its
// own) that a run without video should not pay for.
//
// The player keeps one libmpv instance per playback. libmpv reports from its
// own threads through the wakeup callback, which only posts an SDL event;
// the events are read on the main thread, which also runs the completion.
// The end of the file, not a timer of the video's length, ends a playback,
// so a slow start or a stall does not cut the video short.
#include "VideoPlayback.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <mpv/client.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>

#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCScene.h"
#include "LuaHandlerSlot.h"
#include "ScriptHandlerCall.h"
#include "GameLog.h"

using namespace cocos2d;

namespace {

// The libmpv functions the player calls, looked up once.
struct Mpv {
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_set_option) setOption = nullptr;
    decltype(&::mpv_set_option_string) setOptionString = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_command) command = nullptr;
    decltype(&::mpv_wait_event) waitEvent = nullptr;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&::mpv_terminate_destroy) terminateDestroy = nullptr;
    bool loaded = false;
};

template <typename Function>
bool lookUp(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Null when libmpv is not installed.
const Mpv* mpv() {
    static const Mpv functions = [] {
        Mpv found;
        void* library = dlopen("libmpv.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) library = dlopen("libmpv.so", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            appLog("playVideo: libmpv is not installed");
            return found;
        }
        found.loaded = lookUp(library, "mpv_create", found.create) &&
                       lookUp(library, "mpv_set_option", found.setOption) &&
                       lookUp(library, "mpv_set_option_string", found.setOptionString) &&
                       lookUp(library, "mpv_initialize", found.initialize) &&
                       lookUp(library, "mpv_command", found.command) &&
                       lookUp(library, "mpv_wait_event", found.waitEvent) &&
                       lookUp(library, "mpv_set_wakeup_callback", found.setWakeupCallback) &&
                       lookUp(library, "mpv_terminate_destroy", found.terminateDestroy);
        return found;  // the library stays loaded for the process
    }();
    return functions.loaded ? &functions : nullptr;
}

// How long opening a file may hold the main thread before it counts as failed.
constexpr double kOpenTimeoutSeconds = 10.0;

struct VideoState {
    std::map<int, std::unique_ptr<LuaHandlerSlot>> handlers;
    int nextId = 0;
    void (*pendingCompletion)(int) = nullptr;
    int pendingId = 0;
    mpv_handle* player = nullptr;
    Uint32 eventType = 0;
};

VideoState& state() {
    static VideoState* video = new VideoState();  // outlives the Lua engine at exit
    return *video;
}

// Calls the script's function of that playback once and forgets it.
void videoCompletion(int id) {
    VideoState& video = state();
    const auto found = video.handlers.find(id);
    if (found == video.handlers.end()) return;
    std::unique_ptr<LuaHandlerSlot> slot = std::move(found->second);
    video.handlers.erase(found);  // before the call: the function may start another video
    ScriptHandlerCall(*slot).callReleasing();
}

void setSceneVisible(bool visible) {
    if (CCScene* scene = CCDirector::sharedDirector()->getRunningScene()) scene->setVisible(visible);
}

void runPendingCompletion() {
    VideoState& video = state();
    void (*completion)(int) = video.pendingCompletion;
    const int id = video.pendingId;
    video.pendingCompletion = nullptr;
    if (completion != nullptr) completion(id);
}

void destroyPlayer() {
    VideoState& video = state();
    if (video.player == nullptr) return;
    mpv_handle* player = video.player;
    video.player = nullptr;
    mpv()->setWakeupCallback(player, nullptr, nullptr);
    mpv()->terminateDestroy(player);
}

// The playback is over: the scene comes back and the script hears of it.
void finishPlayback(bool animationWasStopped) {
    destroyPlayer();
    if (animationWasStopped) CCDirector::sharedDirector()->startAnimation();
    setSceneVisible(true);
    runPendingCompletion();
}

void postWakeup(void*) {
    SDL_Event event{};
    event.type = state().eventType;
    SDL_PushEvent(&event);
}

void onPlayerEvents(const SDL_Event&) {
    VideoState& video = state();
    while (video.player != nullptr) {
        const mpv_event* event = mpv()->waitEvent(video.player, 0);
        if (event->event_id == MPV_EVENT_NONE) return;
        if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_SHUTDOWN) {
            finishPlayback(true);
            return;
        }
    }
}

// The game window's X11 id, the parent of the video's window; 0 without one.
int64_t gameWindowId() {
    CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView();
    SDL_Window* window = view != nullptr ? view->getWindow() : nullptr;
    if (window == nullptr) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<int64_t>(info.info.x11.window);
}

void setOption(mpv_handle* player, const char* name, const char* value) {
    mpv()->setOptionString(player, name, value);
}

mpv_handle* createPlayer(int64_t parentWindow, int mode) {
    std::setlocale(LC_NUMERIC, "C");  // libmpv refuses to start under another numeric locale
    mpv_handle* player = mpv()->create();
    if (player == nullptr) return nullptr;
    int64_t wid = parentWindow;
    mpv()->setOption(player, "wid", MPV_FORMAT_INT64, &wid);
    setOption(player, "input-default-bindings", "no");
    setOption(player, "input-vo-keyboard", "no");
    setOption(player, "input-cursor", "no");
    // libmpv brings its own Lua runtime for its built-in scripts; this
    // process already runs LuaJIT under the same symbol names, so none of
    // those scripts may ever start.
    for (const char* script : {"load-scripts", "osc", "ytdl", "load-stats-overlay", "load-osd-console",
                               "load-auto-profiles"}) {
        setOption(player, script, "no");
    }
    // Idle until the file is given: a player told not to idle ends at once
    // when it finds its playlist still empty, racing the load command.
    setOption(player, "idle", "yes");
    // The plain X11 output: the GL outputs share the game's display
    // connection state with its GL context and can bring the process down
    // when a playback is ended early.
    setOption(player, "vo", "x11");
    setOption(player, "keepaspect", mode == 2 ? "no" : "yes");
    setOption(player, "panscan", mode == 1 ? "1.0" : "0.0");
    if (mpv()->initialize(player) < 0) {
        mpv()->terminateDestroy(player);
        return nullptr;
    }
    return player;
}

// Loads the file and waits until it is open: false when it cannot be.
bool openFile(mpv_handle* player, const char* path) {
    const char* command[] = {"loadfile", path, "replace", nullptr};
    if (mpv()->command(player, command) < 0) return false;
    for (;;) {
        const mpv_event* event = mpv()->waitEvent(player, kOpenTimeoutSeconds);
        switch (event->event_id) {
            case MPV_EVENT_FILE_LOADED: return true;
            case MPV_EVENT_NONE:  // timed out
            case MPV_EVENT_END_FILE:
            case MPV_EVENT_SHUTDOWN: return false;
            default: break;
        }
    }
}

void startPlayer(const std::string& path, void (*completion)(int), int id, int mode) {
    VideoState& video = state();
    video.pendingCompletion = completion;
    video.pendingId = id;
    setSceneVisible(false);
    struct stat info;
    const int64_t parent = gameWindowId();
    mpv_handle* player = nullptr;
    if (parent != 0 && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && mpv() != nullptr) {
        player = createPlayer(parent, mode);
    }
    if (player == nullptr || !openFile(player, path.c_str())) {
        if (player != nullptr) mpv()->terminateDestroy(player);
        appLog("playVideo: cannot play " + path);
        finishPlayback(false);
        return;
    }
    if (video.eventType == 0) {
        video.eventType = SDL_RegisterEvents(1);
        CCEGLView::setUserEventHandler(video.eventType, onPlayerEvents);
    }
    video.player = player;
    mpv()->setWakeupCallback(player, postWakeup, nullptr);
    CCDirector::sharedDirector()->stopAnimation();
    postWakeup(nullptr);  // events that came before the callback was set
}

// A new call while a video plays takes the place of that playback: its
// player goes and its completion is dropped, never called (a script that
// starts its next scene from that function must not see it run). The
// dropped function is released: nothing could reach it again. The scene
// stays hidden for the new playback; the animation runs again so that a
// new video that cannot be played leaves the director as it found it.
void replacePlayback() {
    VideoState& video = state();
    destroyPlayer();
    if (video.pendingCompletion != nullptr) video.handlers.erase(video.pendingId);
    video.pendingCompletion = nullptr;
    CCDirector::sharedDirector()->startAnimation();
}

}  // namespace

void playVideoLua(const char* path, LUA_FUNCTION handler, int mode) {
    VideoState& video = state();
    if (video.player != nullptr) replacePlayback();
    const int id = video.nextId++;
    auto slot = std::make_unique<LuaHandlerSlot>();
    slot->set(handler);
    video.handlers[id] = std::move(slot);
    startPlayer(path != nullptr ? path : "", videoCompletion, id, mode);
}

bool isVideoPlaying() {
    return state().player != nullptr;
}
