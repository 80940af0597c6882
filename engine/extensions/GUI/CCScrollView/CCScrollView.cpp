// The glide after a release repeats the last drag step, shrinking it each
// frame, and stops when the step is small or an edge is reached; then the
// container springs back within the edges. Only one touch drags: a view is
// driven by the mouse, which has one pointer.
#include "CCScrollView.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "CCActionInstant.h"
#include "CCActionInterval.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCFrameGate.h"
#include "CCQuadBatch.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"
#include "kazmath/GL/matrix.h"

namespace cocos2d {
namespace extension {

namespace {

// Applied once per frame, not per second. A last drag step of 20 points becomes 19, then 18.05,
// and falls below the stop limit after 59 frames.
const float kDeaccelerationRate = 0.95f;  // share of the glide step kept per frame
const float kDeaccelerationStop = 1.0f;   // points: the glide ends below this step
const float kBounceDuration = 0.15f;      // seconds to spring back within the edges
const float kBounceShare = 0.35f;         // how far past an edge a drag may pull, as a share of the view
// The tag lets stopAnimatedScroll remove this one action and leave other actions on the container
// running.
const int kAnimatedScrollTag = 0x5C011;   // the container's offset animation

// The lower bound is applied last, so it would win if the bounds were reversed. Callers here pass
// the smaller of both limits as low, which keeps the range valid.
float clampTo(float value, float low, float high) { return std::max(low, std::min(value, high)); }

}  // namespace

// Forwards the view's changes to its script handlers.
class CCScrollView::ScriptDelegate : public CCScrollViewDelegate {
 public:
  void scrollViewDidScroll(CCScrollView* view) override { call(view, kScrollViewScroll); }
  void scrollViewDidZoom(CCScrollView* view) override { call(view, kScrollViewZoom); }

