// Scroll and table views as scripts see them: a scroll view's handlers are
// heard once the script delegate is installed, with the view as the
// argument; a table view asks its handlers for the count, the sizes (height,
// then width) and the cells, which scripts make with CCTableViewCell:new and
// reuse through dequeueCell.
#include <gtest/gtest.h>

#include <string>

#include "CCAutoreleasePool.h"
#include "CCLuaEngine.h"
#include "LuaEval.h"

using namespace cocos2d;

namespace {

// Runs Lua chunks against the bound view classes and compares the single string each one returns,
// which often packs several observations together. SetUp installs the default Lua engine in the
// shared script manager and takes its state, which eval needs; TearDown removes the engine and
// then empties the autorelease pool.
class ScrollViewScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
    L = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
  }
  void TearDown() override {
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
    CCPoolManager::sharedPoolManager()->pop();
  }
  std::string eval(const std::string& code) { return evalLua(L, code); }
  lua_State* L = nullptr;
};

}  // namespace

TEST_F(ScrollViewScriptTest, HandlersHearTheViewOnceTheDelegateIsSet) {
  // The move to -20 comes before setDelegate and goes unheard although the handler is registered.
  // Only the move to -30 is recorded, which gives a count of 1.
  EXPECT_EQ(eval(R"(
    local view = CCScrollView:create(CCSize(100, 100))
    view:setContentSize(CCSize(100, 300))
    local heard = {}
    view:registerScriptHandler(function(v)
      heard[#heard + 1] = tostring(v == view) .. " " .. v:getContentOffset().y
    end, CCScrollView.kScrollViewScroll)
    view:setContentOffset(ccp(0, -20))
    view:setDelegate()
    view:setContentOffset(ccp(0, -30))
    return #heard .. ": " .. heard[1]
  )"),
            "1: true -30");
  // Three constants joined without separators: 1, -1 and 2.
  EXPECT_EQ(eval("return CCScrollView.kScrollViewZoom .. kCCScrollViewDirectionNone .. kCCScrollViewDirectionBoth"),
            "1-12");
  // Without a size argument the view gets a default width of 200.
  EXPECT_EQ(eval("return CCScrollView:create():getViewSize().width"), "200");
}

TEST_F(ScrollViewScriptTest, AScriptBuildsAScrollingList) {
  // Rows are 20 high in a view of 100, so reloadData asks for five cells, 0 to 4, and 1000 rows
  // make a height of 20000. The handler under kTableCellSizeAtIndex is the one that supplies
  // cells, whatever its name suggests. Filling top down, the offset runs from -19900, showing row
  // 0, up to 0, showing row 999. At most 7 cells made over that whole run shows that dequeueCell
  // hands old ones back.
  EXPECT_EQ(eval(R"(
    local t = CCTableView:create(CCSize(100, 100))
    local made, asked = 0, {}
    t:registerScriptHandler(function(tbl) return 1000 end, CCTableView.kNumberOfCellsInTableView)
    t:registerScriptHandler(function(tbl, idx) return 20, 100 end, CCTableView.kTableCellSizeForIndex)
    t:registerScriptHandler(function(tbl, idx)
      asked[#asked + 1] = idx
      local cell = tbl:dequeueCell()
      if not cell then
        cell = CCTableViewCell:new()
        made = made + 1
      end
      return cell
    end, CCTableView.kTableCellSizeAtIndex)
    t:setVerticalFillOrder(kCCTableViewFillTopDown)
    t:reloadData()
    local first = table.concat(asked, ",")
    for y = t:minContainerOffset().y, 0, 10 do t:setContentOffset(ccp(0, y)) end
    return first .. " few " .. tostring(made <= 7) .. " last " .. tostring(t:cellAtIndex(999) ~= nil) ..
           " height " .. t:getContentSize().height
  )"),
            "0,1,2,3,4 few true last true height 20000");
  // The class passed as self is argument 1, so the surplus number is reported as argument 2.
  // select drops pcall's status and keeps the message.
  EXPECT_EQ(eval("return select(2, pcall(CCTableViewCell.new, CCTableViewCell, 1))"),
            "error in function 'new'.\n     argument #2 is 'number'; '[no object]' expected.\n");
  EXPECT_EQ(eval("return tolua.type(CCTableViewCell:new())"), "CCTableViewCell");
}
