// Applying the module's size to the SDL game window: the usable display
// bounds stand for the desktop work area, the window borders for the frame
// overhead (zero when no window manager decorates the window).
#include <SDL.h>

#include "CCEGLView.h"
#include "CCFileUtils.h"
#include "CCUserDefault.h"
#include "WindowIcon.h"
#include "WindowSizing.h"

using namespace cocos2d;

namespace {

std::string readModuleConfigText(const std::string& module) {
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData((module + "/module.config").c_str(), "rb", &size);
    if (data == nullptr) {
        return std::string();
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return text;
}

FrameSize usableScreenSize(SDL_Window* window) {
    SDL_Rect bounds{0, 0, 0, 0};
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &bounds) != 0) {
        return FrameSize{0, 0};
    }
    return FrameSize{bounds.w, bounds.h};
}

FrameSize frameOverhead(SDL_Window* window) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window == nullptr || SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
        return FrameSize{0, 0};
    }
    return FrameSize{left + right, top + bottom};
}

}  // namespace

void setWin32SizeByModule(const std::string& module) {
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    if (view == nullptr) {
        return;
    }
    ModuleWindowConfig config;
    readModuleWindowConfig(readModuleConfigText(module), config);
    if (config.hasTitle) {
        view->setViewName(config.title.c_str());
    }
    CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
    const int width = defaults->getIntegerForKey((module + "_win32Width").c_str(), config.width);
    const int height = defaults->getIntegerForKey((module + "_win32Height").c_str(), config.height);
    SDL_Window* window = view->getWindow();
    const FrameSize size =
        fitFrameSizeToScreen(requestedModuleSize(config, width, height), usableScreenSize(window), frameOverhead(window));
    // The view resizes the client area, titles the window with the view name and centres it.
    view->setFrameSize(static_cast<float>(size.width), static_cast<float>(size.height));
    setWindowIconForModule(module);
}
