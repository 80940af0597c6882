// The display's DPI from what the X server reports for its default screen:
// its width in pixels against its width in millimetres. Asked of Xlib
// directly rather than through SDL, which gives up (and leaves the caller
// to guess) when the server's figures are not what it expects. The game
// window's own connection is used when there is one: a second connection
// can be refused while the server is busy accepting others.
#include "CCDevice.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "CCDirector.h"
#include "CCEGLView.h"

namespace cocos2d {

namespace {

const int kFallbackDpi = 96;
const double kMillimetresPerInch = 25.4;

// The X connection of the director's window, or null when there is none.
Display* windowDisplay() {
    CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView();
    SDL_Window* window = view != nullptr ? view->getWindow() : nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

int dpiOfDefaultScreen(Display* display) {
    const int screen = DefaultScreen(display);
    return CCDevice::dpiForScreen(DisplayWidth(display, screen), DisplayWidthMM(display, screen));
}

}  // namespace

int CCDevice::dpiForScreen(int widthPixels, int widthMillimetres) {
    if (widthMillimetres <= 0 || widthPixels <= 0) return kFallbackDpi;
    return static_cast<int>(widthPixels * kMillimetresPerInch / widthMillimetres);
}

int CCDevice::getDPI() {
    static int dpi = 0;
    if (dpi > 0) return dpi;
    if (Display* shared = windowDisplay()) {
        dpi = dpiOfDefaultScreen(shared);
        return dpi;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return kFallbackDpi;
    dpi = dpiOfDefaultScreen(display);
    XCloseDisplay(display);
    return dpi;
}

}  // namespace cocos2d
