// The frame gate's decisions and statistics, driven by a clock of the test's
// own: which passes draw, which sleep, what is counted, and the statistics
// line at exactly 300000 ms.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CCFrameClock.h"
#include "CCFrameGate.h"
#include "CCFrameGateDecision.h"

using namespace cocos2d;

namespace {

class FakeClock : public CCFrameClock {
 public:
  unsigned int now = 5000;
  unsigned int sleeps = 0;
  unsigned int getTickCount() override { return now; }
  void sleepMilliseconds(unsigned int ms) override {
    sleeps += ms;
    now += ms;
  }
};

std::vector<std::string> g_statsLines;
void collectStats(const char* text) { g_statsLines.push_back(text); }

class FrameGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_bRedrawThisFrame = false;
    s_bFrameSkipping = true;
    s_nRedrawFrames = 0;
    s_bForceRedraw = false;
    g_statsLines.clear();
  }
  // One character per pass: 'D' drawn, 'S' skipped. raise[i] == '1' raises
  // the redraw flag before pass i.
  std::string runPasses(const std::string& raise) {
    std::string result;
    for (char r : raise) {
      if (r == '1') s_bRedrawThisFrame = true;
      result += decideFrameAndCount(stats, clock, collectStats) ? 'D' : 'S';
    }
    return result;
  }
  FakeClock clock;
  CCFrameStatistics stats;
};

TEST_F(FrameGateTest, DecidesFromFlagCountdownAndSkippingSwitch) {
  struct Case {
    const char* name;
    bool skipping;
    int countdown;
    const char* raise;
    const char* expected;
    int countdownAfter;
  };
  const Case cases[] = {
      {"idle skips", true, 0, "000", "SSS", 0},
      {"raised flag after two skips draws and zeroes the countdown", true, 0, "001", "SSD", 0},
      {"countdown 4 draws four passes, the fifth skips", true, 4, "000000", "DDDDSS", 0},
      {"a raise during the countdown zeroes it", true, 4, "0100", "DDSS", 0},
      {"skipping off draws every pass", false, 0, "0000", "DDDD", 0},
      {"skipping off keeps the countdown at zero", false, 7, "00", "DD", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    stats = CCFrameStatistics();
    clock.sleeps = 0;
    s_bFrameSkipping = c.skipping;
    s_nRedrawFrames = c.countdown;
    const std::string drawn = runPasses(c.raise);
    EXPECT_EQ(drawn, c.expected);
    EXPECT_EQ(s_nRedrawFrames, c.countdownAfter);
    EXPECT_FALSE(s_bRedrawThisFrame);  // every pass clears the flag
    const unsigned int skipped = static_cast<unsigned int>(std::count(drawn.begin(), drawn.end(), 'S'));
    EXPECT_EQ(clock.sleeps, skipped);  // 1 ms sleep per skipped pass, none when drawing
    EXPECT_EQ(stats.skippedInPeriod, skipped);
    EXPECT_EQ(stats.drawnInPeriod, drawn.size() - skipped);
  }
}

TEST_F(FrameGateTest, StartStateDrawsTheFirstPass) {
  s_bRedrawThisFrame = true;
  s_nRedrawFrames = 3;
  EXPECT_EQ(runPasses("00"), "DS");
}

TEST_F(FrameGateTest, WritesAStatisticsLineEveryPeriodOfExactly300000Ms) {
  runPasses("1");  // period starts at 5000
  clock.now = 5000 + 299998;  // the skipped pass sleeps 1 ms: 299999, not yet a period
  runPasses("0");
  EXPECT_TRUE(g_statsLines.empty());
  clock.now = 5000 + 300000 - 1;  // the skipped pass sleeps 1 ms: reaches exactly 300000
  runPasses("0");
  ASSERT_EQ(g_statsLines.size(), 1u);
  EXPECT_EQ(g_statsLines[0],
            "2 frames skipped, 1 frames drawn, skip rate = 0.666667, total fps = 0.010000, real fps = 0.003333.");
  EXPECT_EQ(stats.skippedInPeriod, 0u);
  EXPECT_EQ(stats.drawnInPeriod, 0u);
  EXPECT_EQ(stats.periodStart, 5000u + 300000u);  // advanced by exactly one period
  runPasses("1");
  EXPECT_EQ(stats.drawnInPeriod, 1u);
  EXPECT_EQ(stats.drawnSinceStart, 2u);  // counters since start keep counting
  EXPECT_EQ(stats.skippedSinceStart, 2u);
  EXPECT_EQ(g_statsLines.size(), 1u);
  // The second period: the total rate counts every pass since start (5), the
  // real rate only the period's drawn frames (2).
  clock.now = 5000 + 600000;
  runPasses("1");
  ASSERT_EQ(g_statsLines.size(), 2u);
  EXPECT_EQ(g_statsLines[1],
            "0 frames skipped, 2 frames drawn, skip rate = 0.400000, total fps = 0.016667, real fps = 0.006667.");
}

TEST_F(FrameGateTest, NoStatisticsHookMeansNoLine) {
  runPasses("1");
  clock.now += 400000;
  decideFrameAndCount(stats, clock, nullptr);
  EXPECT_EQ(stats.drawnInPeriod + stats.skippedInPeriod, 0u);  // the period still restarts
  EXPECT_TRUE(g_statsLines.empty());
}

}  // namespace
