// The sample module's Doudizhu table, run as a user runs it: the real program
// on Resources/ (the bundled module "plazaui"). One run lets the table play a
// few deals by itself and checks what it reports; another plays the person's
// first turn with real mouse clicks through the XTest extension and checks
// that the play reached the table; a third presses Escape through XTest on the
// table and then in the lobby. Each run uses its own copy of the
// program, so its game log stays apart from other tests running meanwhile,
// and its own X server, so no other test's window takes its clicks and its
// window covers no other test's window.
#include <gtest/gtest.h>

#include "ProcessTestSupport.h"
#include "TestFiles.h"
// X11 after gtest: its macros (None, Bool, ...) would break gtest's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kWindowTitle[] = "VeldraGame";  // "name" in Resources/plazaui/module.config

// The table's layout, in its units: 1366 wide, scaled to the window's width,
// y upwards from the window's bottom edge.
const double kTableWidth = 1366;
const double kButtonY = 230, kButtonStep = 260;
const double kHandY = 30, kHandStep = 40, kCardW = 96, kCardH = 134;

int countOf(const std::string& text, const std::regex& pattern) {
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

// An Xvfb of the test's own; it reports its display number through a pipe.
class PrivateXServer {
 public:
    PrivateXServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        server_ = spawn("Xvfb", {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24",
                                 "-nolisten", "tcp"},
                        environmentWith({}));
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (server_ != 0 && poll(&wait, 1, 120000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~PrivateXServer() {
        if (server_ == 0) return;
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
    const std::string& name() const { return name_; }  // empty when the server did not start

 private:
    pid_t server_ = 0;
    std::string name_;
};

// A copy of the program in a temporary folder (its game log goes beside it),
// started on Resources/ with one launch argument, on the given X display,
// with a data folder of its own.
class GameRun {
 public:
    GameRun(const std::string& launch, const std::string& display) {
        const std::string exe = VELDRAGAME_PATH;
        const std::string& folder = folder_.path();
        const std::string program = folder + "/veldragame";
        std::filesystem::copy_file(exe, program, std::filesystem::copy_options::overwrite_existing);
        logPath_ = folder + "/VeldraGame/game.log";
        std::remove(logPath_.c_str());

        const std::string resources = sourcePath("Resources");
        child_ = spawn(program, {program, launch},
                       environmentWith({"XDG_DATA_HOME=" + folder + "/data", "DISPLAY=" + display}),
                       resources.c_str());
    }

    ~GameRun() {
        if (child_ != 0 && !ended_) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }

    bool started() const { return child_ != 0; }
    std::string log() const { return readFile(logPath_); }

    bool logShows(const std::string& text, int seconds) const {
        return waitFor([&] { return log().find(text) != std::string::npos; }, seconds);
    }

    // True when the program ended by itself with exit code 0 in time.
    bool endsCleanly(int seconds) {
        int status = 0;
        ended_ = waitFor([&] { return waitpid(child_, &status, WNOHANG) == child_; }, seconds);
        return ended_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

 private:
    ScratchFolder folder_;  // removed after the child is ended
    pid_t child_ = 0;
    bool ended_ = false;
    std::string logPath_;
};

TEST(SampleTable, AutoplayFinishesEveryDealAndSumsThemUp) {
    PrivateXServer x;
    ASSERT_FALSE(x.name().empty()) << "Xvfb did not start";
    GameRun run(R"(-startup={"headless":true,"autoplay":3})", x.name());
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.endsCleanly(120)) << "autoplay did not end the program\n" << run.log();
    const std::string log = run.log();

    std::smatch summary;
    ASSERT_TRUE(std::regex_search(log, summary,
                                  std::regex(R"(table: autoplay summary: (\d+) deals played, (\d+) landlord wins, (\d+) farmer wins)")))
        << log;
    EXPECT_EQ(std::stoi(summary[1]), 3);
    EXPECT_EQ(std::stoi(summary[2]) + std::stoi(summary[3]), 3);
    EXPECT_EQ(countOf(log, std::regex(R"(table: deal \d+ over after [1-9]\d* moves: (landlord wins|farmers win))")), 3);
    EXPECT_EQ(countOf(log, std::regex(R"(table: deal \d+ over.*landlord wins)")), std::stoi(summary[2]));
    EXPECT_EQ(log.find("illegal play"), std::string::npos) << log;
    EXPECT_EQ(log.find("not available"), std::string::npos) << "a computer seat fell back to hints\n" << log;
}

// Clicks with the left button at a point of the table, through XTest, so the
// program receives the same events a mouse gives.
class TableClicker {
 public:
    TableClicker(Display* display, Window window) : display_(display), window_(window) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        scale_ = attributes.width / kTableWidth;
        height_ = attributes.height;
    }

    void click(double x, double y) {
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), static_cast<int>(x * scale_),
                              static_cast<int>(height_ - y * scale_), &rootX, &rootY, &child);
        XTestFakeMotionEvent(display_, -1, rootX, rootY, 0);
        XSync(display_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        XTestFakeButtonEvent(display_, 1, True, 0);
        XSync(display_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        XTestFakeButtonEvent(display_, 1, False, 0);
        XSync(display_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

 private:
    Display* display_;
    Window window_;
    double scale_ = 1;
    int height_ = 0;
};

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

// The person bids first in the first deal: bidding 3 makes them the landlord
// with 20 cards, sorted high to low, so the rightmost card is the lowest and
// leading it alone is always legal.
TEST(SampleTable, PersonBidsAndLeadsWithMouseClicks) {
    PrivateXServer x;
    ASSERT_FALSE(x.name().empty()) << "Xvfb did not start";
    std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(x.name().c_str()), XCloseDisplay);
    Display* display = connection.get();
    ASSERT_NE(display, nullptr);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // a window gone mid-search is no failure
    int event, error, major, minor;
    ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor)) << "no XTest extension";

    GameRun run(R"(-startup={"launch":"plazaui"})", x.name());
    ASSERT_TRUE(run.started());
    Window window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = findWindowByName(display, DefaultRootWindow(display))) != 0; }, 120));
    ASSERT_TRUE(run.logShows("table: seat 0 to bid", 120)) << run.log();
    TableClicker table(display, window);

    table.click(kTableWidth / 2 + 1.5 * kButtonStep, kButtonY);  // "3分", the fourth of four buttons
    ASSERT_TRUE(run.logShows("table: seat 0 is the landlord for 3", 120)) << run.log();
    ASSERT_TRUE(run.logShows("table: seat 0 to play", 120)) << run.log();

    const double handWidth = 19 * kHandStep + kCardW;
    const double lowestCardX = kTableWidth / 2 - handWidth / 2 + 19 * kHandStep + kCardW / 2;
    table.click(lowestCardX, kHandY + kCardH / 2);
    table.click(kTableWidth / 2 + kButtonStep, kButtonY);  // "出牌", the third of three buttons
    ASSERT_TRUE(run.logShows("table: seat 0 plays ", 120)) << "the play did not reach the table\n" << run.log();

    std::smatch play;
    const std::string log = run.log();
    ASSERT_TRUE(std::regex_search(log, play, std::regex("table: seat 0 plays ([^\\r\\n]*)")));
    EXPECT_EQ(play[1].str().find(' '), std::string::npos) << "one card expected, got " << play[1];
    EXPECT_NE(play[1].str(), "pass");
    EXPECT_TRUE(run.logShows("table: seat 1 plays ", 120)) << "the next seat did not move\n" << run.log();
}

