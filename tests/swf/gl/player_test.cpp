// The player on the real OpenGL context, driven by hand through the
// engine's scheduler: frame stepping and timing, callbacks, the display
// list's place/move/remove rules, colour transforms, blend pairs, flips,
// jumps, and the guards (bad intervals, the per-update cap, nesting, a
// malformed shape, callbacks that stop or drop the animation). One table:
// each case builds a small file, acts, and checks the transcript of what
// the callbacks saw and what the bitmaps show.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "AnimationFileWriter.h"
#include "CCAutoreleasePool.h"
#include "CCCommon.h"
#include "CCDirector.h"
#include "CCFrameGate.h"
#include "CCNode.h"
#include "CCScheduler.h"
#include "PlayerFixtures.h"
#include "SWFAnimation.h"

using namespace cocos2d;

namespace {

using Frames = std::vector<std::vector<RecordSpec>>;
using Blocks = std::function<int(AnimationFileWriter&)>;  // writes blocks, answers how many

// Bitmap 1, shape 2 (80 x 40 px at the origin), any extra blocks, the root
// frames, on a 200 x 100 px stage.
std::string animationFile(float frameRate, const Frames& frames, const Blocks& extra = nullptr) {
  // The extra blocks go into a writer of their own because the header, which comes first in the
  // file, must announce how many there are. Coordinates are twentieths of a pixel: 1600 x 800 is
  // the 80 x 40 px shape and 4000 x 2000 the 200 x 100 px stage.
  AnimationFileWriter blocks;
  const int extraCount = extra ? extra(blocks) : 0;
  AnimationFileWriter w;
  w.header(1, 2 + extraCount);
  w.block(1, 1).bitmapEntry(2, 2);
  w.block(2, 1).shapeEntry(1, 0, 1600, 0, 800);
  w.raw(blocks.bytes());
  w.trailer(0, static_cast<uint32_t>(frames.size()));
  for (const auto& records : frames) {
    w.frame("", static_cast<uint16_t>(records.size()));
    for (const RecordSpec& r : records) w.record(r);
  }
  w.stage(0, 4000, 0, 2000, frameRate, 0);
  return w.bytes();
}

// A sprite block: `id` with the given frames.
void spriteBlock(AnimationFileWriter& w, uint16_t id, const Frames& frames) {
  // The frame count goes first and exactly that many frames must follow, each with its own record
  // count, or the bytes after them would be misread.
  w.block(id, 1).spriteEntry(static_cast<uint16_t>(frames.size()));
  for (const auto& records : frames) {
    w.frame("", static_cast<uint16_t>(records.size()));
    for (const RecordSpec& r : records) w.record(r);
  }
}

// What a case's actions and the frame callback share. Both append to the transcript, so it also
// fixes the order of callbacks and snapshots. A case that lets the animation die must set the
// pointer to null, which makes the test skip its own release.
struct Playback {
  SWFAnimation* animation;
  CCNode* parent;
  std::string transcript;
  std::function<void(int32_t, int32_t)> onFrame;  // extra work in the callback

