// Animations: each frame shows from its share of the time on, loops start
// again from the first frame, the original frame comes back when asked, and
// the cache keeps, replaces and forgets animations by name.
#include <gtest/gtest.h>

#include <vector>

#include "CCAnimate.h"
#include "CCAnimation.h"
#include "CCAnimationCache.h"
#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCScheduler.h"
#include "CCSprite.h"
#include "CCSpriteFrame.h"
#include "CCTexture2D.h"

using namespace cocos2d;

namespace {

// Steps the scheduler by hand and checks which of four frames a sprite shows, then what the
// animation cache holds. SetUp cuts the frames from one texture; threeFrames() plays the first
// three, and the fourth is what the sprite showed before. The frames list holds plain pointers
// without retaining them, so they are used before TearDown pops the autorelease pool.
class AnimationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    ASSERT_NE(view, nullptr);
    CCDirector::sharedDirector()->setOpenGLView(view);
  }
  void SetUp() override {
    std::vector<unsigned char> pixels(16 * 4 * 4, 255);
    texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 16, 4, CCSize(16, 4)));
    for (int i = 0; i < 4; ++i) frames.push_back(CCSpriteFrame::createWithTexture(texture, CCRect(4 * i, 0, 4, 4)));
  }
  void TearDown() override {
    texture->release();
    CCPoolManager::sharedPoolManager()->pop();
  }
  // Frames 0, 1, 2 for 1, 2 and 1 units of 0.25 s: one second in all.
  CCAnimation* threeFrames(unsigned int loops) {
    CCArray* list = CCArray::create();
    const float units[] = {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
      CCAnimationFrame* frame = new CCAnimationFrame();
      frame->initWithSpriteFrame(frames[i], units[i], nullptr);
      list->addObject(frame);
      frame->release();
    }
    return CCAnimation::create(list, 0.25f, loops);
  }
  static void tickTo(float& now, float until) {
    // 1/64 is exact in binary, so now gathers no rounding error. It stops at the first tick not
    // before until: for 0.3 that is 20/64 = 0.3125.
    for (; now < until; now += 1.f / 64) CCDirector::sharedDirector()->getScheduler()->update(1.f / 64);
  }
  int shownFrame(CCSprite* sprite) {
    for (size_t i = 0; i < frames.size(); ++i)
      if (sprite->isFrameDisplayed(frames[i])) return static_cast<int>(i);
    return -1;
  }
  CCTexture2D* texture = nullptr;
  std::vector<CCSpriteFrame*> frames;
};

}  // namespace

TEST_F(AnimationTest, FramesFollowTheirDelaysAcrossLoops) {
  CCAnimation* animation = threeFrames(2);
  EXPECT_FLOAT_EQ(animation->getDuration(), 1.0f);
  EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 4.0f);
  animation->setRestoreOriginalFrame(true);
  CCSprite* sprite = CCSprite::createWithSpriteFrame(frames[3]);
  // The sprite is in no scene, so it is entered by hand; actions of a node that is not running
  // stay paused.
  sprite->onEnter();
  sprite->runAction(CCAnimate::create(animation));
  // The frames start 0, 0.25 and 0.75 s into a loop of 1 s. So 1.3 s is 0.3 s into the second loop
  // and shows frame 1, while 2.2 s is past both loops and shows the original frame 3.
  struct Step {
    float at;
    int frame;
  } steps[] = {{0.02f, 0}, {0.3f, 1}, {0.7f, 1}, {0.8f, 2}, {1.05f, 0}, {1.3f, 1}, {1.8f, 2}, {2.2f, 3}};
  float now = 0;
  for (const Step& s : steps) {
    tickTo(now, s.at);
    EXPECT_EQ(shownFrame(sprite), s.frame) << "at " << s.at;
  }
  EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
  sprite->onExit();
}

TEST_F(AnimationTest, TheCacheKeepsReplacesAndForgetsByName) {
  CCAnimationCache* cache = CCAnimationCache::sharedAnimationCache();
  CCAnimation* first = threeFrames(1);
  CCAnimation* second = CCAnimation::createWithSpriteFrames(CCArray::create(frames[0], frames[1], nullptr), 0.1f);
  EXPECT_EQ(second->getFrames()->count(), 2u);
  cache->addAnimation(first, "walk");
  EXPECT_EQ(cache->animationByName("walk"), first);
  // Read while the cache holds its reference, so a drop of exactly one means the cache gave up
  // that reference and no other.
  const unsigned int before = first->retainCount();
  cache->addAnimation(second, "walk");
  EXPECT_EQ(cache->animationByName("walk"), second);
  EXPECT_EQ(first->retainCount(), before - 1) << "the replaced one is let go";
  cache->removeAnimationByName("walk");
  EXPECT_EQ(cache->animationByName("walk"), nullptr);
  cache->addAnimation(first, "run");
  // The purge ends the instance that cache points to, so the lines below ask for the shared cache
  // again.
  CCAnimationCache::purgeSharedAnimationCache();
  EXPECT_EQ(CCAnimationCache::sharedAnimationCache()->animationByName("run"), nullptr) << "a new, empty cache";
  EXPECT_EQ(CCAnimationCache::sharedAnimationCache()->animationByName(nullptr), nullptr);
}
