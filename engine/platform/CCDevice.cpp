// The display's DPI from what the X server reports for its default screen:
// its width in pixels against its width in millimetres. Asked of Xlib
// directly rather than through SDL, which gives up (and leaves the caller
// to guess) when the server's figures are not what it expects.
#include "CCDevice.h"

#include <X11/Xlib.h>

namespace cocos2d {

namespace {

const int kFallbackDpi = 96;
const double kMillimetresPerInch = 25.4;

}  // namespace

int CCDevice::dpiForScreen(int widthPixels, int widthMillimetres) {
    if (widthMillimetres <= 0 || widthPixels <= 0) return kFallbackDpi;
    return static_cast<int>(widthPixels * kMillimetresPerInch / widthMillimetres);
}

int CCDevice::getDPI() {
    static int dpi = 0;
    if (dpi > 0) return dpi;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return kFallbackDpi;
    const int screen = DefaultScreen(display);
    dpi = dpiForScreen(DisplayWidth(display, screen), DisplayWidthMM(display, screen));
    XCloseDisplay(display);
    return dpi;
}

}  // namespace cocos2d
