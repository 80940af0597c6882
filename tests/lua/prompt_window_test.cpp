// The prompt window's rules over a recording surface: following the cursor
// at an offset, the fixed position that stops the timer, the limit
// rectangle (closed on all sides) that hides it, ticks that move only when
// the cursor moved, and no window made by hiding before any other call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PromptWindow.h"

namespace {

// Lives in the fixture, not in the surface, because the surface is handed over as a unique_ptr and
// a test still has to read the calls and set the cursor afterwards.
struct Record {
  std::vector<std::string> calls;
  int cursorX = 0;
  int cursorY = 0;
  int surfacesMade = 0;
};

// Each override except cursor() appends one text to the shared record, so a test can check the
// order of calls as well as their arguments. Reading the cursor leaves no trace in the log.
class RecordingSurface : public PromptWindow::Surface {
 public:
  explicit RecordingSurface(Record& record) : m_record(record) {}
  void moveTo(int x, int y) override { log("move " + std::to_string(x) + "," + std::to_string(y)); }
  void resize(int width, int height) override { log("size " + std::to_string(width) + "x" + std::to_string(height)); }
  void show() override { log("show"); }
  void setTimerRunning(bool running) override { log(running ? "timer on" : "timer off"); }
  bool cursor(int& x, int& y) override {
    x = m_record.cursorX;
    y = m_record.cursorY;
    return true;
  }

 private:
  void log(const std::string& call) { m_record.calls.push_back(call); }
  Record& m_record;
};

class PromptWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PromptWindow::useSurfaceFactory([this] {
      ++record.surfacesMade;
      return std::unique_ptr<PromptWindow::Surface>(new RecordingSurface(record));
    });
  }
  // The factory from SetUp captured this fixture, so it has to be replaced before the fixture is
  // destroyed.
  void TearDown() override { PromptWindow::useSurfaceFactory([] { return nullptr; }); }

  // Joins the calls from index `seen` on, then moves `seen` to the end, so each call is reported
  // once. An empty result means nothing was logged since the previous check.
  std::string callsSinceLast() {
    std::string joined;
    for (size_t i = seen; i < record.calls.size(); ++i) joined += (joined.empty() ? "" : "; ") + record.calls[i];
    seen = record.calls.size();
    return joined;
  }

  // Ticks once by hand, as no real timer runs here: "timer on" is merely a logged text.
  void moveCursor(int x, int y) {
    record.cursorX = x;
    record.cursorY = y;
    PromptWindow::shared().tick();
  }

  Record record;
  size_t seen = 0;
};

TEST_F(PromptWindowTest, HidingFirstMakesNoWindow) {
  setPromptWndVisibleLua(false);
  EXPECT_EQ(PromptWindow::existing(), nullptr);
  EXPECT_EQ(record.surfacesMade, 0);
}

TEST_F(PromptWindowTest, FollowsTheCursorAtItsOffsetUntilPlacedAbsolutely) {
  record.cursorX = 500;
  record.cursorY = 400;
  setPromptWndPosLua(12, 20, PWP_FOLLOW_CURSOR, 0, 0, 0, 0);
  // The window is placed at once, before any tick: 500 + 12 and 400 + 20.
  EXPECT_EQ(callsSinceLast(), "move 512,420; timer on");
  setPromptWndVisibleLua(true);
  EXPECT_EQ(callsSinceLast(), "show");

  moveCursor(500, 400);  // the first tick only remembers the cursor
  moveCursor(500, 400);  // unmoved: nothing
  EXPECT_EQ(callsSinceLast(), "");
  moveCursor(600, 450);
  EXPECT_EQ(callsSinceLast(), "move 612,470");

  setPromptWndPosLua(300, 200, PWP_ABSOLUTE, 0, 0, 0, 0);
  EXPECT_EQ(callsSinceLast(), "move 300,200; timer off");
  moveCursor(10, 10);
  EXPECT_EQ(callsSinceLast(), "");
  EXPECT_EQ(record.surfacesMade, 1);
}

// The cursor is tested, not the window: at 99,120 the window would stand at 104,125, inside the
// rectangle, and is hidden all the same. Origin 100 and extent 50 make 150 the last position
// inside.
TEST_F(PromptWindowTest, LimitRectangleHidesTheWindowOutsideIt) {
  struct Case {
    int x, y;
    bool staysVisible;
  } cases[] = {
      {150, 150, true}, {100, 100, true}, {151, 150, false}, {150, 151, false}, {99, 120, false}, {120, 99, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    record.cursorX = c.x;
    record.cursorY = c.y;
    setPromptWndVisibleLua(true);
    setPromptWndPosLua(5, 5, PWP_FOLLOW_CURSOR, 100, 100, 50, 50);
    EXPECT_EQ(PromptWindow::shared().visible(), c.staysVisible);
    // Hiding shows up as a resize to 0x0, after the move. The timer is started even then.
    EXPECT_EQ(callsSinceLast(), "show; move " + std::to_string(c.x + 5) + "," + std::to_string(c.y + 5) +
                                    (c.staysVisible ? "" : "; size 0x0") + "; timer on");
  }
}

// Hiding shrinks the window to nothing and show() sends no new size, so a caller has to resize it
// after showing it again.
TEST_F(PromptWindowTest, ShowingAgainDoesNotRestoreTheSize) {
  setPromptWndVisibleLua(true);
  setPromptWndVisibleLua(false);
  setPromptWndVisibleLua(true);
  EXPECT_EQ(callsSinceLast(), "show; size 0x0; show");
}

}  // namespace
