// Scroll view: touches are taken only inside the visible area, a drag moves
// the content along the allowed direction and no further than the edges
// (or a little past them, springing back, when the view bounces), animated
// offsets reach their target and tell the delegate, and drawing is clipped
// to the view (inside any clip already active).
#include <gtest/gtest.h>

#include <vector>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCLayerColor.h"
#include "CCScheduler.h"
#include "CCScrollView.h"
#include "CCTouch.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "PixelView.h"
#include "GlTouches.h"
#include "SharedWindow.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const int kWidth = 160;
const int kHeight = 120;

void tick(float seconds) {
  // A step of 1/64 is exact in binary, so the sum does not drift: tick(1.0f) makes exactly 64
  // updates.
  for (float t = 0; t < seconds; t += 1.f / 64) CCDirector::sharedDirector()->getScheduler()->update(1.f / 64);
}

class Recorder : public CCScrollViewDelegate {
 public:
  std::vector<CCPoint> offsets;
  void scrollViewDidScroll(CCScrollView* view) override { offsets.push_back(view->getContentOffset()); }
};

// A 100 x 100 view at (20, 10) onto a 100 x 300 container, running.
struct ViewFixture {
  CCScrollView* view;
  explicit ViewFixture(CCScrollViewDirection direction = kCCScrollViewDirectionVertical) {
    view = CCScrollView::create(CCSize(100, 100), nullptr);
    // create returns an autoreleased object, so the fixture takes its own reference and gives it
    // back in the destructor.
    view->retain();
    view->setPosition(CCPoint(20, 10));
    view->setContentSize(CCSize(100, 300));
    view->setDirection(direction);
    // Has to follow the sizes it is computed from: 100 - 300 = -200 vertically, which shows the
    // top of the content.
    view->setContentOffset(view->minContainerOffset());
    // There is no running scene, so the node is started by hand; timers and actions of a node that
    // is not running stay paused.
    view->onEnter();
  }
  ~ViewFixture() {
    view->onExit();
    view->release();
  }
  // Delivers the whole distance in a single move and lets go at once. A refused touch fails the
  // test but only leaves this function.
  void drag(CCPoint from, CCPoint to) {
    CCTouch* touch = touchAt(from.x, from.y);
    ASSERT_TRUE(view->ccTouchBegan(touch, nullptr));
    moveTo(touch, to.x, to.y);
    view->ccTouchMoved(touch, nullptr);
    view->ccTouchEnded(touch, nullptr);
  }
};

}  // namespace

class ScrollViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_NE(useSharedWindow(kWidth, kHeight), nullptr);
  }
  void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }
};

TEST_F(ScrollViewTest, TakesTouchesOnlyInsideItsVisibleArea) {
  ViewFixture f;
  struct Case {
    CCPoint at;
    // The view spans x 20 to 120 and y 10 to 110. Its lower left corner counts as inside, while x
    // 19 and y 111 are just past an edge.
    bool taken;
  } cases[] = {{CCPoint(70, 60), true}, {CCPoint(20, 10), true}, {CCPoint(19, 60), false},
               {CCPoint(70, 111), false}, {CCPoint(150, 100), false}};
  for (const Case& c : cases) {
    CCTouch* touch = touchAt(c.at.x, c.at.y);
    EXPECT_EQ(f.view->ccTouchBegan(touch, nullptr), c.taken) << c.at.x << "," << c.at.y;
    // Ends the touch so that the next case does not start with one still held.
    if (c.taken) f.view->ccTouchCancelled(touch, nullptr);
  }
  CCNode* hiddenParent = CCNode::create();
  hiddenParent->addChild(f.view);
  hiddenParent->setVisible(false);
  EXPECT_FALSE(f.view->ccTouchBegan(touchAt(70, 60), nullptr)) << "a hidden ancestor hides the view";
  // Takes the view out of its temporary parent before the fixture stops and releases it.
  f.view->removeFromParentAndCleanup(false);
}

TEST_F(ScrollViewTest, DragsAlongItsDirectionOnly) {
  struct Case {
    CCScrollViewDirection direction;
    CCPoint moved;
  } cases[] = {
      {kCCScrollViewDirectionVertical, CCPoint(0, 30)},
      {kCCScrollViewDirectionHorizontal, CCPoint(0, 0)},  // the content is no wider than the view
      {kCCScrollViewDirectionNone, CCPoint(0, 0)},
  };
  for (const Case& c : cases) {
    ViewFixture f(c.direction);
    f.view->setBounceable(false);
    const CCPoint start = f.view->getContentOffset();
    // Moves by (-15, 30). The vertical view keeps only the 30, going from -200 to -170.
    f.drag(CCPoint(60, 40), CCPoint(45, 70));
    const CCPoint offset = f.view->getContentOffset();
    EXPECT_FLOAT_EQ(offset.x - start.x, c.moved.x) << c.direction;
    EXPECT_FLOAT_EQ(offset.y - start.y, c.moved.y) << c.direction;
  }
}