// Presses and releases a key through XTest with the game window focused, so
// the program receives the same events a keyboard gives.
void pressKey(Display* display, Window window, KeySym key) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, 0);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    XTestFakeKeyEvent(display, code, False, 0);
    XSync(display, False);
}

// Escape on the table leads back to the lobby, as its "返回大厅" does; Escape
// in the lobby quits the program, as on the start scene.
TEST(SampleTable, EscapeLeavesTheTableThenQuitsFromTheLobby) {
    PrivateXServer x;
    ASSERT_FALSE(x.name().empty()) << "Xvfb did not start";
    std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(x.name().c_str()), XCloseDisplay);
    Display* display = connection.get();
    ASSERT_NE(display, nullptr);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int event, error, major, minor;
    ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor)) << "no XTest extension";

    GameRun run(R"(-startup={"launch":"plazaui"})", x.name());
    ASSERT_TRUE(run.started());
    Window window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = findWindowByName(display, DefaultRootWindow(display))) != 0; }, 120));
    ASSERT_TRUE(run.logShows("table: seat 0 to bid", 120)) << run.log();
    EXPECT_EQ(run.log().find("lobby: scene built"), std::string::npos) << "the lobby showed before the key";

    pressKey(display, window, XK_Escape);
    ASSERT_TRUE(run.logShows("lobby: scene built", 120)) << "Escape did not leave the table\n" << run.log();
    EXPECT_EQ(run.log().find("lobby: quit"), std::string::npos) << "one press quit at once\n" << run.log();

    pressKey(display, window, XK_Escape);
    ASSERT_TRUE(run.endsCleanly(120)) << "Escape in the lobby did not end the program\n" << run.log();
    EXPECT_NE(run.log().find("lobby: quit"), std::string::npos) << run.log();
}

}  // namespace
