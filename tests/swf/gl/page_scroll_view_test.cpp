// The paged view under the real touch handling of the scroll view: drags
// that turn the page or not, the first and last pages, taps with and
// without a delegate, the durations of the move and the page-changed hook.
#include <gtest/gtest.h>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCNode.h"
#include "CCScheduler.h"
#include "CCTouch.h"
#include "PageScrollView.h"
#include "GlTouches.h"
#include "SharedWindow.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Feeds the scheduler steps of 1/128 s, which a float holds exactly, so the sum does not drift.
// The time is rounded up to whole steps: 0.4 s becomes 52 steps, or 0.40625 s. The small slack
// stops rounding error from adding a step when the time is already a multiple of 1/128.
void tick(float seconds) {
  for (float t = 0; t < seconds - 1e-4f; t += 1.f / 128) {
    CCDirector::sharedDirector()->getScheduler()->update(1.f / 128);
  }
}

// Counts the page-changed hook, so a test can tell an announced page turn from a plain move of the
// content.
class CountingView : public PageScrollView {
 public:
  static CountingView* create(CCSize size) {
    CountingView* view = new CountingView();
    view->initWithViewSize(size, nullptr);
    view->autorelease();
    return view;
  }
  void pageChanged() override { ++changes; }
  int changes = 0;
};

// Does nothing; its presence alone is what changes how the view treats a tap.
class Silent : public CCScrollViewDelegate {
 public:
  void scrollViewDidScroll(CCScrollView*) override {}
};

// Five pages of 320 x 100 in a 320 x 100 view at the window's origin.
class PageScrollViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_NE(useSharedWindow(480, 320), nullptr);
  }
  void SetUp() override { makeView(kCCScrollViewDirectionHorizontal, CCSize(320, 100)); }
  void TearDown() override {
    view->onExit();
    view->release();
    CCPoolManager::sharedPoolManager()->pop();
  }

  // Can be called again within a test to swap the view SetUp made for another layout. The cell
  // size must be set before the pages are added, since setCellSize forgets the pages.
  void makeView(CCScrollViewDirection direction, CCSize page) {
    if (view != nullptr) {
      view->onExit();
      view->release();
    }
    view = CountingView::create(CCSize(320, 100));
    view->retain();
    view->setDirection(direction);
    const bool across = direction == kCCScrollViewDirectionHorizontal;
    view->setContentSize(across ? CCSize(page.width * 5, page.height) : CCSize(page.width, page.height * 5));
    view->setCellSize(page);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(view->addPage(CCNode::create()));
    view->onEnter();
  }

  void showPage(int page) {
    view->scrollToPage(page);
    // Longer than the longest move, so the view is at rest before the count is cleared and the
    // test's own scroll begins.
    tick(0.4f);
    view->changes = 0;
  }

  // Presses at (160, 50), moves by (dx, dy), lets go.
  void drag(float dx, float dy) {
    CCTouch* touch = touchAt(160, 50);
    ASSERT_TRUE(view->ccTouchBegan(touch, nullptr));
    if (dx != 0 || dy != 0) {
      // View coordinates grow downwards, so dy is subtracted: a positive dy moves the touch up the
      // screen.
      touch->setTouchInfo(0, touch->getLocationInView().x + dx, touch->getLocationInView().y - dy);
      view->ccTouchMoved(touch, nullptr);
    }
    view->ccTouchEnded(touch, nullptr);
  }

  CountingView* view = nullptr;
};

// The threshold is an eighth of the page side and must be exceeded: 320 / 8 = 40, so 41 points
// turn the page and 40 do not. A drag to the left leads to the next page. Page 4 has no next and
// page 0 no previous, and 150 points still turn just one page.
TEST_F(PageScrollViewTest, DragBeyondTheRateTurnsThePage) {
  struct Case {
    int from;
    float dx;
    int to;
  } cases[] = {
      {2, -41, 3}, {2, -40, 2}, {2, 41, 1}, {2, 40, 2}, {4, -100, 4}, {0, 100, 0}, {0, -150, 1},
  };
  for (const Case& c : cases) {
    showPage(c.from);
    drag(c.dx, 0);
    tick(0.4f);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -320.f * c.to) << c.from << " by " << c.dx;
    EXPECT_EQ(view->getCurPage(), c.to) << c.from << " by " << c.dx;
    EXPECT_EQ(view->changes, c.to != c.from ? 1 : 0) << c.from << " by " << c.dx;
  }
}

