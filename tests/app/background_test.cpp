// Going to the background and back: nesting, music that was or was not
// playing, and the device messages the scripts receive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackgroundHandling.h"

namespace {

// Stands in for the device: BackgroundState acts through it, and the calls are kept in order as
// text to compare with whole expected lists. Pausing and resuming also change musicPlaying, so a
// later isMusicPlaying() sees their effect; that query itself is not recorded.
class RecordingEffects : public BackgroundEffects {
 public:
    bool musicPlaying = false;
    std::vector<std::string> calls;
    void sendDeviceMsg(const char* message) override { calls.push_back(std::string("msg:") + message); }
    void stopAnimation() override { calls.push_back("stopAnimation"); }
    void startAnimation() override { calls.push_back("startAnimation"); }
    bool isMusicPlaying() override { return musicPlaying; }
    void pauseMusic() override {
        calls.push_back("pauseMusic");
        musicPlaying = false;
    }
    void resumeMusic() override {
        calls.push_back("resumeMusic");
        musicPlaying = true;
    }
    void clearOrientationCallback() override { calls.push_back("clearOrientation"); }
    void redrawRunningSceneFor(float seconds) override { calls.push_back("redraw:" + std::to_string(int(seconds))); }
    // Moving the list out leaves it empty, so each check sees only the calls made since the
    // previous take().
    std::vector<std::string> take() { return std::move(calls); }
};

using Calls = std::vector<std::string>;

// The depth goes 1, 2, 1, 0. Animation and music come back on the first return, while the depth is
// still 1, so the second return has nothing to restart and sends the "nostop" message.
TEST(BackgroundTest, NestedBackgroundAndForegroundCalls) {
    RecordingEffects effects;
    BackgroundState state;
    effects.musicPlaying = true;
    state.enterBackground(effects);
    EXPECT_EQ(effects.take(), (Calls{"msg:enterbg", "stopAnimation", "pauseMusic"}));
    state.enterBackground(effects);  // music state is left as it is
    EXPECT_EQ(effects.take(), (Calls{"msg:enterbg", "stopAnimation"}));
    EXPECT_EQ(state.depth(), 2);
    state.enterForeground(effects);
    EXPECT_EQ(effects.take(),
              (Calls{"msg:enterfg", "startAnimation", "resumeMusic", "clearOrientation", "redraw:5"}));
    state.enterForeground(effects);
    EXPECT_EQ(effects.take(), (Calls{"msg:enterfg_nostop", "clearOrientation", "redraw:5"}));
    EXPECT_EQ(state.depth(), 0);
}

TEST(BackgroundTest, ForegroundWithoutBackgroundAndSilentMusic) {
    RecordingEffects effects;
    BackgroundState state;
    state.enterForeground(effects);
    EXPECT_EQ(effects.take(), (Calls{"msg:enterfg_nostop", "clearOrientation", "redraw:5"}));
    // The depth stops at 0 instead of going to -1, so the next enterBackground() counts as a first
    // one and stops the animation.
    EXPECT_EQ(state.depth(), 0);

    state.enterBackground(effects);  // music not playing: not resumed later
    state.enterForeground(effects);
    EXPECT_EQ(effects.take(), (Calls{"msg:enterbg", "stopAnimation", "msg:enterfg", "startAnimation",
                                     "clearOrientation", "redraw:5"}));
}

}  // namespace