  // Goes through the engine's scheduler, so the animation advances only while it is scheduled,
  // unlike a direct call of update.
  void tick(float dt) { CCDirector::sharedDirector()->getScheduler()->update(dt); }
  void gotoFrame(uint32_t frame, bool reset = false, bool show = true) { animation->gotoFrame(frame, reset, show); }
  void note(const std::string& text) { transcript += text + "\n"; }
  void snap() { transcript += describeBitmaps(animation); }
};

// The context is the Playback given to setFrameCallback and must outlive the animation's last
// callback. The line is noted before onFrame runs, since onFrame may pause or drop the animation.
void recordFrame(int32_t frame, int32_t count, SWFAnimation*, void* context) {
  Playback* run = static_cast<Playback*>(context);
  run->note("cb " + std::to_string(frame) + "/" + std::to_string(count));
  if (run->onFrame) run->onFrame(frame, count);
}

struct Case {
  const char* name;
  std::string file;
  std::function<void(Playback&)> act;
  std::string expected;
};

// Carries no matrix of its own, so at an occupied depth it leaves the position alone; at(0, 0) is
// what makes a record move the shape back to the origin.
const RecordSpec kPlaceShape = RecordSpec::place(1, 2);

std::vector<Case> cases() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<Case> list;
  // The interval is 1/24 = 0.0417 s. The last tick brings the carried time to 0.0167 + 0.02 + 0.01
  // = 0.0467 s, enough for one more frame. Callbacks start at 1 because frame 0 was shown during
  // initialisation, before the callback was set.
  list.push_back({"first update only starts the timing; then one frame per interval",
                  animationFile(24, Frames(4)),
                  [](Playback& r) {
                    r.animation->resume();
                    r.tick(0.1f);
                    r.note("|");
                    r.tick(0.1f);  // 2 x 1/24 <= 0.1 < 3 x 1/24
                    r.note("|");
                    r.tick(0.02f);  // 0.0167 carried + 0.02 is still short
                    r.note("|");
                    r.tick(0.01f);
                  },
                  "|\ncb 1/4\ncb 2/4\n|\n|\ncb 3/4\n"});
  // Positions are 0, 200 / 20 = 10 and 20 px, so the left edge at 20 proves frame 2 is still
  // shown. The third step reports 3, the frame count, without showing anything new, and the last
  // two ticks report nothing. The y values count from the bottom of the stage: 100 - 0 = 100 for
  // the top edge, 100 - 40 = 60 for the lower one.
  list.push_back({"non-looping: 1, 2, then 3 = the count, and it stops on frame 2",
                  animationFile(10, {{kPlaceShape}, {RecordSpec::moveAt(1).at(200, 0)},
                                     {RecordSpec::moveAt(1).at(400, 0)}}),
                  [](Playback& r) {
                    r.animation->setLoopPlay(false);
                    r.animation->resume();
                    r.tick(0);
                    for (int i = 0; i < 5; ++i) r.tick(0.1f);
                    r.snap();
                  },
                  "cb 1/3\ncb 2/3\ncb 3/3\nbitmap1 (20,100)-(100,60) rgb255,255,255 a255\n"});
  // Frame 1 adds a second shape at 800 / 20 = 40 px. No record ever removes it, so its absence
  // after the wrap can come only from emptying the list.
  list.push_back({"looping: past the last frame the display list is emptied and frame 0 applied afresh",
                  animationFile(10, {{kPlaceShape}, {RecordSpec::place(2, 2).at(800, 0)}, {}}),
                  [](Playback& r) {
                    r.animation->resume();
                    r.tick(0);
                    r.tick(0.1f);
                    r.snap();
                    r.tick(0.1f);
                    r.tick(0.1f);
                    r.snap();
                  },
                  "cb 1/3\nbitmap1 (0,100)-(80,60) rgb255,255,255 a255\nbitmap1 (40,100)-(120,60) rgb255,255,255 "
                  "a255\ncb 2/3\ncb 0/3\nbitmap1 (0,100)-(80,60) rgb255,255,255 a255\n"});
  // Frame 0 puts the shape at (10, 20) px with no red and blend 8. Placing it again without a
  // matrix keeps the corner at (10,80) but brings back full red and the default blend. The matrix
  // in frame 2 then moves it to the origin.
  list.push_back({"a place at an occupied depth keeps the old matrix but not its colour or blend",
                  animationFile(10, {{RecordSpec::place(1, 2).at(200, 400).multiply(0, 256, 256, 256).blend(8)},
                                     {kPlaceShape},
                                     {RecordSpec::place(1, 2).at(0, 0)}}),
                  [](Playback& r) {
                    r.snap();
                    r.gotoFrame(1);
                    r.snap();
                    r.gotoFrame(2);
                    r.snap();
                  },
                  "bitmap1 (10,80)-(90,40) rgb0,255,255 a255 blend302,1\ncb 1/3\nbitmap1 (10,80)-(90,40) "
                  "rgb255,255,255 a255\ncb 2/3\nbitmap1 (0,100)-(80,60) rgb255,255,255 a255\n"});
  // The redraw flag is a global that other code may have set, so it is cleared first. It is still
  // false after frame 1, so the true after frame 2 comes from the remove.
  list.push_back({"a move for an empty depth changes nothing; a remove there still asks for a redraw",
                  animationFile(10, {{}, {RecordSpec::moveAt(5).at(100, 100)}, {RecordSpec::remove(5)}}),
                  [](Playback& r) {
                    s_bRedrawThisFrame = false;
                    r.gotoFrame(1);
                    r.note(s_bRedrawThisFrame ? "redraw" : "no redraw");
                    r.gotoFrame(2);
                    r.note(s_bRedrawThisFrame ? "redraw" : "no redraw");
                  },
                  "cb 1/3\nno redraw\ncb 2/3\nredraw\n"});
  // The two bounds are 0..20 and 20..40 px wide. Both bitmaps shift by the container's 10 px,
  // giving 10..30 and 30..50, in the order of the entries in the block.
  list.push_back({"two shapes under one id: a container with both bitmaps",
                  animationFile(10, {{RecordSpec::place(1, 7).at(200, 0)}},
                                [](AnimationFileWriter& w) {
                                  w.block(7, 2).shapeEntry(1, 0, 400, 0, 400).shapeEntry(1, 400, 800, 0, 400);
                                  return 1;
                                }),
                  [](Playback& r) { r.snap(); },
                  "bitmap1 (10,100)-(30,80) rgb255,255,255 a255\nbitmap1 (30,100)-(50,80) rgb255,255,255 a255\n"});
  // A multiply of 256 stands for 1. Red is -255, clamped to 0; green is 255 x 128 / 256 = 127.5,
  // cut to 127; blue is 255 + 300, clamped to 255; alpha is -255 + 99 = -156, clamped to 0. The
  // add term comes after the multiply.
  list.push_back({"multiply and add terms: truncation, negative terms and clamping",
                  animationFile(10, {{RecordSpec::place(1, 2).multiply(-256, 128, 256, -256).addTerms(0, 0, 300, 99)}}),
                  [](Playback& r) { r.snap(); }, "bitmap1 (0,100)-(80,60) rgb0,127,255 a0\n"});
  // The sprite halves every channel to 127 and adds 10 to green, giving 137. Red stays at 127, so
  // the inner -50 had no effect. The animation's own opacity then takes the place of 255 as the
  // starting alpha, while the colour stays the same.
  list.push_back({"along a chain the outermost multiply wins; inner add terms are lost, outer ones kept",
                  animationFile(10, {{RecordSpec::place(1, 3).multiply(128, 128, 128, 128).addTerms(0, 10, 0, 0)}},
                                [](AnimationFileWriter& w) {
                                  spriteBlock(w, 3, {{RecordSpec::place(1, 2).addTerms(-50, 0, 0, 0)}});
                                  return 1;
                                }),
                  [](Playback& r) {
                    r.snap();
                    r.animation->setOpacity(100);  // from above: 100 x 128 / 256
                    r.gotoFrame(0);
                    r.snap();
                  },
                  "bitmap1 (0,100)-(80,60) rgb127,137,127 a127\ncb 0/1\nbitmap1 (0,100)-(80,60) rgb127,137,127 a50\n"});
  // Blend 3 gives the pair 306,303 in hex, GL_DST_COLOR and GL_ONE_MINUS_SRC_ALPHA. Frame 1 has no
  // records, so the change to 302,1, GL_SRC_ALPHA and GL_ONE, comes from the root's mode reaching
  // a bitmap that was already placed.
  list.push_back({"blend 8 on the root makes every bitmap additive over inner modes",
                  animationFile(10, {{RecordSpec::place(1, 2).blend(3)}, {}}),
                  [](Playback& r) {
                    r.snap();
                    r.animation->setBlend(8);
                    r.gotoFrame(1);
                    r.snap();
                  },
                  "bitmap1 (0,100)-(80,60) rgb255,255,255 a255 blend306,303\ncb 1/2\nbitmap1 (0,100)-(80,60) "
                  "rgb255,255,255 a255 blend302,1\n"});
  // The bitmap keeps 307,1, GL_ONE_MINUS_DST_COLOR and GL_ONE, from its own blend 4, so not every
  // mode set on the root overrides the inner ones.
  list.push_back({"blend 12 on the root changes nothing; screen is its own pair",
                  animationFile(10, {{RecordSpec::place(1, 2).blend(4)}, {}}),
                  [](Playback& r) {
                    r.animation->setBlend(12);
                    r.gotoFrame(1);
                    r.snap();
                  },
                  "cb 1/2\nbitmap1 (0,100)-(80,60) rgb255,255,255 a255 blend307,1\n"});
  // Mirroring is about the stage, not the shape: x edges 10 and 90 become 200 - 10 = 190 and 110,
  // y edges 80 and 40 become 20 and 60. The corners swap sides, so the picture itself is mirrored
  // too. The flip in x survives the second jump, which has no reset; the third jump resets and
  // drops both flips.
  list.push_back({"flip mirrors the stage onto itself; a reset by gotoFrame drops the mirror",
                  animationFile(10, {{RecordSpec::place(1, 2).at(200, 400)}, {}}),
                  [](Playback& r) {
                    r.animation->setFlipX(true);
                    r.gotoFrame(1);
                    r.snap();
                    r.animation->setFlipY(true);
                    r.gotoFrame(0);
                    r.snap();
                    r.gotoFrame(0, true, true);
                    r.snap();
                  },
                  "cb 1/2\nbitmap1 (190,80)-(110,40) rgb255,255,255 a255\ncb 0/2\nbitmap1 (190,20)-(110,60) "
                  "rgb255,255,255 a255\ncb 0/2\nbitmap1 (10,80)-(90,40) rgb255,255,255 a255\n"});
  // At 1/60 = 0.0167 s each tick of 0.017 s is worth one frame; at the plain 1/30 s the two
  // together would give one. The second callback shows that the rejected speeds left 2 in force.
  // With setSpeed called after resume, the very first tick already steps.
  list.push_back({"setSpeed 2 at 30 fps steps every 1/60 s; setSpeed 0 and NaN keep it",
                  animationFile(30, Frames(5)),
                  [nan](Playback& r) {
                    r.animation->resume();
                    r.animation->setSpeed(2);
                    r.tick(0.017f);
                    r.animation->setSpeed(0);
                    r.animation->setSpeed(nan);
                    r.tick(0.017f);
                  },
                  "cb 1/5\ncb 2/5\n"});
  // The jump to 3 is out of range for frames 0 to 2, so there is no callback and the shape stays.
  // With reset, frame 2 finds an empty list and its move has nothing to act on, so no bitmap line
  // follows. Showing frame 2 again still calls back. The jump to 0 without show is silent until
  // the second tick, which steps to 0 and not onwards.
  list.push_back({"jumps: beyond the end ignored; reset applies only that frame's records; showing the shown frame "
                  "re-applies nothing; without show the jump waits for the next step",
                  animationFile(10, {{kPlaceShape}, {RecordSpec::place(2, 2).at(800, 0)},
                                     {RecordSpec::moveAt(1).at(400, 0)}}),
                  [](Playback& r) {
                    r.gotoFrame(3, true, true);
                    r.snap();
                    r.gotoFrame(2, true, true);
                    r.snap();
                    r.gotoFrame(2, false, true);
                    r.gotoFrame(0, false, false);
                    r.note("|");
                    r.animation->resume();
                    r.tick(0.1f);
                    r.tick(0.1f);
                    r.snap();
                  },
                  "bitmap1 (0,100)-(80,60) rgb255,255,255 a255\ncb 2/3\ncb 2/3\n|\ncb 0/3\n"
                  "bitmap1 (0,100)-(80,60) rgb255,255,255 a255\n"});
  // Frame 1 asks for frame 0 while it is being applied, so the next step goes to 0 in place of 2.
  // The shape at 40 px, which only frame 1 places, is still there, unlike after a wrap at the end.
  list.push_back({"a jump action takes effect at the next step without emptying the list",
                  animationFile(10, {{kPlaceShape}, {RecordSpec::place(2, 2).at(800, 0), RecordSpec::jumpTo(0)},
                                     {}}),
                  [](Playback& r) {
                    r.gotoFrame(1);
                    r.animation->resume();
                    r.tick(0);
                    r.tick(0.1f);
                    r.snap();
                  },
                  "cb 1/3\ncb 0/3\nbitmap1 (0,100)-(80,60) rgb255,255,255 a255\nbitmap1 (40,100)-(120,60) "
                  "rgb255,255,255 a255\n"});
  // Shape 8 names character 2, itself a shape, as its bitmap. The place at depth 1 comes first, so
  // the shape at depth 2 also shows that the failure does not end the frame.
  list.push_back({"a shape naming a shape instead of a bitmap places nothing; the frame's other records apply",
                  animationFile(10, {{RecordSpec::place(1, 8), RecordSpec::place(2, 2)}},
                                [](AnimationFileWriter& w) {
                                  w.block(8, 1).shapeEntry(2, 0, 20, 0, 20);
                                  return 1;
                                }),
                  [](Playback& r) { r.snap(); }, "bitmap1 (0,100)-(80,60) rgb255,255,255 a255\n"});
  // These rates give intervals that are infinite, negative, not a number and zero. A zero interval
  // would never use up the elapsed time, so stepping by it would not end. Ticks of 10 s and of
  // infinity must also pass without a callback.
  for (float rate : {0.f, -5.f, nan, std::numeric_limits<float>::infinity()}) {
    list.push_back({"a frame rate without a positive finite interval never steps", animationFile(rate, Frames(3)),
                    [](Playback& r) {
                      r.animation->resume();
                      r.tick(0);
                      r.tick(10);
                      r.tick(std::numeric_limits<float>::infinity());
                    },
                    ""});
  }
  // 1000 s at 60 frames a second is 60000 frames. The count is taken in onFrame and the transcript
  // cleared, because each of those steps also wrote a line. The last tick is shorter than 1/60 s,
  // so a callback there would mean the backlog had been kept.
  list.push_back({"one update steps at most the cap and drops the rest of a long stall",
                  animationFile(60, Frames(2)),
                  [](Playback& r) {
                    int calls = 0;
                    r.onFrame = [&calls](int32_t, int32_t) { ++calls; };
                    r.animation->resume();
                    r.tick(0);
                    r.tick(1000);
                    r.transcript.clear();
                    r.note(std::to_string(calls));
                    // onFrame refers to calls, a local of this action, and must not outlast it.
                    r.onFrame = nullptr;
                    r.tick(0.01f);
                  },
                  std::to_string(SWFAnimation::kMaxFramesPerUpdate) + "\n"});
  // Sprite 3 holds itself at depth 1 and shape 2 at depth 2. The inner placement is refused and
  // the shape appears once, so the other records of the sprite still apply.
  list.push_back({"a sprite that places itself is not nested in itself",
                  animationFile(10, {{RecordSpec::place(1, 3)}},
                                [](AnimationFileWriter& w) {
                                  spriteBlock(w, 3, {{RecordSpec::place(1, 3), RecordSpec::place(2, 2)}});
                                  return 1;
                                }),
                  [](Playback& r) { r.snap(); }, "bitmap1 (0,100)-(80,60) rgb255,255,255 a255\n"});
  // Each sprite from id 100 on places the next, and the last places shape 2, the only thing
  // visible. Five levels reach it; forty do not, so the limit lies somewhere between and the
  // bitmap is missing altogether.
  for (int chain : {5, 40}) {
    list.push_back({"sprites nest only so deep",
                    animationFile(10, {{RecordSpec::place(1, 100)}},
                                  [chain](AnimationFileWriter& w) {
                                    for (int i = 0; i < chain; ++i) {
                                      const uint16_t id = static_cast<uint16_t>(100 + i);
                                      spriteBlock(w, id, {{RecordSpec::place(1, i + 1 < chain ? id + 1 : 2)}});
                                    }
                                    return chain;
                                  }),
                    [](Playback& r) { r.snap(); },
                    chain == 5 ? "bitmap1 (0,100)-(80,60) rgb255,255,255 a255\n" : ""});
  }
  // 0.35 s holds three intervals of 0.1 s, but the pause in the first callback drops the other
  // two. The second tick adds nothing, as the animation is no longer scheduled.
  list.push_back({"a callback that pauses stops the catch-up at once",
                  animationFile(10, Frames(5)),
                  [](Playback& r) {
                    r.onFrame = [&r](int32_t, int32_t) { r.animation->pause(); };
                    r.animation->resume();
                    r.tick(0);
                    r.tick(0.35f);
                    r.tick(0.35f);
                  },
                  "cb 1/5\n"});
  // The pop gives up the autorelease reference from makeAnimation and the release gives up the
  // test's own, in preparation for the callback. removeFromParent then drops the last reference
  // while update is still running, so the two frames left in that tick must not be stepped. The
  // second tick must not reach the dead animation either.
  list.push_back({"a callback that removes the last holder of the animation ends the steps safely",
                  animationFile(10, Frames(5)),
                  [](Playback& r) {
                    r.onFrame = [&r](int32_t, int32_t) { r.animation->removeFromParent(); };
                    r.animation->resume();
                    r.tick(0);
                    CCPoolManager::sharedPoolManager()->pop();
                    r.animation->release();  // the parent is the only holder now
                    r.tick(0.35f);
                    r.tick(0.35f);
                    r.animation = nullptr;
                  },
                  "cb 1/5\n"});
  // Without resume the scheduler never calls it, so stopping the catch-up cannot depend simply on
  // not being scheduled. The update of 0 starts the timing, and 0.3 s is then three frames.
  list.push_back({"an update called on an animation that is not scheduled still catches up every pending frame",
                  animationFile(10, Frames(5)),
                  [](Playback& r) {
                    r.animation->update(0);
                    r.animation->update(0.3f);
                  },
                  "cb 1/5\ncb 2/5\ncb 3/5\n"});
  // The hidden second would be worth ten frames. After it, 0.15 s gives one callback, so the time
  // was neither used nor saved up.
  list.push_back({"no time passes while an ancestor is hidden",
                  animationFile(10, Frames(5)),
                  [](Playback& r) {
                    r.animation->resume();
                    r.tick(0);
                    r.parent->setVisible(false);
                    r.tick(1);
                    r.parent->setVisible(true);
                    r.tick(0.15f);
                  },
                  "cb 1/5\n"});
  return list;
}

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { openTestWindow(); }
};