 private:
  // A view without a handler for the event, or a process without a script engine, ends here
  // silently. The handler gets the view as its only argument and its results are not read.
  static void call(CCScrollView* view, int event) {
    const int handler = view->getScriptHandler(event);
    CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (!handler || !engine) return;
    engine->executeFunctionWithResults(handler, {CCScriptArg::object(view, "CCScrollView")}, 0, nullptr);
  }
};

CCScrollView::CCScrollView()
    : m_pContainer(nullptr),
      m_eDirection(kCCScrollViewDirectionBoth),
      m_pDelegate(nullptr),
      m_pScriptDelegate(nullptr),
      m_bBounceable(true),
      m_bClippingToBounds(true),
      m_bDragging(false),
      m_bTouchMoved(false),
      m_pTrackedTouch(nullptr),
      m_bScissorRestored(false) {}

// Gives back what the view owns: the script functions it was registered with, the script delegate
// and the reference taken in setContainer. A delegate set through setDelegate is not owned and is
// left alone.
CCScrollView::~CCScrollView() {
  for (const auto& entry : m_scriptHandlers) {
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
      engine->removeScriptHandler(entry.second);
  }
  delete m_pScriptDelegate;
  CC_SAFE_RELEASE(m_pContainer);
}

CCScrollView* CCScrollView::create() {
  CCScrollView* view = new CCScrollView();
  if (view->init()) {
    // Autoreleased only once init has succeeded; a failed view is deleted directly and must not be
    // in the pool as well.
    view->autorelease();
    return view;
  }
  delete view;
  return nullptr;
}

CCScrollView* CCScrollView::create(CCSize size, CCNode* container) {
  CCScrollView* view = new CCScrollView();
  if (view->initWithViewSize(size, container)) {
    view->autorelease();
    return view;
  }
  delete view;
  return nullptr;
}

bool CCScrollView::init() { return initWithViewSize(CCSize(200, 200), nullptr); }

bool CCScrollView::initWithViewSize(CCSize size, CCNode* container) {
  if (!CCLayer::init()) return false;
  if (!container) {
    container = CCLayer::create();
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(CCPoint(0, 0));
  }
  // setContainer reapplies the current view size, which is not yet the requested one, so
  // setViewSize has to follow it.
  setContainer(container);
  setViewSize(size);
  setTouchEnabled(true);
  return true;
}

// ---- offset ----

CCPoint CCScrollView::getContentOffset() { return m_pContainer ? m_pContainer->getPosition() : CCPoint(0, 0); }

void CCScrollView::setContentOffset(CCPoint offset, bool animated) {
  if (!m_pContainer) return;
  if (animated) {
    // The animated path does not clamp, so the target may lie past an edge even when the view does
    // not bounce. relocateContainer passes a target that is already limited.
    setContentOffsetInDuration(offset, kBounceDuration);
    return;
  }
  if (!m_bBounceable) {
    const CCPoint low = minContainerOffset();
    const CCPoint high = maxContainerOffset();
    // The lower limit is applied last and wins when the content is smaller than the view: a view
    // of 200 over content of 150 has limits 50 and 0, so every offset becomes 50.
    offset.x = std::max(low.x, std::min(offset.x, high.x));
    offset.y = std::max(low.y, std::min(offset.y, high.y));
  }
  // A running offset animation is not stopped here and would move the container again on its next
  // step. ccTouchMoved therefore calls stopAnimatedScroll first.
  m_pContainer->setPosition(offset);
  notifyDidScroll();
}

// Runs two things side by side: a tagged action that moves the container, and a scheduled method
// that reports each frame, since the move action itself tells the delegate nothing. Stopping the
// previous scroll first keeps two moves from pulling at the same container. A negative dt counts
// as 0.
void CCScrollView::setContentOffsetInDuration(CCPoint offset, float dt) {
  if (!m_pContainer) return;
  stopAnimatedScroll();
  CCFiniteTimeAction* move = CCMoveTo::create(std::max(0.f, dt), offset);
  CCFiniteTimeAction* done = CCCallFuncN::create(this, callfuncN_selector(CCScrollView::stoppedAnimatedScroll));
  CCAction* scroll = CCSequence::createWithTwoActions(move, done);
  // The tag sits on the whole sequence, so stopping it by tag also drops the closing callback.
  scroll->setTag(kAnimatedScrollTag);
  m_pContainer->runAction(scroll);
  schedule(schedule_selector(CCScrollView::performedAnimatedScroll));
}

// Leaves the container where the animation had brought it and sends no notification. Both halves
// must go together, or the per-frame report would go on without a move.
void CCScrollView::stopAnimatedScroll() {
  if (m_pContainer) m_pContainer->stopActionByTag(kAnimatedScrollTag);
  unschedule(schedule_selector(CCScrollView::performedAnimatedScroll));
}

void CCScrollView::performedAnimatedScroll(float) {
  // ccTouchBegan sets the dragging flag without touching the animation; the animation is given up
  // here on the next frame, so the content stays under the finger.
  if (m_bDragging) {
    stopAnimatedScroll();
    return;
  }
  notifyDidScroll();
}

// Runs as the second half of the sequence, once the move has reached its target. The extra
// notification reports the final offset after the per-frame one has been unscheduled.
void CCScrollView::stoppedAnimatedScroll(CCNode*) {
  unschedule(schedule_selector(CCScrollView::performedAnimatedScroll));
  notifyDidScroll();
}

CCPoint CCScrollView::maxContainerOffset() { return CCPoint(0, 0); }

// With a view of 200 and content of 500 the limit is -300; at container scale 2 it is 200 - 1000 =
// -800. It turns positive when the scaled content is smaller than the view, so callers cannot
// assume it lies below maxContainerOffset.
CCPoint CCScrollView::minContainerOffset() {
  if (!m_pContainer) return CCPoint(0, 0);
  const CCSize content = m_pContainer->getContentSize();
  return CCPoint(m_tViewSize.width - content.width * m_pContainer->getScaleX(),
                 m_tViewSize.height - content.height * m_pContainer->getScaleY());
}

void CCScrollView::relocateContainer(bool animated) {
  if (!m_pContainer) return;
  const CCPoint old = m_pContainer->getPosition();
  const CCPoint low = minContainerOffset();
  const CCPoint high = maxContainerOffset();
  // When the content is smaller than the view, the lower limit lies above
  // the upper one; taking the upper bound first and then the lower one puts
  // the content against the view's top (or right) edge.
  CCPoint target(std::max(std::min(old.x, high.x), low.x), std::max(std::min(old.y, high.y), low.y));
  // A view that scrolls along one axis keeps its offset on the other, even if that lies outside
  // the limits.
  if (m_eDirection == kCCScrollViewDirectionVertical) target.x = old.x;
  if (m_eDirection == kCCScrollViewDirectionHorizontal) target.y = old.y;
  // When the offset is already within the limits nothing happens: no animation starts and the
  // delegate is not told.
  if (target.x != old.x || target.y != old.y) setContentOffset(target, animated);
}

// For a view of 200 over content of 500, a bouncing view may be dragged down to -300 - 70 = -370
// and, by dragMaximum, up to 70. Without bounce both limits are the content's own edges.
CCPoint CCScrollView::dragMinimum() {
  const CCPoint low = minContainerOffset();
  if (!m_bBounceable) return low;
  return CCPoint(low.x - m_tViewSize.width * kBounceShare, low.y - m_tViewSize.height * kBounceShare);
}

CCPoint CCScrollView::dragMaximum() {
  const CCPoint high = maxContainerOffset();
  if (!m_bBounceable) return high;
  return CCPoint(high.x + m_tViewSize.width * kBounceShare, high.y + m_tViewSize.height * kBounceShare);
}

// Scheduled by ccTouchEnded after a drag and run each frame until it unschedules itself. It moves
// by the stored step, shrinks the step, and hands over to relocateContainer when the glide is
// done.
void CCScrollView::deaccelerateScrolling(float) {
  if (m_bDragging || !m_pContainer) {
    unschedule(schedule_selector(CCScrollView::deaccelerateScrolling));
    return;
  }
  const CCPoint low = dragMinimum();
  const CCPoint high = dragMaximum();
  const CCPoint wanted = m_pContainer->getPosition() + m_tScrollDistance;
  // With content much smaller than the view the lower limit can exceed the upper one; taking the
  // smaller of both keeps the range from being reversed.
  const CCPoint reached(clampTo(wanted.x, std::min(low.x, high.x), high.x),
                        clampTo(wanted.y, std::min(low.y, high.y), high.y));
  // The part of the step that the limit cut off is removed before the slowdown. At -360 with step
  // -20 and limit -370, the container moves 10 and the next step is -10 * 0.95 = -9.5.
  m_tScrollDistance = (m_tScrollDistance - (wanted - reached)) * kDeaccelerationRate;
  m_pContainer->setPosition(reached);
  notifyDidScroll();
  const bool slow = std::fabs(m_tScrollDistance.x) <= kDeaccelerationStop &&
                    std::fabs(m_tScrollDistance.y) <= kDeaccelerationStop;
  const bool atEdge = reached.x != wanted.x || reached.y != wanted.y;
  const CCPoint edgeLow = minContainerOffset();
  const CCPoint edgeHigh = maxContainerOffset();
  // Tested against the content's edges, not the wider drag limits, so a glide ends in the frame it
  // crosses an edge. With an edge at -300, a step from -290 to -310 stops the glide and the
  // container springs back to -300.
  const bool pastEdge = reached.x > edgeHigh.x || reached.y > edgeHigh.y ||
                        reached.x < std::min(edgeLow.x, edgeHigh.x) || reached.y < std::min(edgeLow.y, edgeHigh.y);
  if (slow || atEdge || pastEdge) {
    unschedule(schedule_selector(CCScrollView::deaccelerateScrolling));
    relocateContainer(true);
  }
}

// Undoes the container's offset and scale to express the view's rectangle in container
// coordinates. With offset -300, scale 2 and a view of 200, the visible stretch begins at 150 and
// is 100 long.
bool CCScrollView::isNodeVisible(CCNode* node) {
  if (!node || !m_pContainer) return false;
  const CCPoint offset = getContentOffset();
  const float scaleX = m_pContainer->getScaleX();
  const float scaleY = m_pContainer->getScaleY();
  const CCRect viewInContainer(-offset.x / scaleX, -offset.y / scaleY, m_tViewSize.width / scaleX,
                               m_tViewSize.height / scaleY);
  return viewInContainer.intersectsRect(node->boundingBox());
}

// Yields the upright box around the transformed view. Touch tests and the scissor both use it, so
// what can be pressed and what is drawn follow the same rectangle.
CCRect CCScrollView::getViewRect() {
  return CCRectApplyAffineTransform(CCRect(0, 0, m_tViewSize.width, m_tViewSize.height), nodeToWorldTransform());
}

// Virtual because CCTableView overrides it to lay out its cells. Code that moves the container has
// to call it, or a table would keep showing the cells of the old offset.
void CCScrollView::notifyDidScroll() {
  if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
}

// ---- configuration ----

void CCScrollView::setViewSize(CCSize size) {
  m_tViewSize = size;
  // The qualified call sizes the layer itself; the view's own setContentSize would resize the
  // container instead.
  CCLayer::setContentSize(size);
}

// Null or the current container changes nothing, so a view that has a container never loses it
// without a replacement.
void CCScrollView::setContainer(CCNode* container) {
  if (!container || container == m_pContainer) return;
  if (m_pContainer) {
    stopAnimatedScroll();
    CCLayer::removeChild(m_pContainer, true);
  }
  // The view holds its own reference besides the one its child list takes; the destructor or the
  // next setContainer releases it.
  container->retain();
  CC_SAFE_RELEASE(m_pContainer);
  m_pContainer = container;
  m_pContainer->ignoreAnchorPointForPosition(false);
  m_pContainer->setAnchorPoint(CCPoint(0, 0));
  CCLayer::addChild(m_pContainer, 0, kCCNodeTagInvalid);
  setViewSize(m_tViewSize);
}

const CCSize& CCScrollView::getContentSize() const {
  return m_pContainer ? m_pContainer->getContentSize() : CCLayer::getContentSize();
}

// Changes only the container's size. The offset stays as it was and the delegate is not told.
void CCScrollView::setContentSize(const CCSize& size) {
  if (m_pContainer) m_pContainer->setContentSize(size);
}

void CCScrollView::setClippingToBounds(bool bClippingToBounds) {
  if (m_bClippingToBounds == bClippingToBounds) return;
  m_bClippingToBounds = bClippingToBounds;
  s_bRedrawThisFrame = true;
}

void CCScrollView::addChild(CCNode* child, int zOrder, int tag) {
  if (!child) return;
  // The container itself, and anything added before there is one, goes to the layer; any other
  // child goes into the container and so scrolls with it.
  if (m_pContainer && child != m_pContainer)
    m_pContainer->addChild(child, zOrder, tag);
  else
    CCLayer::addChild(child, zOrder, tag);
}

// ---- script handlers ----

void CCScrollView::registerScriptHandler(int nHandler, int nScriptEventType) {
  // The old function is given back to the engine before the new one is stored. A handler of 0
  // therefore just clears the event.
  unregisterScriptHandler(nScriptEventType);
  if (nHandler) m_scriptHandlers[nScriptEventType] = nHandler;
}

void CCScrollView::unregisterScriptHandler(int nScriptEventType) {
  auto found = m_scriptHandlers.find(nScriptEventType);
  if (found == m_scriptHandlers.end()) return;
  if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
    engine->removeScriptHandler(found->second);
  m_scriptHandlers.erase(found);
}

// Returns 0 when nothing is registered, which callers treat as having no handler.
int CCScrollView::getScriptHandler(int nScriptEventType) {
  auto found = m_scriptHandlers.find(nScriptEventType);
  return found == m_scriptHandlers.end() ? 0 : found->second;
}

void CCScrollView::setScriptDelegate() {
  // Created once and kept until the destructor, so repeated calls reuse it. It takes the place of
  // a delegate set earlier.
  if (!m_pScriptDelegate) m_pScriptDelegate = new ScriptDelegate();
  m_pDelegate = m_pScriptDelegate;
}

// ---- touches ----

void CCScrollView::registerWithTouchDispatcher() {
  // Not swallowing: a menu inside the view, at its higher priority, still
  // sees the touch first, and layers below keep theirs.
  if (CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher())
    dispatcher->addTargetedDelegate(this, getTouchPriority(), false);
}

void CCScrollView::setTouchEnabled(bool enabled) {
  CCLayer::setTouchEnabled(enabled);
  // A drag cut off here neither glides nor springs back; the tracked touch is forgotten so that a
  // later one can be accepted.
  if (!enabled) {
    m_bDragging = false;
    m_bTouchMoved = false;
    m_pTrackedTouch = nullptr;
  }
}

void CCScrollView::onExit() {
  // ccTouchBegan refuses touches while one is tracked, so a leftover pointer would leave the view
  // deaf after it returns to a scene.
  m_pTrackedTouch = nullptr;
  m_bDragging = false;
  m_bTouchMoved = false;
  CCLayer::onExit();
}

// A node's visible flag covers only itself, so a view inside a hidden parent still reports
// visible; the whole chain has to be checked.
bool CCScrollView::takesTouches() {
  for (CCNode* node = this; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

bool CCScrollView::ccTouchBegan(CCTouch* touch, CCEvent*) {
  if (!touch || m_pTrackedTouch || !takesTouches()) return false;
  if (!getViewRect().containsPoint(touch->getLocation())) return false;
  m_pTrackedTouch = touch;
  // Measured in the view's space, which stays still during the drag. The container's space moves
  // with the content and would distort the next step.
  m_tTouchPoint = convertTouchToNodeSpace(touch);
  m_bTouchMoved = false;
  m_bDragging = true;
  m_tScrollDistance = CCPoint(0, 0);
  // A press halts a glide where it is; ccTouchEnded brings the content back if that was past an
  // edge.
  unschedule(schedule_selector(CCScrollView::deaccelerateScrolling));
  return true;
}

void CCScrollView::ccTouchMoved(CCTouch* touch, CCEvent*) {
  if (touch != m_pTrackedTouch || !m_bDragging || !m_pContainer) return;
  const CCPoint point = convertTouchToNodeSpace(touch);
  CCPoint step = point - m_tTouchPoint;
  // Updated before the bounds test below, so movement outside the view is used up and the content
  // does not jump when the touch comes back in.
  m_tTouchPoint = point;
  m_bTouchMoved = true;
  if (!getViewRect().containsPoint(convertToWorldSpace(point))) return;
  if (m_eDirection == kCCScrollViewDirectionVertical || m_eDirection == kCCScrollViewDirectionNone) step.x = 0;
  if (m_eDirection == kCCScrollViewDirectionHorizontal || m_eDirection == kCCScrollViewDirectionNone) step.y = 0;
  const CCPoint low = dragMinimum();
  const CCPoint high = dragMaximum();
  const CCPoint wanted = m_pContainer->getPosition() + step;
  // The step is kept before limiting, for deaccelerateScrolling to continue with. Moves outside
  // the view return earlier and leave the last inside step in place.
  m_tScrollDistance = step;
  stopAnimatedScroll();
  setContentOffset(CCPoint(clampTo(wanted.x, std::min(low.x, high.x), high.x),
                           clampTo(wanted.y, std::min(low.y, high.y), high.y)));
}

void CCScrollView::ccTouchEnded(CCTouch* touch, CCEvent*) {
  if (touch != m_pTrackedTouch) return;
  // Copied because the state is cleared before it is used: the glide gives up at once if it still
  // finds the dragging flag set.
  const bool moved = m_bTouchMoved;
  m_pTrackedTouch = nullptr;
  m_bDragging = false;
  m_bTouchMoved = false;
  if (moved)
    schedule(schedule_selector(CCScrollView::deaccelerateScrolling));
  else
    relocateContainer(true);
}

// Unlike a normal release there is no glide, even after movement; the content only returns within
// its edges.
void CCScrollView::ccTouchCancelled(CCTouch* touch, CCEvent*) {
  if (touch != m_pTrackedTouch) return;
  m_pTrackedTouch = nullptr;
  m_bDragging = false;
  m_bTouchMoved = false;
  relocateContainer(true);
}

// ---- drawing ----

void CCScrollView::beforeDraw() {
  if (!m_bClippingToBounds) return;
  CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView();
  if (!view) return;
  // Quads waiting in the sprite batch are clipped as they were queued.
  CCQuadBatch::flush();
  CCRect frame = getViewRect();
  // Records whether an outer clip was active; afterDraw reads it to choose between restoring that
  // clip and switching the scissor off.
  m_bScissorRestored = view->isScissorEnabled();
  if (m_bScissorRestored) {
    m_tParentScissorRect = view->getScissorRect();
    const float left = std::max(frame.getMinX(), m_tParentScissorRect.getMinX());
    const float bottom = std::max(frame.getMinY(), m_tParentScissorRect.getMinY());
    const float right = std::min(frame.getMaxX(), m_tParentScissorRect.getMaxX());
    const float top = std::min(frame.getMaxY(), m_tParentScissorRect.getMaxY());
    // An outer clip from 0 to 100 and a view from 80 to 180 leave 80 to 100. Rectangles that do
    // not meet get size 0 rather than a negative one.
    frame = CCRect(left, bottom, std::max(0.f, right - left), std::max(0.f, top - bottom));
  } else {
    glEnable(GL_SCISSOR_TEST);
  }
  view->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
}

void CCScrollView::afterDraw() {
  if (!m_bClippingToBounds) return;
  CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView();
  if (!view) return;
  // Quads queued by the children must be drawn while this view's clip still applies, before the
  // scissor changes.
  CCQuadBatch::flush();
  if (m_bScissorRestored) {
    view->setScissorInPoints(m_tParentScissorRect.origin.x, m_tParentScissorRect.origin.y,
                             m_tParentScissorRect.size.width, m_tParentScissorRect.size.height);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

// Replaces the usual node visit to put the clip around the view's own drawing and its children.
// beforeDraw and afterDraw must stay paired within the matrix push and pop.
void CCScrollView::visit() {
  if (!m_bVisible) return;
  CCQuadBatch::VisitScope scope;
  kmGLPushMatrix();
  transform();
  beforeDraw();
  if (m_pChildren && m_pChildren->count() > 0) {
    sortAllChildren();
    // Works on a retained copy of the sorted list, so a child removed during a visit stays alive
    // until releaseAll. Children with negative z order are drawn before the view itself, the rest
    // after it.
    std::vector<CCNode*> children = retainedChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) children[i]->visit();
    draw();
    for (; i < children.size(); ++i) children[i]->visit();
    releaseAll(children);
  } else {
    draw();
  }
  afterDraw();
  kmGLPopMatrix();
}

}  // namespace extension
}  // namespace cocos2d
