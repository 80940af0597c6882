// Table view: only the cells that show exist (plus those kept for reuse),
// scrolling a long list reuses them, each sits where its index belongs in
// either fill order, taps reach the cell under the touch and drags do not.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCTableView.h"
#include "CCTouch.h"
#include "GlTouches.h"
#include "SharedWindow.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

int g_cellsAlive = 0;

class CountedCell : public CCTableViewCell {
 public:
  CountedCell() { ++g_cellsAlive; }
  ~CountedCell() override { --g_cellsAlive; }
};

// 1,000 rows of 20 points; remembers what it was asked and told.
class Rows : public CCTableViewDataSource, public CCTableViewDelegate {
 public:
  unsigned int count = 1000;
  std::set<CCTableViewCell*> madeCells;
  std::vector<unsigned int> touched;
  std::vector<std::string> events;

  CCSize tableCellSizeForIndex(CCTableView*, unsigned int) override { return CCSize(100, 20); }
  unsigned int numberOfCellsInTableView(CCTableView*) override { return count; }
  CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int) override {
    CCTableViewCell* cell = table->dequeueCell();
    if (!cell) {
      cell = new CountedCell();
      cell->autorelease();
      madeCells.insert(cell);
    }
    return cell;
  }
  void tableCellTouched(CCTableView*, CCTableViewCell* cell) override { touched.push_back(cell->getIdx()); }
  void tableCellHighlight(CCTableView*, CCTableViewCell* cell) override { events.push_back("high"); }
  void tableCellUnhighlight(CCTableView*, CCTableViewCell* cell) override { events.push_back("low"); }
};

// A 100 x 100 table at (0, 0), filled top down.
struct TableFixture {
  Rows rows;
  CCTableView* table;
  explicit TableFixture(CCTableViewVerticalFillOrder order = kCCTableViewFillTopDown) {
    table = CCTableView::create(&rows, CCSize(100, 100));
    table->retain();
    table->setDelegate(&rows);
    table->setVerticalFillOrder(order);
    table->reloadData();
  }
  ~TableFixture() {
    table->cleanup();  // ends a glide or bounce still scheduled
    table->release();
  }
  std::vector<unsigned int> shownIndices() {
    std::vector<unsigned int> shown;
    for (unsigned int i = 0; i < rows.count; ++i)
      if (table->cellAtIndex(i)) shown.push_back(i);
    return shown;
  }
};

}  // namespace

class TableViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_NE(useSharedWindow(160, 120), nullptr);
  }
  void TearDown() override {
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(g_cellsAlive, 0) << "every cell dies with its table";
  }
};

TEST_F(TableViewTest, ShowsTheFirstCellsInPlaceForEitherFillOrder) {
  struct Case {
    CCTableViewVerticalFillOrder order;
    float firstCellY;  // in the view, once the list shows its start
  } cases[] = {{kCCTableViewFillTopDown, 80}, {kCCTableViewFillBottomUp, 0}};
  for (const Case& c : cases) {
    TableFixture f(c.order);
    EXPECT_EQ(f.shownIndices(), (std::vector<unsigned int>{0, 1, 2, 3, 4})) << c.order;
    CCTableViewCell* first = f.table->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    const CCPoint inView = f.table->convertToNodeSpace(first->convertToWorldSpace(CCPoint(0, 0)));
    EXPECT_FLOAT_EQ(inView.y, c.firstCellY) << c.order;
    EXPECT_FLOAT_EQ(f.table->getContentSize().height, 20000);
  }
}

TEST_F(TableViewTest, ScrollingAThousandCellsReusesAHandful) {
  TableFixture f;
  std::set<unsigned int> seen;
  // From the top of the list to its bottom in uneven steps.
  for (float y = f.table->minContainerOffset().y; y <= 0; y += 7.5f) {
    f.table->setContentOffset(CCPoint(0, y));
    for (unsigned int idx : f.shownIndices()) seen.insert(idx);
    ASSERT_LE(f.table->liveCellCount(), 7u) << "at offset " << y;
  }
  f.table->setContentOffset(CCPoint(0, 0));
  EXPECT_EQ(seen.size(), 1000u) << "every row showed";
  EXPECT_LE(f.rows.madeCells.size(), 7u);
  EXPECT_EQ(f.shownIndices(), (std::vector<unsigned int>{995, 996, 997, 998, 999}));

  // A shorter list drops what no longer exists.
  f.rows.count = 3;
  f.table->reloadData();
  EXPECT_EQ(f.shownIndices(), (std::vector<unsigned int>{0, 1, 2}));
  f.rows.count = 0;
  f.table->reloadData();
  EXPECT_TRUE(f.shownIndices().empty());
}

TEST_F(TableViewTest, TapsReachTheCellUnderTheTouchAndDragsDoNot) {
  TableFixture f;
  // Top down: the view's top row (y 80..100) is cell 0, the one below cell 1.
  CCTouch* tap = touchAt(50, 70);
  ASSERT_TRUE(f.table->ccTouchBegan(tap, nullptr));
  f.table->ccTouchEnded(tap, nullptr);
  EXPECT_EQ(f.rows.touched, (std::vector<unsigned int>{1}));
  EXPECT_EQ(f.rows.events, (std::vector<std::string>{"high", "low"}));

  CCTouch* drag = touchAt(50, 30);
  ASSERT_TRUE(f.table->ccTouchBegan(drag, nullptr));
  CCPoint ui = CCDirector::sharedDirector()->convertToUI(CCPoint(50, 60));
  drag->setTouchInfo(0, ui.x, ui.y);
  f.table->ccTouchMoved(drag, nullptr);
  f.table->ccTouchEnded(drag, nullptr);
  EXPECT_EQ(f.rows.touched.size(), 1u) << "a drag is no tap";
  EXPECT_EQ(f.rows.events.back(), "low") << "the drag took the highlight away";
}