// The parent is entered before the animation is added, so the animation becomes active as soon as
// it is a child. The callback is set after makeAnimation, which keeps the first showing of frame 0
// out of the transcripts. Each case ends by popping the pool, so autoreleased objects do not reach
// the next one.
TEST_F(PlayerTest, TimelineColourAndBlendTable) {
  for (Case& c : cases()) {
    SCOPED_TRACE(c.name);
    Playback run;
    run.parent = CCNode::create();
    run.parent->retain();
    run.parent->onEnter();
    run.animation = makeAnimation(c.file, new WhiteFrameProvider({1}));
    run.animation->retain();
    run.parent->addChild(run.animation);
    run.animation->setFrameCallback(recordFrame, &run);
    c.act(run);
    EXPECT_EQ(run.transcript, c.expected);
    if (run.animation) {
      run.animation->removeFromParent();
      run.animation->release();
    }
    run.parent->onExit();
    run.parent->release();
    CCPoolManager::sharedPoolManager()->pop();
  }
}

// The two requests are for bitmap 1 twice: once for the shape on the root and once for the same
// shape inside sprite 3, so frames are not cached by id. Labels are matched by case, and -1 means
// not found. Nothing here retains the animation, so the final pop frees it along with the
// provider, and the count has to be read before that.
TEST_F(PlayerTest, FirstFrameIsShownAtOnceAndTheTextureProviderIsAskedPerPlacement) {
  WhiteFrameProvider* provider = new WhiteFrameProvider({1});
  SWFAnimation* animation = makeAnimation(version1Fixture(), provider);
  EXPECT_TRUE(animation->getContentSize().equals(CCSize(200, 100)));
  EXPECT_TRUE(animation->getAnchorPoint().equals(CCPoint(0.5f, 0.5f)));
  // Frame 0: the shape at (10, 20) px, and sprite 3 showing its own frame 0
  // (the shape at its origin) in the same tick.
  EXPECT_EQ(describeBitmaps(animation),
            "bitmap1 (10,80)-(90,40) rgb255,255,255 a255\nbitmap1 (0,100)-(80,60) rgb255,255,255 a255\n");
  EXPECT_EQ(provider->requests, 2);
  EXPECT_EQ(animation->getFrameIdxByName("middle"), 1);
  EXPECT_EQ(animation->getFrameIdxByName("Middle"), -1);
  CCPoolManager::sharedPoolManager()->pop();
}

// No data is set, so the calls must cope without a display list: flips, jumps and updates have
// nothing to act on, a label lookup gives -1 and initWithData answers false. The animation was
// never autoreleased, so the single release at the end destroys it and no pool has to be popped.
TEST_F(PlayerTest, OperationsBeforeInitialisationTouchNoRoot) {
  SWFAnimation* animation = new SWFAnimation();
  animation->setBlend(8);
  animation->setLoopPlay(false);
  animation->setFlipX(true);
  animation->gotoFrame(0, true, true);
  animation->setSpeed(2);
  animation->resume();
  animation->update(1);
  animation->setColor(ccc3(1, 2, 3));
  EXPECT_EQ(animation->getFrameIdxByName("x"), -1);
  EXPECT_FALSE(animation->initWithData(true)) << "no data";
  animation->release();
}

}  // namespace
