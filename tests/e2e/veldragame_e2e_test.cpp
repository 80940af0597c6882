// Starts build/bin/veldragame on a fixture module, finds its window through
// X11, checks the window size and the pixels of the first scene, closes the
// window as a user would (WM_DELETE_WINDOW) and checks the exit code and the
// game log's shutdown labels.
#include <gtest/gtest.h>

#include "ProcessTestSupport.h"
#include "TestFiles.h"
// X11 after gtest: its macros (None, Bool, ...) would break gtest's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kWindowTitle[] = "VeldraE2E";  // "name" of the fixture's module.config
const int kFixtureWidth = 640;
const int kFixtureHeight = 400;
// The loading screen's colour: the fixture's "loadingBgColor" 0x6000FF gives
// red 255, green 0x60, blue 0, opaque.
const unsigned long kBackground[3] = {255, 96, 0};

// A copy of the program in the folder: its game log goes beside it, so each
// test keeps its log (and its data folder) in a temporary folder of its own.
std::string copyProgramInto(const ScratchFolder& folder) {
    const std::string program = folder / "veldragame";
    std::filesystem::copy_file(VELDRAGAME_PATH, program, std::filesystem::copy_options::overwrite_existing);
    return program;
}

Window findWindowByName(Display* display, Window parent) {
    Window root, parentReturn, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentReturn, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            if (std::string(name) == kWindowTitle) found = children[i];
            XFree(name);
        }
        if (found == 0) found = findWindowByName(display, children[i]);
    }
    if (children != nullptr) XFree(children);
    return found;
}

struct Pixel {
    unsigned long r, g, b;
};

Pixel pixelAt(XImage* image, int x, int y) {
    const unsigned long value = XGetPixel(image, x, y);
    return Pixel{(value & image->red_mask) >> 16, (value & image->green_mask) >> 8, value & image->blue_mask};
}

bool isBackground(const Pixel& p) {
    return p.r == kBackground[0] && p.g == kBackground[1] && p.b == kBackground[2];
}

// Starts the copy of the program in the folder on the fixtures folder (its
// resource root) with one launch argument and a data folder of its own, so
// no stored user-default size applies. Returns the child's id, or 0.
pid_t startGame(const std::string& launch, const ScratchFolder& folder) {
    const std::string program = copyProgramInto(folder);
    const std::string fixtures = sourcePath("tests/fixtures");
    return spawn(program, {program, launch}, environmentWith({"XDG_DATA_HOME=" + folder / "data"}),
                 fixtures.c_str());
}

// Kills the program at scope exit unless it was already reaped, so a failed
// assertion never leaves it running: its inherited output would keep the
// test runner waiting for ever.
struct ChildGuard {
    pid_t pid = 0;
    bool reaped = false;
    ~ChildGuard() {
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Waits for the child to end; kills it after the time-out. True when it ended by itself.
bool waitForExit(ChildGuard& child, int seconds, int& status) {
    const bool exited = waitFor([&] { return waitpid(child.pid, &status, WNOHANG) == child.pid; }, seconds);
    if (!exited) {
        kill(child.pid, SIGKILL);
        waitpid(child.pid, &status, 0);
    }
    child.reaped = true;
    return exited;
}

// The shutdown labels 1..27 appear in order and the last one ends the log.
void expectCompleteShutdownInLog(const std::string& log) {
    size_t position = 0;
    for (int step = 1; step <= 27; ++step) {
        const std::string label = "] purgeDirector " + std::to_string(step) + "\r\n";
        const size_t found = log.find(label, position);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << label << "\n" << log;
        position = found + label.size();
    }
    EXPECT_EQ(position, log.size()) << "the shutdown's last label ends the log";
}

// Xlib's default error handler ends the process, which would leave the
// program running; a window that vanished between two calls is only a failed
// check here.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

TEST(VeldragameEndToEnd, DrawsTheFirstSceneAndShutsDownWhenTheWindowIsClosed) {
    XSetErrorHandler(ignoreXError);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
    ScratchFolder folder;
    const std::string logPath = folder / "VeldraGame/game.log";
    ChildGuard child{startGame("-startup={\"launch\":\"e2emodule\"}", folder)};
    ASSERT_NE(child.pid, 0);

    // Time limits are generous: software rendering on a loaded machine is slow.
    Window window = 0;
    const bool found = waitFor([&] { return (window = findWindowByName(display, DefaultRootWindow(display))) != 0; }, 120);
    ASSERT_TRUE(found) << "no window titled " << kWindowTitle;

    XWindowAttributes attributes;
    ASSERT_TRUE(waitFor([&] {
        XGetWindowAttributes(display, window, &attributes);
        return attributes.map_state == IsViewable;
    }, 30));
    EXPECT_EQ(attributes.width, kFixtureWidth);
    EXPECT_EQ(attributes.height, kFixtureHeight);

    // The corners show the background colour once the first frame is drawn;
    // the loading picture is drawn in the middle, so some pixels there differ.
    std::string lastSeen;
    bool drawn = waitFor([&] {
        XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        const Pixel corner = pixelAt(image, 2, 2);
        lastSeen = "corner " + std::to_string(corner.r) + "," + std::to_string(corner.g) + "," + std::to_string(corner.b);
        const bool corners = isBackground(pixelAt(image, 2, 2)) &&
                             isBackground(pixelAt(image, attributes.width - 3, attributes.height - 3));
        int labelPixels = 0;
        for (int y = attributes.height / 2 - 20; y < attributes.height / 2 + 20; ++y)
            for (int x = attributes.width / 2 - 60; x < attributes.width / 2 + 60; ++x)
                if (!isBackground(pixelAt(image, x, y))) ++labelPixels;
        XDestroyImage(image);
        lastSeen += ", label pixels " + std::to_string(labelPixels);
        return corners && labelPixels > 20;
    }, 30);
    EXPECT_TRUE(drawn) << "the first scene was not drawn; last seen: " << lastSeen;

    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);

    int status = 0;
    ASSERT_TRUE(waitForExit(child, 120, status)) << "the program did not end after its window was closed";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    XCloseDisplay(display);

    expectCompleteShutdownInLog(readFile(logPath));
}

// The run script's mode: with "headless" in the launch text the program ends
// by itself, through the same shutdown as a closed window. The fixtures have
// no start script, so the run ends as a failed start, with status 1.
TEST(VeldragameEndToEnd, HeadlessRunWithoutStartScriptEndsByItselfAsFailed) {
    ScratchFolder folder;
    const std::string logPath = folder / "VeldraGame/game.log";
    ChildGuard child{startGame("-startup={\"launch\":\"e2emodule\",\"headless\":true}", folder)};
    ASSERT_NE(child.pid, 0);
    int status = 0;
    ASSERT_TRUE(waitForExit(child, 120, status)) << "the headless run did not end by itself";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    expectCompleteShutdownInLog(readFile(logPath));
}

}  // namespace
