// Window size per script module: "module.config" gives the size and
// orientation, the user defaults "<module>_win32Width"/"<module>_win32Height"
// override it, and the result is fitted to the usable screen. The reading and
// fitting are pure functions; setWin32SizeByModule applies them to the window.
#pragma once

#include <string>

struct FrameSize {
    int width = 0;
    int height = 0;
    bool operator==(const FrameSize& other) const { return width == other.width && height == other.height; }
};

// The window members of "module.config".
struct ModuleWindowConfig {
    int width = 1366;
    int height = 768;
    bool landscape = true;
    bool hasTitle = false;
    std::string title;
};

// Reads "win32Width", "win32Height", "landscapeMode" and "name" from the file
// text into the config; a text that does not parse, or missing members, leave
// the values as they are. A size that is not a positive integer is ignored.
void readModuleWindowConfig(const std::string& jsonText, ModuleWindowConfig& config);

// Cuts the width to the available width minus the frame overhead, scaling the
// height by the same ratio (integer arithmetic, truncating), then the same for
// the height against the available height.
FrameSize fitFrameSizeToScreen(FrameSize requested, FrameSize available, FrameSize overhead);

// The requested client size for a module: config, then the user-default
// overrides (passed in as already-read values), then the orientation swap.
FrameSize requestedModuleSize(const ModuleWindowConfig& config, int userWidth, int userHeight);

// Sizes the game window for the module, sets its title, centres it.
void setWin32SizeByModule(const std::string& module);
