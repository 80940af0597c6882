/*
 * Turns finished drags into whole-page moves. The touch handlers note the content offset when a
 * touch is taken, snap compares it with the offset at the end and picks a page, and scrollToPage
 * animates there and schedules pageChanged. Two notions of the page coexist: pageAt derives one
 * from an offset, while m_currentPage holds the last one requested and only decides whether a
 * change is announced. m_pageCount bounds snap and scrollToNextPage, not scrollToPage.
 */
#include "PageScrollView.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {
namespace extension {

namespace {

// At this speed 200 points take 0.1 s; from 600 points on, kLongestScroll caps the time at 0.3 s.
const float kPointsPerSecond = 2000.0f;
const float kLongestScroll = 0.3f;

// trunc(value) saturated to int, NaN as 0.
int truncated(double value) {
  // Casting a NaN or an out-of-range double to int is undefined, so those cases are settled before
  // the cast.
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

}  // namespace

PageScrollView* PageScrollView::create(CCSize viewSize, CCNode* container) {
  PageScrollView* view = new PageScrollView();
  if (!view->initWithViewSize(viewSize, container)) {
    delete view;
    return nullptr;
  }
  view->autorelease();
  return view;
}

PageScrollView::~PageScrollView() = default;

// Call before adding pages: the count restarts at 0, yet nodes already in the container stay
// there.
void PageScrollView::setCellSize(CCSize size) {
  m_pageSize = size;
  m_currentPage = 0;
  m_pageCount = 0;
}

bool PageScrollView::addPage(CCNode* page) {
  ++m_pageCount;
  if (page != nullptr && getContainer() != nullptr) getContainer()->addChild(page);
  return true;
}

bool PageScrollView::deletePage(CCNode* page) {
  --m_pageCount;
  if (page != nullptr && getContainer() != nullptr) getContainer()->removeChild(page, false);
  return true;
}

// With a 320-point side, offset -500 gives 1.56 and so page 1: the fraction is dropped, not
// rounded.
int PageScrollView::pageAt(const CCPoint& offset) {
  double position = 0, side = 0;
  switch (getDirection()) {
    case kCCScrollViewDirectionHorizontal:
      position = offset.x;
      side = std::trunc(m_pageSize.width);
      break;
    case kCCScrollViewDirectionVertical:
      position = offset.y;
      side = std::trunc(m_pageSize.height);
      break;
    default:
      return 0;
  }
  // A page side below one point would divide by zero.
  if (!(side >= 1)) return 0;
  return truncated(std::fabs(position / side));
}

int PageScrollView::getCurPage() { return pageAt(getContentOffset()); }

void PageScrollView::scrollToPage(int page) {
  // Also drops an announcement still pending from an earlier call, so it must come before
  // scheduleOnce below.
  unscheduleAllSelectors();
  stopAnimatedScroll();
  CCPoint target(0, 0);
  if (getDirection() == kCCScrollViewDirectionHorizontal) {
    target = CCPoint(-m_pageSize.width * page, 0);
  } else if (getDirection() == kCCScrollViewDirectionVertical) {
    target = CCPoint(0, -m_pageSize.height * page);
  }
  const CCPoint offset = getContentOffset();
  const float distance = std::hypot(target.x - offset.x, target.y - offset.y);
  const float time = std::min(distance / kPointsPerSecond, kLongestScroll);
  setContentOffsetInDuration(target, time);
  if (page != m_currentPage) {
    scheduleOnce(schedule_selector(PageScrollView::announcePageChange), time);
    m_currentPage = page;
  }
}

void PageScrollView::scrollToNextPage() {
  const int page = getCurPage();
  if (page < m_pageCount - 1) scrollToPage(page + 1);
}

void PageScrollView::scrollToPrePage() {
  const int page = getCurPage();
  if (page > 0) scrollToPage(page - 1);
}

void PageScrollView::pageChanged() {}

void PageScrollView::announcePageChange(float) { pageChanged(); }

// The start is kept only for the touch the view takes: a second finger
// during a drag must not move it.
bool PageScrollView::ccTouchBegan(CCTouch* touch, CCEvent* event) {
  const CCPoint start = getContentOffset();
  if (!CCScrollView::ccTouchBegan(touch, event)) return false;
  m_startOffset = start;
  return true;
}

void PageScrollView::ccTouchEnded(CCTouch* touch, CCEvent* event) {
  if (touch == nullptr || touch != m_pTrackedTouch) return;
  CCScrollView::ccTouchEnded(touch, event);
  const CCPoint end = getContentOffset();
  // A tap on a view whose delegate may act on it leaves the page alone.
  if (end.equals(m_startOffset) && getDelegate() != nullptr) return;
  snap(m_startOffset, end);
}

void PageScrollView::ccTouchCancelled(CCTouch* touch, CCEvent* event) {
  if (touch == nullptr || touch != m_pTrackedTouch) return;
  CCScrollView::ccTouchCancelled(touch, event);
  // Unlike a finished tap, a cancelled touch snaps even when the offset has not moved.
  snap(m_startOffset, getContentOffset());
}

// With a 320-point view and the rate 0.125 the threshold is 40: a drag of -50 from page 1 goes to
// page 2, one of -30 returns to page 1.
void PageScrollView::snap(const CCPoint& start, const CCPoint& end) {
  float drag = 0, threshold = 0;
  // Wider than int, so that stepping past a saturated page number cannot overflow.
  long long page = 0;
  if (getDirection() == kCCScrollViewDirectionHorizontal) {
    drag = end.x - start.x;
    threshold = m_scrollRate * getViewSize().width;
    page = pageAt(start);
  } else if (getDirection() == kCCScrollViewDirectionVertical) {
    drag = end.y - start.y;
    threshold = m_scrollRate * getViewSize().height;
    page = pageAt(start);
  }
  // Content dragged towards lower offsets (left or down) shows the next page.
  if (drag < -threshold) {
    ++page;
  } else if (drag > threshold) {
    --page;
  }
  // The lower bound is applied last, so with no pages counted the limit of -1 still ends as page
  // 0.
  page = std::min<long long>(page, m_pageCount - 1);
  page = std::max<long long>(page, 0);
  scrollToPage(static_cast<int>(page));
}

}  // namespace extension
}  // namespace cocos2d