TEST_F(ScrollViewTest, EdgesHoldOrBounceBack) {
  // The content starts at its top (offset -200); dragging down pulls past it.
  ViewFixture stiff;
  stiff.view->setBounceable(false);
  // Pulls down by 80, which would give -280 if nothing held it.
  stiff.drag(CCPoint(60, 100), CCPoint(60, 20));
  EXPECT_FLOAT_EQ(stiff.view->getContentOffset().y, -200) << "no pull past the edge";

  ViewFixture bouncy;
  // Pulls down by 40, which would give -240 unchecked; the bounds below allow no less than -235.
  bouncy.drag(CCPoint(60, 100), CCPoint(60, 60));
  EXPECT_LT(bouncy.view->getContentOffset().y, -200) << "pulled past the edge";
  EXPECT_GE(bouncy.view->getContentOffset().y, -200 - 35) << "but no more than a share of the view";
  tick(1.0f);
  EXPECT_FLOAT_EQ(bouncy.view->getContentOffset().y, -200) << "sprung back";

  ViewFixture glide;
  // The drag itself accounts for -200 + 10 = -190, so anything above that comes from gliding on
  // after the release.
  glide.drag(CCPoint(60, 20), CCPoint(60, 30));
  tick(2.0f);
  EXPECT_GT(glide.view->getContentOffset().y, -190) << "keeps going after the release";
  EXPECT_LE(glide.view->getContentOffset().y, 0) << "and ends within the edges";
  EXPECT_FALSE(glide.view->isDragging());
}

TEST_F(ScrollViewTest, AnimatedOffsetReachesItsTargetAndTellsTheDelegate) {
  ViewFixture f;
  Recorder recorder;
  f.view->setDelegate(&recorder);
  f.view->setContentOffsetInDuration(CCPoint(0, -50), 0.5f);
  // If the first animation kept running it would still be pulling towards -50 when this one ended
  // at 0.25 seconds.
  f.view->setContentOffsetInDuration(CCPoint(0, -100), 0.25f);  // replaces the first
  tick(1.0f);
  EXPECT_FLOAT_EQ(f.view->getContentOffset().y, -100);
  ASSERT_GE(recorder.offsets.size(), 3u) << "every frame and at the end";
  EXPECT_FLOAT_EQ(recorder.offsets.back().y, -100);
  // Remembers the count so that another half second can show that no further calls arrive.
  const size_t heard = recorder.offsets.size();
  tick(0.5f);
  EXPECT_EQ(recorder.offsets.size(), heard) << "quiet once the animation ended";
  // The recorder is a local declared after the fixture and so dies first; the view must not keep
  // pointing to it.
  f.view->setDelegate(nullptr);
}

TEST_F(ScrollViewTest, DrawingIsClippedToTheViewAndToAnOuterClip) {
  beginPixelView(kWidth, kHeight);

  auto redAt = [](int x, int y) {
    unsigned char px[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return px[0] > 200 && px[1] < 50;
  };
  ViewFixture f;
  // Larger than the view in both directions, so missing clipping would show as red at x 130 or y
  // 115.
  CCLayerColor* fill = CCLayerColor::create(ccc4(255, 0, 0, 255), 160, 400);
  f.view->addChild(fill);
  EXPECT_EQ(fill->getParent(), f.view->getContainer()) << "children go into the container";

  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  f.view->visit();
  EXPECT_TRUE(redAt(70, 60));
  EXPECT_FALSE(redAt(130, 60)) << "right of the view";
  EXPECT_FALSE(redAt(70, 115)) << "above the view";
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the clip ends with the view";

  // An outer clip of the lower left quarter: the view draws only where both meet.
  glClear(GL_COLOR_BUFFER_BIT);
  // Enabled only after the clear, because glClear obeys the scissor box too and would leave the
  // old red at (70, 60).
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 50, 50);
  f.view->visit();
  // The clips meet in x 20 to 50 and y 10 to 50. (40, 30) is in both, (70, 60) only in the view.
  EXPECT_TRUE(redAt(40, 30));
  EXPECT_FALSE(redAt(70, 60));
  GLint box[4];
  glGetIntegerv(GL_SCISSOR_BOX, box);
  // Index 2 of the scissor box is its width.
  EXPECT_EQ(box[2], 50) << "the outer clip is restored";
  glDisable(GL_SCISSOR_TEST);

  f.view->setClippingToBounds(false);
  glClear(GL_COLOR_BUFFER_BIT);
  f.view->visit();
  EXPECT_TRUE(redAt(130, 60)) << "unclipped";
}