TEST_F(PageScrollViewTest, VerticalPagesFollowTheHeight) {
  makeView(kCCScrollViewDirectionVertical, CCSize(320, 100));
  showPage(2);
  EXPECT_FLOAT_EQ(view->getContentOffset().y, -200);
  // A rate of 0.25 on a page 100 high puts the threshold at 25 points: 26 turns the page, 24 falls
  // back to page 3.
  view->setScrollRate(0.25f);
  drag(0, -26);  // content dragged down: the next page
  tick(0.4f);
  EXPECT_EQ(view->getCurPage(), 3);
  drag(0, 24);
  tick(0.4f);
  EXPECT_EQ(view->getCurPage(), 3);
}

TEST_F(PageScrollViewTest, TapSnapsBackOnlyWithoutADelegate) {
  showPage(1);
  view->setContentOffset(CCPoint(-330, 0));  // a little off the page
  drag(0, 0);
  tick(0.4f);
  EXPECT_FLOAT_EQ(view->getContentOffset().x, -320) << "snapped back to the start page";
  EXPECT_EQ(view->changes, 0);

  Silent delegate;
  view->setDelegate(&delegate);
  view->setContentOffset(CCPoint(-330, 0));
  drag(0, 0);
  tick(0.4f);
  EXPECT_FLOAT_EQ(view->getContentOffset().x, -330) << "a tap is the delegate's";
  // The delegate is a local of this test, while the view lives until TearDown.
  view->setDelegate(nullptr);
}

// 300 points take 300 / 2000 = 0.15 s, between the two times checked. 1000 points would need 0.5 s
// at that speed, yet arrive between 0.28 and 0.31 s, which shows the cap. The page change is
// announced on arrival, not at the start.
TEST_F(PageScrollViewTest, MoveTakesDistanceOver2000PointsPerSecondAtMostAThirdOfASecond) {
  struct Case {
    float pageWidth;
    float notThereAt, thereAt;
  } cases[] = {{300, 0.14f, 0.16f}, {1000, 0.28f, 0.31f}};
  for (const Case& c : cases) {
    makeView(kCCScrollViewDirectionHorizontal, CCSize(c.pageWidth, 100));
    view->scrollToPage(1);
    tick(c.notThereAt);
    EXPECT_GT(view->getContentOffset().x, -c.pageWidth) << c.pageWidth;
    EXPECT_EQ(view->changes, 0) << c.pageWidth;
    tick(c.thereAt - c.notThereAt);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -c.pageWidth) << c.pageWidth;
    EXPECT_EQ(view->changes, 1) << c.pageWidth;
  }
}

// The scroll to page 4 is cut off after 0.1 s, so its announcement never comes and the count of 1
// belongs to page 1 alone.
TEST_F(PageScrollViewTest, NewScrollReplacesTheRunningOneAndItsAnnouncement) {
  view->scrollToPage(4);
  tick(0.1f);
  view->scrollToPage(1);
  tick(0.4f);
  EXPECT_FLOAT_EQ(view->getContentOffset().x, -320);
  EXPECT_EQ(view->changes, 1);
  // The page asked for last is not announced again, though it still moves there.
  view->setContentOffset(CCPoint(-100, 0));
  view->scrollToPage(1);
  tick(0.4f);
  EXPECT_FLOAT_EQ(view->getContentOffset().x, -320);
  EXPECT_EQ(view->changes, 1);
}

TEST_F(PageScrollViewTest, NextAndPreviousStayWithinThePages) {
  showPage(3);
  view->scrollToNextPage();
  tick(0.4f);
  EXPECT_EQ(view->getCurPage(), 4);
  view->scrollToNextPage();
  tick(0.4f);
  EXPECT_EQ(view->getCurPage(), 4);
  showPage(0);
  view->scrollToPrePage();
  tick(0.4f);
  EXPECT_EQ(view->getCurPage(), 0);
  // showPage(0) cleared the count, so this covers just the step back from page 0, which announces
  // nothing.
  EXPECT_EQ(view->changes, 0);
}

// The current page follows from the offset and the cell size: 640 / 320 gives 2 again once the
// size is restored. With a side of 0.5 the same division would give 1280, far outside the five
// pages.
TEST_F(PageScrollViewTest, PageSideBelowOnePointGivesPageZero) {
  showPage(2);
  view->setCellSize(CCSize(0.5f, 100));
  EXPECT_EQ(view->getCurPage(), 0);
  view->setCellSize(CCSize(320, 100));
  EXPECT_EQ(view->getCurPage(), 2);
  // setCellSize forgot the pages: next has nowhere to go.
  view->scrollToNextPage();
  tick(0.4f);
  EXPECT_EQ(view->getCurPage(), 2);
  // The autorelease pool keeps the node alive until TearDown, so its parent can still be read
  // after deletePage.
  CCNode* page = CCNode::create();
  EXPECT_TRUE(view->addPage(page));
  EXPECT_EQ(page->getParent(), view->getContainer());
  EXPECT_TRUE(view->deletePage(page));
  EXPECT_EQ(page->getParent(), nullptr);
}

}  // namespace
