// Cells are laid out along one axis: m_cellStarts[i] is where cell i begins,
// counted from the first cell (the top when filling top down), and the last
// entry is the list's length. The visible stretch of that axis picks the
// range of cells to show; cells outside it go back to the free list.
#include "CCTableView.h"

#include <algorithm>

#include "CCCommon.h"
#include "CCTouch.h"

namespace cocos2d {
namespace extension {

namespace {

// A void pointer must be cast back to the type it was made from before it can become a base
// pointer; casting straight to CCObject could give a wrong address.
CCObject* cellFromScript(void* typed) { return static_cast<CCTableViewCell*>(typed); }

}  // namespace

// The data source and delegate of a table made by a script: each question
// goes to the script handler registered for it.
class CCTableView::ScriptSource : public CCTableViewDataSource, public CCTableViewDelegate {
 public:
  // The handler answers the height, then the width.
  CCSize tableCellSizeForIndex(CCTableView* table, unsigned int idx) override {
    // An answer of 60, 200 becomes a cell 200 wide and 60 high. A missing width counts as 0, and
    // no answer at all gives a cell without length.
    CCScriptResults results;
    if (!call(table, kTableCellSizeForIndex, {CCScriptArg::number(idx)}, 2, &results) || results.numbers.empty())
      return CCSize(0, 0);
    const float height = static_cast<float>(results.numbers[0]);
    const float width = results.numbers.size() > 1 ? static_cast<float>(results.numbers[1]) : 0.f;
    return CCSize(width, height);
  }
  CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) override {
    CCScriptResults results;
    results.pObjectType = "CCTableViewCell";
    results.pCast = cellFromScript;
    // Going by its use, the event kTableCellSizeAtIndex asks for the cell itself, not a size. A
    // null result leaves the index without a cell.
    if (!call(table, kTableCellSizeAtIndex, {CCScriptArg::number(idx)}, 1, &results)) return nullptr;
    return static_cast<CCTableViewCell*>(results.pObject);
  }
  unsigned int numberOfCellsInTableView(CCTableView* table) override {
    CCScriptResults results;
    if (!call(table, kNumberOfCellsInTableView, {}, 1, &results) || results.numbers.empty()) return 0;
    const double count = results.numbers[0];
    // Converting an out-of-range double to unsigned is undefined, so negative, huge and NaN
    // answers become 0; 2.7 becomes 2. The upper bound also leaves room for the count + 1 in
    // updateCellPositions.
    return count > 0 && count < 4294967295.0 ? static_cast<unsigned int>(count) : 0;
  }
  void tableCellTouched(CCTableView* table, CCTableViewCell* cell) override { callWithCell(table, kTableCellTouched, cell); }
  void tableCellHighlight(CCTableView* table, CCTableViewCell* cell) override {
    callWithCell(table, kTableCellHighLight, cell);
  }
  void tableCellUnhighlight(CCTableView* table, CCTableViewCell* cell) override {
    callWithCell(table, kTableCellUnhighLight, cell);
  }
  void tableCellWillRecycle(CCTableView* table, CCTableViewCell* cell) override {
    callWithCell(table, kTableCellWillRecycle, cell);
  }

