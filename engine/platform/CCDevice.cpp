// The display's DPI through SDL, which reads what the X server reports
// (its pixel width against its width in millimetres).
#include "CCDevice.h"

#include <SDL.h>

namespace cocos2d {

int CCDevice::getDPI() {
    static int dpi = 0;
    if (dpi > 0) return dpi;
    float horizontal = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDisplayDPI(0, nullptr, &horizontal, nullptr) != 0 ||
        horizontal < 1) {
        return 96;
    }
    dpi = static_cast<int>(horizontal);
    return dpi;
}

}  // namespace cocos2d
