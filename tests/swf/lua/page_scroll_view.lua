-- PageScrollView from a script: pages, the current page and moves.
local s = require("support")

local function wait(seconds)
  for _ = 1, math.ceil(seconds * 64) do frame(1 / 64) end
end

local view = PageScrollView:create(CCSize(200, 50))
s.equal(tolua.type(view), "PageScrollView", "create")
view:setDirection(kCCScrollViewDirectionHorizontal)
view:setContentSize(CCSize(800, 50))
stage:addChild(view)
view:setCellSize(CCSize(200, 50))
local size = view:getCellSize()
s.equal(size.width .. "x" .. size.height, "200x50", "cell size")
local pages = {}
for i = 1, 4 do
  pages[i] = CCNode:create()
  pages[i]:setPosition((i - 1) * 200, 0)
  s.equal(view:addPage(pages[i]), true, "addPage")
end
s.equal(view:getContainer():getChildrenCount(), 4, "pages in the container")

view:scrollToPage(2)
wait(0.3)
s.equal(view:getContentOffset().x, -400, "offset of page 2")
s.equal(view:getCurPage(), 2, "current page")
view:scrollToNextPage()
wait(0.3)
s.equal(view:getCurPage(), 3, "next")
view:scrollToNextPage()
wait(0.3)
s.equal(view:getCurPage(), 3, "no page after the last")
view:scrollToPrePage()
wait(0.3)
s.equal(view:getCurPage(), 2, "previous")

view:setScrollRate(0.5)
s.equal(view:deletePage(pages[4]), true, "deletePage")
s.equal(view:getContainer():getChildrenCount(), 3, "page removed")
s.equal(pages[4]:getParent(), nil, "without parent")
view:scrollToNextPage()
wait(0.3)
s.equal(view:getCurPage(), 2, "three pages left")
s.check(s.errorOf(view.scrollToPage, view, "x") ~= nil, "scrollToPage with text")
s.equal(PageScrollView:create(CCSize(100, 100), nil) ~= nil, true, "container nil")
view:removeFromParentAndCleanup(true)
