// System functions for the scripts; see SystemFunctions.h.
#include "SystemFunctions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "CCDevice.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCImage.h"
#include "CCCommon.h"
#include "CCLuaEngine.h"
#include "ChildSpawn.h"
#include "LuaStackHeight.h"
#include "WindowsCommandLine.h"
#include "GbkText.h"
#include "OpenFileDialog.h"
#include "ProgramLaunch.h"
#include "PlatformServices.h"

using namespace cocos2d;

namespace {

// Script arguments may arrive as null, and building a std::string from null is undefined; turning
// it into "" lets the callers test for an empty text alone.
std::string textOf(const char* text) {
    return text != nullptr ? text : "";
}

// Checks the byte structure only: the high bits of a lead byte tell how many bytes of the form
// 10xxxxxx must follow. For E4 BD A0 the lead gives extra = 2, both followers pass and i moves on
// by 3. An empty text counts as UTF-8.
bool isUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80 ? 0
                          : (lead & 0xE0) == 0xC0 ? 1
                          : (lead & 0xF0) == 0xE0 ? 2
                          : (lead & 0xF8) == 0xF0 ? 3
                                                  : -1;
        // A byte from 0x80 to 0xBF, or from 0xF8 up, cannot begin a character.
        if (extra < 0) return false;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += 1 + extra;
    }
    return true;
}

// Directories usually carry the execute permission too, so the regular-file test is what keeps
// them out.
bool isRunnableFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// As posix_spawnp will look it up: a name with a slash as given (against
// the directory when relative), else along PATH.
bool isProgram(const std::string& file, const std::string& directory) {
    if (file.find('/') != std::string::npos) {
        return isRunnableFile(file[0] == '/' || directory.empty() ? file : directory + "/" + file);
    }
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The bound is <= so that an empty last entry still counts: for "/a:" the second round starts
    // at 3, the size, and yields an empty folder.
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        // An empty PATH entry means the current directory.
        if (isRunnableFile((folder.empty() ? "." : folder) + "/" + file)) return true;
        start = end + 1;
    }
    return false;
}

// The script global that hears about a saved picture, called like any
// global function: looked up when the picture is there.
void callPictureCallback(const std::string& targetPath) {
    CCLuaEngine* engine = CCLuaEngine::existingEngine();
    if (engine == nullptr) return;
    CCLuaStack* stack = engine->getLuaStack();
    lua_State* L = stack->getLuaState();
    LuaStackHeight height(stack);
    lua_getglobal(L, "g_callbackGotUserPictrue");
    // Without such a function in the script the saved picture is simply not announced.
    if (!lua_isfunction(L, -1)) return;
    lua_pushlstring(L, targetPath.data(), targetPath.size());
    stack->executeFunction(1);
}

SDL_Window* gameWindow() {
    CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView();
    return view != nullptr ? view->getWindow() : nullptr;
}

}  // namespace

const char* getClipBoardTextLua() {
    return "";
}

void setClipBoardTextLua(const char* text) {
    std::string value = textOf(text);
    // The test must come first, since text that is already UTF-8 would be garbled by a conversion
    // from GBK.
    if (!isUtf8(value)) value = gbkToUtf8(value);
    // SDL's clipboard belongs to its video subsystem; before that is up, or after it is shut down,
    // the text is dropped.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_SetClipboardText(value.c_str());
}

void openURLLua(const char* url) {
    openWithDefaultHandler(textOf(url));
}

bool cooperationStartAppLua(const char* file, const char* parameters, const char* directory) {
    const std::string program = textOf(file);
    const std::string arguments = textOf(parameters);
    const std::string folder = textOf(directory);
    if (program.empty() || program[0] == '-') return false;
    if (!isProgram(program, folder)) {
        // The default handler takes one name and no parameters, so a non-program with parameters
        // fails instead of losing them.
        return arguments.empty() && openWithDefaultHandler(program);
    }
    std::vector<std::string> argv{program};
    if (!arguments.empty()) {
        // The parameters alone, split as they would follow a program name.
        std::vector<std::string> split = splitWindowsCommandLine("x " + arguments);
        // The first element is the placeholder "x" and is skipped: "-a b" splits into x, -a, b,
        // and argv becomes program, -a, b. An empty split keeps the offset at 0, so begin never
        // passes end.
        argv.insert(argv.end(), split.begin() + (split.empty() ? 0 : 1), split.end());
    }
    const pid_t pid = spawnChild(argv, folder);
    if (pid <= 0) return false;
    // An exited child remains a zombie until its parent waits for it, so the pid is handed on.
    reapWhenDone(pid);
    return true;
}

void cooperationGetUserPicLua(const char* targetPath) {
    const std::string target = textOf(targetPath);
    CCLog("Cooperation.getUserPicture %s", target.c_str());
    std::string chosen;
    // Pairs of label and pattern, each ended by a NUL; the literal's own terminator supplies the
    // extra NUL that closes the list.
    static const char kFilter[] = "All Files(*.*)\0*.*\0";
    if (!showOpenFileDialog(gameWindow(), chosen, kFilter, "选择文件")) return;
    CCImage* image = new CCImage();
    // Saving is tried only after the chosen file has decoded, so an unreadable choice leaves the
    // target untouched.
    const bool saved = image->initWithImageFile(chosen.c_str(), CCImage::kFmtUnKnown) &&
                       image->saveToFile(target.c_str(), true);
    image->release();
    if (saved) callPictureCallback(target);
}

void restartAppLua() {
    char path[4096];
    // readlink adds no terminator, so the text is built from the returned length. On failure
    // nothing is started, but the process still ends.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length > 0) spawnChild({std::string(path, static_cast<size_t>(length))});
    // _exit runs no atexit handlers or static destructors and does not flush stdio buffers.
    _exit(0);  // the new instance lives on on its own
}

void qvQuitAppLua() {
    qvQuitApp();
}

void thirdQuitAppLua() {
    thirdQuitApp();
}

void flashWindowLua(bool invert) {
    SDL_Window* window = gameWindow();
    // With the focus on the window, a request to stop flashing is skipped as well.
    if (window == nullptr || SDL_GetKeyboardFocus() == window) return;
    SDL_FlashWindow(window, invert ? SDL_FLASH_BRIEFLY : SDL_FLASH_CANCEL);
}

int checkNetworkTypeLua() {
    return 1;
}

const char* getAppIDLua() {
    return VELDRA_APP_ID;
}

int getDPILua() {
    return CCDevice::getDPI();
}

void vibrateLua(double) {}