 private:
  static bool call(CCTableView* table, int event, std::vector<CCScriptArg> args, int maxResults,
                   CCScriptResults* results) {
    const int handler = table->getScriptHandler(event);
    CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (!handler || !engine) return false;
    // The table goes in front of the event's own arguments, so a handler receives the table first
    // and the index or cell second.
    args.insert(args.begin(), CCScriptArg::object(table, "CCTableView"));
    return engine->executeFunctionWithResults(handler, args, maxResults, results);
  }
  static void callWithCell(CCTableView* table, int event, CCTableViewCell* cell) {
    call(table, event, {CCScriptArg::object(cell, "CCTableViewCell")}, 0, nullptr);
  }
};

CCTableView::CCTableView()
    : m_pDataSource(nullptr),
      m_pTableViewDelegate(nullptr),
      m_pScriptSource(nullptr),
      m_eVordering(kCCTableViewFillBottomUp),
      m_pTouchedCell(nullptr),
      m_bShowStart(true),
      m_bLayingOut(false) {}

// A cell in either list carries one reference of the table, which is released here. The delegate
// is not told about recycling at this point.
CCTableView::~CCTableView() {
  for (CCTableViewCell* cell : m_cellsUsed) cell->release();
  for (CCTableViewCell* cell : m_cellsFreed) cell->release();
  delete m_pScriptSource;
}

CCTableView* CCTableView::create(CCTableViewDataSource* dataSource, CCSize size, CCNode* container) {
  CCTableView* table = new CCTableView();
  if (!table->initWithViewSize(size, container)) {
    delete table;
    return nullptr;
  }
  table->autorelease();
  // The positions must come before the content size, which reads the list's length from them. No
  // cells are made yet; that waits for a layout, as in reloadData.
  table->setDataSource(dataSource);
  table->updateCellPositions();
  table->updateContentSize();
  return table;
}

CCTableView* CCTableView::create(CCSize size, CCNode* container) {
  CCTableView* table = create(nullptr, size, container);
  if (!table) return nullptr;
  // The source is attached after the table was measured as empty, because a script can register
  // its handlers only once it has the table. reloadData then asks them for the first time.
  table->m_pScriptSource = new ScriptSource();
  table->m_pDataSource = table->m_pScriptSource;
  table->m_pTableViewDelegate = table->m_pScriptSource;
  return table;
}

bool CCTableView::initWithViewSize(CCSize size, CCNode* container) {
  if (!CCScrollView::initWithViewSize(size, container)) return false;
  // The base init leaves the direction at both axes. Changing it here also marks the list to be
  // shown from its start.
  setDirection(kCCScrollViewDirectionVertical);
  return true;
}

void CCTableView::setVerticalFillOrder(CCTableViewVerticalFillOrder order) {
  if (m_eVordering == order) return;
  m_eVordering = order;
  m_bShowStart = true;
  // With no cells showing there is nothing to rearrange, and the next reload picks up the new
  // order.
  if (!m_cellsUsed.empty()) reloadData();
}

void CCTableView::setDirection(CCScrollViewDirection direction) {
  // Only marks the start to be shown again; the cells are not laid out anew until the positions
  // are updated, for example by reloadData.
  if (direction != getDirection()) m_bShowStart = true;
  CCScrollView::setDirection(direction);
}

// Everything except the horizontal direction counts as vertical, including both and none.
bool CCTableView::isVertical() { return getDirection() != kCCScrollViewDirectionHorizontal; }

unsigned int CCTableView::cellCount() { return m_pDataSource ? m_pDataSource->numberOfCellsInTableView(this) : 0; }

// ---- geometry ----

void CCTableView::updateCellPositions() {
  const unsigned int count = cellCount();
  // One entry more than there are cells: lengths 40, 60 and 50 give 0, 40, 100, 150, so cell i
  // always ends where entry i + 1 begins.
  m_cellStarts.assign(count + 1, 0.f);
  float at = 0;
  for (unsigned int i = 0; i < count; ++i) {
    m_cellStarts[i] = at;
    const CCSize size = m_pDataSource->tableCellSizeForIndex(this, i);
    // Negative lengths count as 0, which keeps the entries in ascending order as the binary
    // searches over them require.
    at += std::max(0.f, isVertical() ? size.height : size.width);
  }
  m_cellStarts[count] = at;
}

void CCTableView::updateContentSize() {
  const float length = m_cellStarts.empty() ? 0.f : m_cellStarts.back();
  const CCSize view = getViewSize();
  setContentSize(isVertical() ? CCSize(view.width, length) : CCSize(length, view.height));
  // An empty list leaves the flag set, so the start is shown once the first cells arrive. Later
  // updates keep the user's offset.
  if (m_bShowStart && length > 0) {
    // The first layout of a list (or after its direction or fill order
    // changed) shows its start.
    m_bShowStart = false;
    const bool fromTop = isVertical() && m_eVordering == kCCTableViewFillTopDown;
    // Set directly so that no scroll notification starts a layout halfway through an update;
    // callers lay out afterwards. Top down, a view of 100 over a length of 150 begins at -50,
    // which puts the first cell at the view's top.
    m_pContainer->setPosition(fromTop ? CCPoint(0, minContainerOffset().y) : CCPoint(0, 0));
  }
}

// Gives the cell's lower left corner in the container. With starts 0, 40, 100, 150, cell 1 lies at
// 40 when filling bottom up and at 150 - 100 = 50 when filling top down, since y runs upwards. The
// index must be below the cell count.
CCPoint CCTableView::offsetFromIndex(unsigned int idx) {
  const float start = m_cellStarts[idx];
  if (!isVertical()) return CCPoint(start, 0);
  if (m_eVordering == kCCTableViewFillBottomUp) return CCPoint(0, start);
  return CCPoint(0, m_cellStarts.back() - m_cellStarts[idx + 1]);
}

unsigned int CCTableView::indexFromOffset(CCPoint offset) {
  if (m_cellStarts.size() < 2) return CC_INVALID_INDEX;
  float along = isVertical() ? offset.y : offset.x;
  // Turns a height above the container's bottom into a distance from the first cell: with length
  // 150, y = 120 becomes 30 and falls in cell 0.
  if (isVertical() && m_eVordering == kCCTableViewFillTopDown) along = m_cellStarts.back() - along;
  if (along < 0 || along >= m_cellStarts.back()) return CC_INVALID_INDEX;
  // Finds the first start beyond the point; the cell before it holds the point. With starts 0, 40,
  // 100 the value 40 belongs to cell 1, and cells of no length are passed over.
  auto next = std::upper_bound(m_cellStarts.begin(), m_cellStarts.end(), along);
  return static_cast<unsigned int>(next - m_cellStarts.begin()) - 1;
}

// ---- cells ----

void CCTableView::placeCell(CCTableViewCell* cell, unsigned int idx) {
  cell->setAnchorPoint(CCPoint(0, 0));
  cell->setPosition(offsetFromIndex(idx));
  cell->setIdx(idx);
}

void CCTableView::moveCellOutOfSight(CCTableViewCell* cell) {
  // Told first, while the cell still has its index and its place in the container.
  if (m_pTableViewDelegate) m_pTableViewDelegate->tableCellWillRecycle(this, cell);
  // Must happen before the cell is reused, or the pending touch would later act on a cell that
  // shows another index.
  if (cell == m_pTouchedCell) dropTouchedCell();
  auto used = std::find(m_cellsUsed.begin(), m_cellsUsed.end(), cell);
  if (used != m_cellsUsed.end()) m_cellsUsed.erase(used);
  m_cellsFreed.push_back(cell);  // the reference of the used list moves here
  cell->reset();
  // Removed last: the free list's reference keeps the cell alive when the container lets go of it.
  if (cell->getParent() == m_pContainer) m_pContainer->removeChild(cell, true);
}

// Hands out the cell that has been free the longest, or null when the source has to create one.
// The reference passes to the autorelease pool, so a cell the caller does not use goes away.
CCTableViewCell* CCTableView::dequeueCell() {
  if (m_cellsFreed.empty()) return nullptr;
  CCTableViewCell* cell = m_cellsFreed.front();
  m_cellsFreed.erase(m_cellsFreed.begin());
  cell->autorelease();  // the caller gets it as from create
  return cell;
}

// Searches only the cells now in use, so null can mean that the index is valid but scrolled out of
// view.
CCTableViewCell* CCTableView::cellAtIndex(unsigned int idx) {
  for (CCTableViewCell* cell : m_cellsUsed) {
    if (cell->getIdx() == idx) return cell;
  }
  return nullptr;
}

void CCTableView::updateCellAtIndex(unsigned int idx) {
  if (idx == CC_INVALID_INDEX || idx >= m_cellStarts.size() - 1 || !m_pDataSource) return;
  // The old cell is freed before the source is asked, so the source can dequeue that same cell and
  // fill it again.
  if (CCTableViewCell* old = cellAtIndex(idx)) moveCellOutOfSight(old);
  CCTableViewCell* cell = m_pDataSource->tableCellAtIndex(this, idx);
  if (!cell) return;
  // One cell object cannot stand in two places; the index is left empty rather than moving the
  // cell away from the index it shows.
  if (std::find(m_cellsUsed.begin(), m_cellsUsed.end(), cell) != m_cellsUsed.end()) {
    CCLog("CCTableView: the cell for index %u already shows another index", idx);
    return;
  }
  auto freed = std::find(m_cellsFreed.begin(), m_cellsFreed.end(), cell);
  if (freed != m_cellsFreed.end()) {
    m_cellsFreed.erase(freed);  // handed back without dequeueCell: its reference moves over
  } else {
    // A new or dequeued cell comes autoreleased, so the table takes its own reference for the used
    // list.
    cell->retain();
  }
  placeCell(cell, idx);
  if (cell->getParent() != m_pContainer) {
    // A node can have only one parent, so a cell still held elsewhere is taken out first.
    if (cell->getParent()) cell->removeFromParentAndCleanup(true);
    m_pContainer->addChild(cell);
  }
  // Keeps the used cells sorted by index, which this search itself depends on.
  auto at = std::lower_bound(m_cellsUsed.begin(), m_cellsUsed.end(), idx,
                             [](CCTableViewCell* c, unsigned int i) { return c->getIdx() < i; });
  m_cellsUsed.insert(at, cell);
}

void CCTableView::insertCellAtIndex(unsigned int idx) {
  if (idx == CC_INVALID_INDEX) return;
  // The source must already include the new row, because the count and sizes are asked afresh
  // here.
  const unsigned int count = cellCount();
  if (count == 0 || idx >= count) return;
  for (CCTableViewCell* cell : m_cellsUsed) {
    // Makes room before the new cell is fetched: with cells 3, 4 and 5 showing, an insert at 4
    // renumbers them 3, 5 and 6.
    if (cell->getIdx() >= idx) cell->setIdx(cell->getIdx() + 1);
  }
  updateCellPositions();
  updateContentSize();
  for (CCTableViewCell* cell : m_cellsUsed) placeCell(cell, cell->getIdx());
  updateCellAtIndex(idx);
  // Sends cells pushed out of view to the free list, including the new one if it landed outside.
  layoutVisibleCells();
}

void CCTableView::removeCellAtIndex(unsigned int idx) {
  // Checked against the last layout, not the source, which has already dropped the row by now.
  // With three cells there are four entries, so index 2 passes and 3 is refused.
  if (idx == CC_INVALID_INDEX || idx + 1 >= m_cellStarts.size()) return;
  if (CCTableViewCell* cell = cellAtIndex(idx)) moveCellOutOfSight(cell);
  for (CCTableViewCell* cell : m_cellsUsed) {
    // Closes the gap: removing 4 from 3, 4, 5 leaves 3 and the former 5, now 4. placeCell below
    // then moves the cells to their new positions.
    if (cell->getIdx() > idx) cell->setIdx(cell->getIdx() - 1);
  }
  updateCellPositions();
  updateContentSize();
  for (CCTableViewCell* cell : m_cellsUsed) placeCell(cell, cell->getIdx());
  layoutVisibleCells();
}

void CCTableView::reloadData() {
  while (!m_cellsUsed.empty()) moveCellOutOfSight(m_cellsUsed.back());
  // The cells were freed first, so the source can reuse them when layoutVisibleCells asks for new
  // ones.
  updateCellPositions();
  updateContentSize();
  layoutVisibleCells();
}

void CCTableView::layoutVisibleCells() {
  // The source and delegate are called during the layout and may scroll or reload the table; the
  // flag keeps such a call from starting a second layout inside this one.
  if (m_bLayingOut || !m_pContainer) return;
  m_bLayingOut = true;
  const unsigned int count = static_cast<unsigned int>(m_cellStarts.size()) - 1;
  if (count == 0 || m_cellStarts.back() <= 0) {
    while (!m_cellsUsed.empty()) moveCellOutOfSight(m_cellsUsed.back());
    m_bLayingOut = false;
    return;
  }
  // The visible stretch of the axis, counted from the first cell.
  const CCPoint offset = getContentOffset();
  const CCSize view = getViewSize();
  // The container moves opposite to the visible stretch: an offset of -50 with a view of 100 shows
  // 50 to 150.
  float from = isVertical() ? -offset.y : -offset.x;
  float to = from + (isVertical() ? view.height : view.width);
  if (isVertical() && m_eVordering == kCCTableViewFillTopDown) {
    const float length = m_cellStarts.back();
    // Kept aside because from is overwritten on the next line. With length 150, the stretch 50 to
    // 150 from the bottom becomes 0 to 100 from the top.
    const float top = length - from;
    from = length - to;
    to = top;
  }
  // First cell ending after `from`, last cell starting before `to`.
  const auto first = std::upper_bound(m_cellStarts.begin(), m_cellStarts.end() - 1, from);
  // The last entry is left out of the search since no cell starts there. Dragged past the start,
  // from is negative and the limit of 0 applies.
  const long start = std::max(0L, static_cast<long>(first - m_cellStarts.begin()) - 1);
  const auto last = std::lower_bound(m_cellStarts.begin(), m_cellStarts.end() - 1, to);
  // With starts 0, 40, 100 and to = 100 the result is cell 1; a cell that begins exactly at the
  // far edge is not shown.
  const long end = std::min(static_cast<long>(count) - 1, static_cast<long>(last - m_cellStarts.begin()) - 1);

  // Collected first because moveCellOutOfSight erases from the used list, which would break a loop
  // running over it.
  std::vector<CCTableViewCell*> leaving;
  for (CCTableViewCell* cell : m_cellsUsed) {
    const long idx = cell->getIdx();
    if (idx < start || idx > end) leaving.push_back(cell);
  }
  for (CCTableViewCell* cell : leaving) moveCellOutOfSight(cell);
  for (long idx = start; idx <= end; ++idx) {
    // Cells still in view are left untouched, so the source is asked only for indexes that have
    // just come into sight.
    if (!cellAtIndex(static_cast<unsigned int>(idx))) updateCellAtIndex(static_cast<unsigned int>(idx));
  }
  m_bLayingOut = false;
}

void CCTableView::notifyDidScroll() {
  // Laid out before anyone is told, so handlers that call cellAtIndex find the cells of the new
  // offset.
  layoutVisibleCells();
  if (m_pTableViewDelegate) m_pTableViewDelegate->scrollViewDidScroll(this);
  if (m_pScriptSource && getScriptHandler(kTableViewScroll)) {
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
      engine->executeFunctionWithResults(getScriptHandler(kTableViewScroll),
                                         {CCScriptArg::object(this, "CCTableView")}, 0, nullptr);
  }
}

// ---- touches ----

void CCTableView::dropTouchedCell() {
  CCTableViewCell* cell = m_pTouchedCell;
  // Cleared before the delegate runs, so a handler that reloads the table cannot cause a second
  // unhighlight for the same cell.
  m_pTouchedCell = nullptr;
  if (cell && m_pTableViewDelegate) m_pTableViewDelegate->tableCellUnhighlight(this, cell);
}

bool CCTableView::ccTouchBegan(CCTouch* touch, CCEvent* event) {
  // The base decides whether the touch is taken; a refused one must not highlight a cell.
  if (!CCScrollView::ccTouchBegan(touch, event)) return false;
  // Measured in the container's space, where the cells lie, so the scroll offset is already
  // accounted for.
  const unsigned int idx = indexFromOffset(m_pContainer->convertTouchToNodeSpace(touch));
  m_pTouchedCell = idx == CC_INVALID_INDEX ? nullptr : cellAtIndex(idx);
  if (m_pTouchedCell && m_pTableViewDelegate) m_pTableViewDelegate->tableCellHighlight(this, m_pTouchedCell);
  return true;
}

void CCTableView::ccTouchMoved(CCTouch* touch, CCEvent* event) {
  CCScrollView::ccTouchMoved(touch, event);
  // Any movement turns the press into a scroll, and the cell can no longer be tapped by this
  // touch.
  if (m_pTouchedCell && isTouchMoved()) dropTouchedCell();
}

void CCTableView::ccTouchEnded(CCTouch* touch, CCEvent* event) {
  CCTableViewCell* tapped = nullptr;
  // Checked before the base handles the release, because that clears the tracked touch and the
  // moved flag.
  if (m_pTouchedCell && touch == m_pTrackedTouch && !isTouchMoved() &&
      getViewRect().containsPoint(touch->getLocation())) {
    tapped = m_pTouchedCell;
    tapped->retain();  // the handlers may reload the table
  }
  // The highlight is taken off before the tap is reported, so handlers see unhighlight first and
  // touched second.
  dropTouchedCell();
  if (tapped) {
    if (m_pTableViewDelegate) m_pTableViewDelegate->tableCellTouched(this, tapped);
    tapped->release();
  }
  CCScrollView::ccTouchEnded(touch, event);
}

void CCTableView::ccTouchCancelled(CCTouch* touch, CCEvent* event) {
  // The highlight ends without a tap being reported.
  dropTouchedCell();
  CCScrollView::ccTouchCancelled(touch, event);
}

}  // namespace extension
}  // namespace cocos2d
