// The engine's scroll view turned into a pager: its content is a row (or
// column) of equal pages, and when a drag ends the view animates to the
// previous, the same or the next page, depending on how far the content
// was dragged. Page n lies at content offset -n x page width (horizontal)
// or -n x page height (vertical).
#pragma once

#include "CCScrollView.h"

namespace cocos2d {
namespace extension {

class PageScrollView : public CCScrollView {
 public:
  // A view of that size onto the container (a new empty layer when null);
  // null when the scroll view cannot be made.
  static PageScrollView* create(CCSize viewSize, CCNode* container = nullptr);
  ~PageScrollView() override;

  // Also forgets the page count and the page last asked for.
  void setCellSize(CCSize size);
  CCSize getCellSize() const { return m_pageSize; }
  // Adds the node to the container and counts it; the caller places it.
  bool addPage(CCNode* page);
  // Removes the node from the container (without cleanup) and uncounts it.
  bool deletePage(CCNode* page);
  // The share of the view's size a drag must exceed to turn the page.
  void setScrollRate(float rate) { m_scrollRate = rate; }

  // The page under the present offset; 0 while the page side in the
  // scroll direction is below one point, and for other directions.
  int getCurPage();
  // Stops a running scroll, then moves to the page at 2000 points a second
  // (at most 0.3 s); a page other than the last one asked for is announced
  // by pageChanged once the move has had its time.
  void scrollToPage(int page);
  void scrollToNextPage();
  void scrollToPrePage();

  bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
  void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
  void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

  // Hook for derived views; does nothing here.
  virtual void pageChanged();

 protected:
  PageScrollView() = default;

 private:
  // Moves to the page the drag from start to end asks for.
  void snap(const CCPoint& start, const CCPoint& end);
  // The page under an offset, in the scroll direction.
  int pageAt(const CCPoint& offset);
  void announcePageChange(float dt);

  CCPoint m_startOffset;
  CCSize m_pageSize;
  int m_currentPage = 0;
  int m_pageCount = 0;
  float m_scrollRate = 0.125f;
};

}  // namespace extension
}  // namespace cocos2d
