// CCNode and CCNodeRGBA. Children are walked through retained copies of the
// child list wherever a callback (onEnter, onExit, cleanup, script events)
// can change the tree. Which setters raise the redraw flag, and whether
// always or only on change, follows the frame gate's table.
#include "CCNode.h"

#include <algorithm>
#include <cmath>

#include "CCAction.h"
#include "CCActionManager.h"
#include "CCDirector.h"
#include "CCFrameGate.h"
#include "CCQuadBatch.h"
#include "CCScheduler.h"
#include "CCScriptSupport.h"
#include "CCTouch.h"
#include "kazmath/GL/matrix.h"

#if __has_include("CCGLProgram.h")
#include "CCGLProgram.h"
// Marks that the program's full type is known. The setter and the destructor both test it, so the
// program is retained and released under the same condition; without it the node just holds the
// pointer.
#define CC_NODE_HAS_GL_PROGRAM 1
#endif

namespace cocos2d {

namespace {
// Order of arrival handed to each inserted or reordered child.
unsigned int s_globalOrderOfArrival = 1;
// The children of the visits under way, retained, innermost last.
std::vector<CCNode*> s_visitStack;

void raiseRedraw() { s_bRedrawThisFrame = true; }

// A crowded scene holds far more nodes than the caches do, and a visit
// reads each node, then its child list, then that list's storage, then the
// first children, every read waiting for the one before. While one child is
// visited, the ones after it are asked for ahead, one step of that chain
// per sibling nearer (first bytes, where the transform, flags, program and a
// sprite's texture and quad lie; child list; its storage; first children),
// so each step finds the one before it arrived.
constexpr size_t kVisitedBytes = 448;
// The step between prefetches: 448 bytes at 64 a step makes seven requests per node, at offsets 0
// to 384.
constexpr size_t kCacheLine = 64;
constexpr size_t kPrefetchAhead = 4;

CCScriptEngineProtocol* scriptEngine() { return CCScriptEngineManager::sharedManager()->getScriptEngine(); }
}  // namespace

CCNode::CCNode()
    : m_fRotationX(0.f),
      m_fRotationY(0.f),
      m_fScaleX(1.f),
      m_fScaleY(1.f),
      m_fVertexZ(0.f),
      m_fSkewX(0.f),
      m_fSkewY(0.f),
      m_sAdditionalTransform(CCAffineTransformIdentity),
      m_sTransform(CCAffineTransformIdentity),
      m_sInverse(CCAffineTransformIdentity),
      m_nZOrder(0),
      m_pChildren(nullptr),
      m_pParent(nullptr),
      m_nTag(kCCNodeTagInvalid),
      m_pUserData(nullptr),
      m_pUserObject(nullptr),
      m_pShaderProgram(nullptr),
      m_eGLServerState(0),
      m_uOrderOfArrival(0),
      m_bRunning(false),
      m_bTransformDirty(true),
      m_bInverseDirty(true),
      m_bAdditionalTransformDirty(false),
      m_bVisible(true),
      m_bIgnoreAnchorPointForPosition(false),
      m_bReorderChildDirty(false),
      m_nScriptHandler(0),
      m_nUpdateScriptHandler(0) {
  // The node takes the director's managers and holds a reference to both, so they outlive it even
  // if the director switches to others. Nodes that should use different ones get them through the
  // setters.
  CCDirector* pDirector = CCDirector::sharedDirector();
  m_pActionManager = pDirector->getActionManager();
  CC_SAFE_RETAIN(m_pActionManager);
  m_pScheduler = pDirector->getScheduler();
  CC_SAFE_RETAIN(m_pScheduler);
  CCScriptEngineProtocol* pEngine = scriptEngine();
  m_eScriptType = pEngine ? pEngine->getScriptType() : kScriptTypeNone;
}

CCNode::~CCNode() {
  unregisterScriptHandler();
  if (m_nUpdateScriptHandler) {
    if (CCScriptEngineProtocol* pEngine = scriptEngine()) pEngine->removeScriptHandler(m_nUpdateScriptHandler);
    m_nUpdateScriptHandler = 0;
  }
  CC_SAFE_RELEASE(m_pActionManager);
  CC_SAFE_RELEASE(m_pScheduler);
  CC_SAFE_RELEASE(m_pUserObject);
#ifdef CC_NODE_HAS_GL_PROGRAM
  CC_SAFE_RELEASE(m_pShaderProgram);
#endif
  // A child can outlive this node when someone else retains it. Its parent pointer holds no
  // reference, so it is cleared here before the list lets go; otherwise it would point at freed
  // memory.
  if (m_pChildren) {
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(m_pChildren, pObj) { static_cast<CCNode*>(pObj)->setParent(nullptr); }
  }
  CC_SAFE_RELEASE(m_pChildren);
}

bool CCNode::init() { return true; }

CCNode* CCNode::create() {
  CCNode* pRet = new CCNode();
  if (pRet->init()) {
    pRet->autorelease();
    return pRet;
  }
  delete pRet;
  return nullptr;
}

const char* CCNode::description() { return "<CCNode>"; }

// ---- placement ----

void CCNode::setZOrder(int z) {
  _setZOrder(z);
  // The parent marks its list for sorting and gives this node a new arrival number, so even an
  // unchanged z moves it behind its siblings of the same z.
  if (m_pParent) m_pParent->reorderChild(this, z);
  raiseRedraw();
}

void CCNode::setVertexZ(float vertexZ) {
  m_fVertexZ = vertexZ;
  raiseRedraw();
}

void CCNode::setScaleX(float fScaleX) {
  m_fScaleX = fScaleX;
  markTransformDirty();
  raiseRedraw();
}

void CCNode::setScaleY(float fScaleY) {
  m_fScaleY = fScaleY;
  markTransformDirty();
  raiseRedraw();
}

void CCNode::setScale(float scale) {
  m_fScaleX = m_fScaleY = scale;
  markTransformDirty();
  raiseRedraw();
}

void CCNode::setScale(float fScaleX, float fScaleY) {
  m_fScaleX = fScaleX;
  m_fScaleY = fScaleY;
  markTransformDirty();
  raiseRedraw();
}

float CCNode::getScale() {
  // One value can stand for both axes only while they agree. Where asserts are compiled out, the x
  // scale is returned.
  CCAssert(m_fScaleX == m_fScaleY, "scale x and y differ; use getScaleX or getScaleY");
  return m_fScaleX;
}

void CCNode::setPosition(const CCPoint& position) {
  m_obPosition = position;
  markTransformDirty();
  raiseRedraw();
}

void CCNode::setPosition(float x, float y) { setPosition(CCPoint(x, y)); }

void CCNode::getPosition(float* x, float* y) {
  if (x) *x = m_obPosition.x;
  if (y) *y = m_obPosition.y;
}

void CCNode::setPositionX(float x) { setPosition(CCPoint(x, m_obPosition.y)); }

void CCNode::setPositionY(float y) { setPosition(CCPoint(m_obPosition.x, y)); }

void CCNode::setSkewX(float fSkewX) {
  m_fSkewX = fSkewX;
  markTransformDirty();
  raiseRedraw();
}

void CCNode::setSkewY(float fSkewY) {
  m_fSkewY = fSkewY;
  markTransformDirty();
  raiseRedraw();
}

void CCNode::setAnchorPoint(const CCPoint& point) {
  if (point.equals(m_obAnchorPoint)) return;
  m_obAnchorPoint = point;
  // The anchor in points is the content size times the anchor fraction: 100 by 50 with an anchor
  // of (0.5, 0.5) gives (50, 25). setContentSize() keeps the same product from its side, so a
  // change to either input has to refresh it.
  m_obAnchorPointInPoints = CCPoint(m_obContentSize.width * point.x, m_obContentSize.height * point.y);
  markTransformDirty();
  raiseRedraw();
}

void CCNode::setContentSize(const CCSize& size) {
  if (size.equals(m_obContentSize)) return;
  m_obContentSize = size;
  m_obAnchorPointInPoints = CCPoint(size.width * m_obAnchorPoint.x, size.height * m_obAnchorPoint.y);
  markTransformDirty();
  raiseRedraw();
}

void CCNode::setVisible(bool visible) {
  m_bVisible = visible;
  raiseRedraw();
}

void CCNode::setRotation(float fRotation) {
  m_fRotationX = m_fRotationY = fRotation;
  markTransformDirty();
  raiseRedraw();
}

float CCNode::getRotation() {
  CCAssert(m_fRotationX == m_fRotationY, "rotation x and y differ; use getRotationX or getRotationY");
  return m_fRotationX;
}

void CCNode::setRotationX(float fRotationX) {
  m_fRotationX = fRotationX;
  markTransformDirty();
  raiseRedraw();
}

void CCNode::setRotationY(float fRotationY) {
  m_fRotationY = fRotationY;
  markTransformDirty();
  raiseRedraw();
}

void CCNode::ignoreAnchorPointForPosition(bool newValue) {
  if (newValue == m_bIgnoreAnchorPointForPosition) return;
  m_bIgnoreAnchorPointForPosition = newValue;
  markTransformDirty();
  raiseRedraw();
}

// ---- children ----

void CCNode::childrenAlloc() {
  m_pChildren = CCArray::createWithCapacity(4);
  // The array arrives autoreleased; this reference keeps it until the destructor releases it.
  m_pChildren->retain();
}

void CCNode::addChild(CCNode* child) {
  if (child) addChild(child, child->m_nZOrder, child->m_nTag);
}

void CCNode::addChild(CCNode* child, int zOrder) {
  if (child) addChild(child, zOrder, child->m_nTag);
}

void CCNode::addChild(CCNode* child, int zOrder, int tag) {
  raiseRedraw();
  CCAssert(child, "addChild: the child is null");
  if (!child) return;
  CCAssert(!child->m_pParent, "addChild: the child already has a parent");
  if (child->m_pParent) return;
  // Climbs from this node to the root. Meeting the child on the way means it is this node or one
  // of its ancestors, and adding it would close a ring that the recursive visits and the parent
  // walks would not get out of.
  for (CCNode* p = this; p; p = p->m_pParent) {
    if (p == child) {
      CCAssert(false, "addChild: a node cannot be its own descendant");
      return;
    }
  }
  if (!m_pChildren) childrenAlloc();
  insertChild(child, zOrder);
  child->m_nTag = tag;
  child->setParent(this);
  // Arrival numbers grow with each insertion and break ties in the sort, so siblings of equal z
  // draw in the order they were added.
  child->setOrderOfArrival(s_globalOrderOfArrival++);
  // The child enters last, once its parent, tag and order are set, because its callbacks may read
  // them or change the tree. Under a parent that is not running it waits for that parent's
  // onEnter().
  if (m_bRunning) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void CCNode::insertChild(CCNode* child, int z) {
  m_bReorderChildDirty = true;
  m_pChildren->addObject(child);
  child->_setZOrder(z);
}

CCNode* CCNode::getChildByTag(int aTag) {
  CCAssert(aTag != kCCNodeTagInvalid, "getChildByTag: invalid tag");
  if (!m_pChildren) return nullptr;
  CCObject* pObj = nullptr;
  CCARRAY_FOREACH(m_pChildren, pObj) {
    CCNode* pNode = static_cast<CCNode*>(pObj);
    // With duplicate tags the first match in the present list order is returned, and that order
    // can change after sortAllChildren().
    if (pNode->m_nTag == aTag) return pNode;
  }
  return nullptr;
}

void CCNode::removeFromParent() { removeFromParentAndCleanup(true); }

void CCNode::removeFromParentAndCleanup(bool cleanup) {
  if (m_pParent) m_pParent->removeChild(this, cleanup);
}

void CCNode::removeChild(CCNode* child) { removeChild(child, true); }

void CCNode::removeChild(CCNode* child, bool cleanup) {
  if (!m_pChildren || !child) return;
  if (!m_pChildren->containsObject(child)) return;
  raiseRedraw();
  detachChild(child, cleanup);
}

void CCNode::removeChildByTag(int tag) { removeChildByTag(tag, true); }

void CCNode::removeChildByTag(int tag, bool cleanup) {
  CCAssert(tag != kCCNodeTagInvalid, "removeChildByTag: invalid tag");
  CCNode* child = getChildByTag(tag);
  if (child) removeChild(child, cleanup);
}

void CCNode::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void CCNode::removeAllChildrenWithCleanup(bool cleanup) {
  if (!m_pChildren || m_pChildren->count() == 0) return;
  raiseRedraw();
  std::vector<CCNode*> children = retainedChildren();
  for (CCNode* child : children) {
    // A callback of an earlier sibling may have removed this child or given it to another parent,
    // so its exit and cleanup are not run from here.
    if (child->m_pParent != this) continue;  // already moved by a callback
    if (m_bRunning) {
      child->onExitTransitionDidStart();
      child->onExit();
    }
    if (cleanup) child->cleanup();
    if (child->m_pParent == this) child->setParent(nullptr);
  }
  // The list is emptied in a second pass, after all the callbacks. A child that now has a parent,
  // for instance because a callback added it elsewhere, is left out of this removal.
  for (CCNode* child : children)
    if (!child->m_pParent) m_pChildren->removeObject(child);
  releaseAll(children);
}

bool CCNode::detachChild(CCNode* child, bool doCleanup) {
  // The list may hold the last reference, and a callback may drop it; this one keeps the child
  // alive until the end of the function.
  child->retain();
  if (m_bRunning) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (doCleanup) child->cleanup();
  // Checked again because onExit() or cleanup() may already have taken the child out. In that case
  // nothing is removed twice and the result is false.
  bool wasChild = child->m_pParent == this && m_pChildren->containsObject(child);
  if (wasChild) {
    child->setParent(nullptr);
    m_pChildren->removeObject(child);
  }
  child->release();
  return wasChild;
}

void CCNode::reorderChild(CCNode* child, int zOrder) {
  if (!child || !m_pChildren || !m_pChildren->containsObject(child)) return;
  m_bReorderChildDirty = true;
  // A fresh number puts the child last among siblings of equal z: with arrivals 3, 4 and 5,
  // reordering the first to the same z draws it after the other two.
  child->setOrderOfArrival(s_globalOrderOfArrival++);
  child->_setZOrder(zOrder);
}

void CCNode::sortAllChildren() {
  // Sorting is put off until the list is needed in order, so many insertions or reorders between
  // two visits cost one sort.
  if (!m_bReorderChildDirty || !m_pChildren) return;
  std::vector<CCObject*>& data = m_pChildren->data();
  std::stable_sort(data.begin(), data.end(), [](CCObject* a, CCObject* b) {
    CCNode* na = static_cast<CCNode*>(a);
    CCNode* nb = static_cast<CCNode*>(b);
    // Orders by z, then by arrival. Children given as (z, arrival) of (0, 5), (0, 3) and (-1, 9)
    // end up as (-1, 9), (0, 3), (0, 5).
    if (na->m_nZOrder != nb->m_nZOrder) return na->m_nZOrder < nb->m_nZOrder;
    return na->m_uOrderOfArrival < nb->m_uOrderOfArrival;
  });
  m_bReorderChildDirty = false;
}

// Snapshot for walks whose callbacks may change the list. Each entry carries a reference, so every
// caller has to pass the vector to releaseAll(). Being in the snapshot does not mean still being a
// child, which is why several callers test m_pParent again.
std::vector<CCNode*> CCNode::retainedChildren() {
  std::vector<CCNode*> nodes;
  if (!m_pChildren) return nodes;
  nodes.reserve(m_pChildren->count());
  for (CCObject* pObj : m_pChildren->data()) {
    pObj->retain();
    nodes.push_back(static_cast<CCNode*>(pObj));
  }
  return nodes;
}

void CCNode::releaseAll(std::vector<CCNode*>& nodes) {
  for (CCNode* node : nodes) node->release();
  nodes.clear();
}

// ---- attributes ----

void CCNode::setUserObject(CCObject* pUserObject) {
  if (pUserObject == m_pUserObject) return;
  CC_SAFE_RETAIN(pUserObject);
  CC_SAFE_RELEASE(m_pUserObject);
  m_pUserObject = pUserObject;
}

void CCNode::setShaderProgram(CCGLProgram* pShaderProgram) {
#ifdef CC_NODE_HAS_GL_PROGRAM
  CC_SAFE_RETAIN(pShaderProgram);
  CC_SAFE_RELEASE(m_pShaderProgram);
#endif
  m_pShaderProgram = pShaderProgram;
  raiseRedraw();
}

// ---- script handlers ----

void CCNode::registerScriptHandler(int nHandler) {
  // A node has one handler slot, with 0 meaning none. The old handler is given back to the script
  // engine before its number is overwritten and lost.
  unregisterScriptHandler();
  m_nScriptHandler = nHandler;
}

void CCNode::unregisterScriptHandler() {
  if (!m_nScriptHandler) return;
  if (CCScriptEngineProtocol* pEngine = scriptEngine()) pEngine->removeScriptHandler(m_nScriptHandler);
  m_nScriptHandler = 0;
}

void CCNode::sendScriptNodeEvent(int nAction) {
  if (!m_nScriptHandler) return;
  if (CCScriptEngineProtocol* pEngine = scriptEngine()) pEngine->executeNodeEvent(this, nAction);
}

void CCNode::scheduleUpdateWithPriorityLua(int nHandler, int priority) {
  // Has to come before the new handler is stored: unscheduleUpdate() removes whatever handler is
  // in the slot and would otherwise throw away the new one.
  unscheduleUpdate();
  m_nUpdateScriptHandler = nHandler;
  // The last argument asks for a paused start while the node is not running;
  // resumeSchedulerAndActions() in onEnter() then sets it going. The other schedule calls and
  // runAction() do the same.
  if (m_pScheduler) m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

// ---- life cycle ----

void CCNode::onEnter() {
  // A child's onEnter may add siblings; walk again while a walk entered
  // someone, so those are entered too.
  for (bool more = true; more;) {
    more = false;
    std::vector<CCNode*> children = retainedChildren();
    for (CCNode* child : children) {
      // Children entered by an earlier pass are already running and are skipped, so a repeated
      // walk reaches just the newcomers. The walk ends after a pass that sets no child running.
      if (child->m_pParent != this || child->m_bRunning) continue;
      child->onEnter();
      more = more || child->m_bRunning;
    }
    releaseAll(children);
  }
  resumeSchedulerAndActions();
  // Set after the children have entered. Until then addChild() sees a node that is not running and
  // leaves the entering of new children to the loop above.
  m_bRunning = true;
  sendScriptNodeEvent(kCCNodeOnEnter);
}

void CCNode::onEnterTransitionDidFinish() {
  std::vector<CCNode*> children = retainedChildren();
  for (CCNode* child : children)
    if (child->m_pParent == this) child->onEnterTransitionDidFinish();
  releaseAll(children);
  sendScriptNodeEvent(kCCNodeOnEnterTransitionDidFinish);
}

void CCNode::onExitTransitionDidStart() {
  std::vector<CCNode*> children = retainedChildren();
  for (CCNode* child : children)
    if (child->m_pParent == this) child->onExitTransitionDidStart();
  releaseAll(children);
  sendScriptNodeEvent(kCCNodeOnExitTransitionDidStart);
}

void CCNode::onExit() {
  // Leaving goes the other way round from entering: this node pauses, stops running and tells its
  // script before its children exit. A child added by that script event is therefore not entered.
  pauseSchedulerAndActions();
  m_bRunning = false;
  sendScriptNodeEvent(kCCNodeOnExit);
  std::vector<CCNode*> children = retainedChildren();
  // The running test skips children that have already exited, so they do not get a second
  // onExit().
  for (CCNode* child : children)
    if (child->m_pParent == this && child->m_bRunning) child->onExit();
  releaseAll(children);
}

void CCNode::cleanup() {
  // Actions and timers go before the script event and the children's cleanup. The managers can
  // hold references to their targets, so a node left registered there could be kept alive after
  // its removal.
  stopAllActions();
  unscheduleAllSelectors();
  sendScriptNodeEvent(kCCNodeOnCleanup);
  std::vector<CCNode*> children = retainedChildren();
  for (CCNode* child : children) child->cleanup();
  releaseAll(children);
}

// ---- drawing ----

void CCNode::draw() {}

void CCNode::visit() {
  if (!m_bVisible) return;
  CCQuadBatch::VisitScope scope;
  // A node at its parent's origin, unscaled and unturned (a container, an
  // animation's display list) leaves the matrix as it is.
  const bool placed = !isAtParentOrigin();
  if (placed) {
    kmGLPushMatrix();
    transform();
  }
  if (m_pChildren && m_pChildren->count() > 0) {
    sortAllChildren();
    // The children as they are now, retained, on one stack that every visit
    // shares (indices, not pointers: the nested visits grow it).
    std::vector<CCNode*>& stack = s_visitStack;
    const size_t first = stack.size();
    // Retaining keeps a child alive even if a sibling's draw removes it from the tree. Children
    // added during the visit are not in this range and wait for the next one.
    for (CCObject* pObj : m_pChildren->data()) {
      pObj->retain();
      stack.push_back(static_cast<CCNode*>(pObj));
    }
    const size_t end = stack.size();
    for (size_t i = first; i < std::min(end, first + kPrefetchAhead); ++i) stack[i]->prefetchNodeForVisit();
    auto visitChild = [&stack, end](size_t i) {
      // For a range starting at 0, child 4 has its own bytes requested during visit 0, its list
      // during visit 1, the list's storage during visit 2 and its first children during visit 3,
      // just before its turn. The bounds tests keep the requests inside this node's range.
      if (i + kPrefetchAhead < end) stack[i + kPrefetchAhead]->prefetchNodeForVisit();
      if (i + 3 < end) stack[i + 3]->prefetchChildListForVisit();
      if (i + 2 < end) stack[i + 2]->prefetchChildrenForVisit();
      if (i + 1 < end) stack[i + 1]->prefetchFirstChildrenForVisit();
      stack[i]->visit();
    };
    size_t i = first;
    // The sorted list splits at z = 0: children with a negative z draw behind this node's own
    // content, the others in front of it. The second loop goes on from the same index.
    for (; i < end && stack[i]->m_nZOrder < 0; ++i) visitChild(i);
    draw();
    for (; i < end; ++i) visitChild(i);
    // References are dropped after the last visit, and the stack shrinks to where it began, so the
    // enclosing visit finds its own range as it left it.
    for (i = first; i < end; ++i) stack[i]->release();
    stack.resize(first);
  } else {
    draw();
  }
  if (placed) kmGLPopMatrix();
}

void CCNode::prefetchNodeForVisit() const {
  const char* bytes = reinterpret_cast<const char*>(this);
  // These are hints that do not fault, so it does not matter if a node is smaller than the range.
  for (size_t offset = 0; offset < kVisitedBytes; offset += kCacheLine) __builtin_prefetch(bytes + offset);
}

void CCNode::prefetchChildListForVisit() const {
  // Reads m_pChildren from the node itself, which should have arrived through
  // prefetchNodeForVisit() one visit earlier. Called sooner, this read would itself wait for
  // memory.
  if (m_pChildren) __builtin_prefetch(m_pChildren);
}

void CCNode::prefetchChildrenForVisit() const {
  if (m_pChildren && !m_pChildren->data().empty()) __builtin_prefetch(m_pChildren->data().data());
}

void CCNode::prefetchFirstChildrenForVisit() const {
  if (!m_pChildren) return;
  const std::vector<CCObject*>& children = m_pChildren->data();
  for (size_t i = 0; i < std::min(children.size(), kPrefetchAhead); ++i) {
    static_cast<const CCNode*>(children[i])->prefetchNodeForVisit();
  }
}

bool CCNode::isAtParentOrigin() {
  const CCAffineTransform t = nodeToParentTransform();
  // The comparisons are exact. A matrix that misses the identity by a rounding error takes the
  // push and multiply path, which costs time but not correctness. Vertex z is tested too, since
  // transform() puts it into the matrix.
  return t.a == 1.f && t.b == 0.f && t.c == 0.f && t.d == 1.f && t.tx == 0.f && t.ty == 0.f && m_fVertexZ == 0.f;
}

CCRect CCNode::boundingBox() {
  CCRect rect(0, 0, m_obContentSize.width, m_obContentSize.height);
  // The result is in the parent's space and upright: for a rotated node it is the box around the
  // turned corners, larger than the content itself. Children reaching beyond the content size are
  // not counted.
  return CCRectApplyAffineTransform(rect, nodeToParentTransform());
}

// ---- actions ----

void CCNode::setActionManager(CCActionManager* actionManager) {
  if (actionManager == m_pActionManager) return;
  // Runs while m_pActionManager is still the old manager. After the switch stopAllActions() would
  // ask the new one, and the old actions would keep running on this node.
  stopAllActions();
  CC_SAFE_RETAIN(actionManager);
  CC_SAFE_RELEASE(m_pActionManager);
  m_pActionManager = actionManager;
}

CCAction* CCNode::runAction(CCAction* action) {
  CCAssert(action, "runAction: the action is null");
  if (!action || !m_pActionManager) return action;
  // Until the node enters, the action is added paused, so it does not advance offscreen. The
  // action is returned even when there is no manager to run it.
  m_pActionManager->addAction(action, this, !m_bRunning);
  return action;
}

void CCNode::stopAllActions() {
  if (m_pActionManager) m_pActionManager->removeAllActionsFromTarget(this);
}

void CCNode::stopAction(CCAction* action) {
  if (m_pActionManager) m_pActionManager->removeAction(action);
}

void CCNode::stopActionByTag(int tag) {
  CCAssert(tag != kCCActionTagInvalid, "stopActionByTag: invalid tag");
  if (m_pActionManager) m_pActionManager->removeActionByTag((unsigned int)tag, this);
}

CCAction* CCNode::getActionByTag(int tag) {
  CCAssert(tag != kCCActionTagInvalid, "getActionByTag: invalid tag");
  return m_pActionManager ? m_pActionManager->getActionByTag((unsigned int)tag, this) : nullptr;
}

unsigned int CCNode::numberOfRunningActions() {
  return m_pActionManager ? m_pActionManager->numberOfRunningActionsInTarget(this) : 0;
}

// ---- scheduling ----

void CCNode::setScheduler(CCScheduler* scheduler) {
  if (scheduler == m_pScheduler) return;
  // As with the action manager, the timers are removed from the old scheduler before the pointer
  // changes.
  unscheduleAllSelectors();
  CC_SAFE_RETAIN(scheduler);
  CC_SAFE_RELEASE(m_pScheduler);
  m_pScheduler = scheduler;
}

bool CCNode::isScheduled(SEL_SCHEDULE selector) {
  return m_pScheduler && m_pScheduler->isScheduledForTarget(selector, this);
}

void CCNode::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void CCNode::scheduleUpdateWithPriority(int priority) {
  if (m_pScheduler) m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void CCNode::unscheduleUpdate() {
  if (m_pScheduler) m_pScheduler->unscheduleUpdateForTarget(this);
  if (m_nUpdateScriptHandler) {
    if (CCScriptEngineProtocol* pEngine = scriptEngine()) pEngine->removeScriptHandler(m_nUpdateScriptHandler);
    m_nUpdateScriptHandler = 0;
  }
}

void CCNode::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
  CCAssert(selector && interval >= 0, "schedule: needs a selector and an interval of 0 or more");
  if (!selector || !m_pScheduler) return;
  // A negative interval counts as 0, which means every frame. The repeat count is for runs after
  // the first, so scheduleOnce() passes 0.
  m_pScheduler->scheduleSelector(selector, this, interval < 0 ? 0 : interval, repeat, delay, !m_bRunning);
}

void CCNode::schedule(SEL_SCHEDULE selector, float interval) { schedule(selector, interval, kCCRepeatForever, 0.f); }

void CCNode::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.f, 0, delay); }

void CCNode::schedule(SEL_SCHEDULE selector) { schedule(selector, 0.f, kCCRepeatForever, 0.f); }

void CCNode::unschedule(SEL_SCHEDULE selector) {
  if (selector && m_pScheduler) m_pScheduler->unscheduleSelector(selector, this);
}

void CCNode::unscheduleAllSelectors() {
  if (m_pScheduler) m_pScheduler->unscheduleAllForTarget(this);
}

void CCNode::resumeSchedulerAndActions() {
  if (m_pScheduler) m_pScheduler->resumeTarget(this);
  if (m_pActionManager) m_pActionManager->resumeTarget(this);
}

void CCNode::pauseSchedulerAndActions() {
  if (m_pScheduler) m_pScheduler->pauseTarget(this);
  if (m_pActionManager) m_pActionManager->pauseTarget(this);
}

void CCNode::update(float fDelta) {
  if (!m_nUpdateScriptHandler) return;
  if (CCScriptEngineProtocol* pEngine = scriptEngine()) pEngine->executeSchedule(m_nUpdateScriptHandler, fDelta, this);
}

// ---- transforms ----

void CCNode::transform() {
  CCAffineTransform t = nodeToParentTransform();
  kmMat4 m;
  kmMat4Identity(&m);
  // Widens the 2D matrix to a column-major 4x4: a and b fill the first column, c and d the second,
  // and the offsets go into the fourth together with vertex z.
  m.mat[0] = t.a;
  m.mat[1] = t.b;
  m.mat[4] = t.c;
  m.mat[5] = t.d;
  m.mat[12] = t.tx;
  m.mat[13] = t.ty;
  m.mat[14] = m_fVertexZ;
  kmGLMultMatrix(&m);
}

void CCNode::transformAncestors() {
  if (!m_pParent) return;
  // Recursing first multiplies the matrices from the root down to the parent. This node's own
  // transform is left out, so a caller that needs it applies it afterwards.
  m_pParent->transformAncestors();
  m_pParent->transform();
}

void CCNode::updateTransform() {
  std::vector<CCNode*> children = retainedChildren();
  for (CCNode* child : children) child->updateTransform();
  releaseAll(children);
}

CCAffineTransform CCNode::nodeToParentTransform() {
  if (!m_bTransformDirty) return m_sTransform;
  // parent <- translate(position) * rotate * skew * scale * translate(-anchor)
  CCPoint anchor = m_obAnchorPointInPoints;
  float x = m_obPosition.x;
  float y = m_obPosition.y;
  // Adding the anchor back cancels the shift below for an unscaled, unturned node. At position
  // (10, 20) with an anchor of (50, 25) the offset is (60, 45), and the lower left corner lands on
  // (10, 20).
  if (m_bIgnoreAnchorPointForPosition) {
    x += anchor.x;
    y += anchor.y;
  }
  // Rotation is clockwise in degrees; x and y rotations turn the two axes.
  float radiansX = -CC_DEGREES_TO_RADIANS(m_fRotationX);
  float radiansY = -CC_DEGREES_TO_RADIANS(m_fRotationY);
  float cx = std::cos(radiansX), sx = std::sin(radiansX);
  float cy = std::cos(radiansY), sy = std::sin(radiansY);
  // Scale and rotation are multiplied out in one step. A rotation of 90 at scale 1 gives a = 0, b
  // = -1, c = 1, d = 0, up to rounding, so the point (1, 0) goes to (0, -1), a clockwise quarter
  // turn.
  CCAffineTransform t = CCAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);
  if (m_fSkewX != 0.f || m_fSkewY != 0.f) {
    CCAffineTransform skew = CCAffineTransformMake(1.f, std::tan(CC_DEGREES_TO_RADIANS(m_fSkewY)),
                                                   std::tan(CC_DEGREES_TO_RADIANS(m_fSkewX)), 1.f, 0.f, 0.f);
    // The first operand acts on points first, so they are skewed before the scale and rotation
    // held in t.
    t = CCAffineTransformConcat(skew, t);
  }
  if (!anchor.equals(CCPointZero)) t = CCAffineTransformTranslate(t, -anchor.x, -anchor.y);
  // As the second operand the extra matrix acts last, in the parent's space. The flag is read but
  // not lowered here, so later rebuilds include the matrix too.
  if (m_bAdditionalTransformDirty) t = CCAffineTransformConcat(t, m_sAdditionalTransform);
  m_sTransform = t;
  m_bTransformDirty = false;
  return m_sTransform;
}

CCAffineTransform CCNode::parentToNodeTransform() {
  // Needs a flag of its own: reading the forward matrix lowers m_bTransformDirty, and without
  // m_bInverseDirty a change already read that way would leave the old inverse in use.
  if (m_bInverseDirty || m_bTransformDirty) {
    m_sInverse = CCAffineTransformInvert(nodeToParentTransform());
    m_bInverseDirty = false;
  }
  return m_sInverse;
}

CCAffineTransform CCNode::nodeToWorldTransform() {
  CCAffineTransform t = nodeToParentTransform();
  // Goes from this node up to the root, each parent acting after what is below it. Only the steps
  // are cached, not the product, so a moved ancestor shows at the next call.
  for (CCNode* p = m_pParent; p; p = p->m_pParent) t = CCAffineTransformConcat(t, p->nodeToParentTransform());
  return t;
}

CCAffineTransform CCNode::worldToNodeTransform() { return CCAffineTransformInvert(nodeToWorldTransform()); }

void CCNode::setAdditionalTransform(const CCAffineTransform& additionalTransform) {
  m_sAdditionalTransform = additionalTransform;
  m_bAdditionalTransformDirty = true;
  markTransformDirty();
}

CCPoint CCNode::convertToNodeSpace(const CCPoint& worldPoint) {
  return CCPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

CCPoint CCNode::convertToWorldSpace(const CCPoint& nodePoint) {
  return CCPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

CCPoint CCNode::convertToNodeSpaceAR(const CCPoint& worldPoint) {
  // Measures from the anchor instead of the lower left corner: with an anchor at (50, 25), the
  // node-space point (60, 25) becomes (10, 0). convertToWorldSpaceAR() adds the anchor back before
  // converting.
  return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}

CCPoint CCNode::convertToWorldSpaceAR(const CCPoint& nodePoint) {
  return convertToWorldSpace(nodePoint + m_obAnchorPointInPoints);
}

CCPoint CCNode::convertTouchToNodeSpace(CCTouch* touch) {
  if (!touch) return CCPointZero;
  return convertToNodeSpace(touch->getLocation());
}

CCPoint CCNode::convertTouchToNodeSpaceAR(CCTouch* touch) {
  if (!touch) return CCPointZero;
  return convertToNodeSpaceAR(touch->getLocation());
}

// ---- CCNodeRGBA ----

CCNodeRGBA::CCNodeRGBA()
    : _displayedOpacity(255),
      _realOpacity(255),
      _displayedColor(ccWHITE),
      _realColor(ccWHITE),
      _cascadeColorEnabled(false),
      _cascadeOpacityEnabled(false) {}

bool CCNodeRGBA::init() {
  if (!CCNode::init()) return false;
  _displayedOpacity = _realOpacity = 255;
  _displayedColor = _realColor = ccWHITE;
  _cascadeOpacityEnabled = _cascadeColorEnabled = false;
  return true;
}

CCNodeRGBA* CCNodeRGBA::create() {
  CCNodeRGBA* pRet = new CCNodeRGBA();
  if (pRet->init()) {
    pRet->autorelease();
    return pRet;
  }
  delete pRet;
  return nullptr;
}

namespace {
// The parent's displayed value when it cascades, else the neutral value.
CCRGBAProtocol* cascadingParent(CCNode* parent) { return dynamic_cast<CCRGBAProtocol*>(parent); }
}  // namespace

void CCNodeRGBA::setOpacity(GLubyte opacity) {
  _displayedOpacity = _realOpacity = opacity;
  // The parent's value counts here if both this node and the parent cascade; otherwise 255 leaves
  // the node's own opacity as set.
  if (_cascadeOpacityEnabled) {
    GLubyte parentOpacity = 255;
    CCRGBAProtocol* pParent = cascadingParent(m_pParent);
    if (pParent && pParent->isCascadeOpacityEnabled()) parentOpacity = pParent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
  }
  raiseRedraw();
}

void CCNodeRGBA::updateDisplayedOpacity(GLubyte parentOpacity) {
  // Computed from the real opacity, not the last displayed one, so repeated updates do not darken
  // the node step by step. With 128 here and 128 from the parent, 64.25 is cut to 64.
  _displayedOpacity = (GLubyte)(_realOpacity * parentOpacity / 255.0);
  if (!_cascadeOpacityEnabled || !m_pChildren) return;
  CCObject* pObj = nullptr;
  CCARRAY_FOREACH(m_pChildren, pObj) {
    // Each child repeats this with the value just computed, so opacity multiplies down the tree. A
    // child without the protocol is skipped, and its subtree with it.
    if (CCRGBAProtocol* item = dynamic_cast<CCRGBAProtocol*>(pObj)) item->updateDisplayedOpacity(_displayedOpacity);
  }
}

void CCNodeRGBA::setColor(const ccColor3B& color) {
  _displayedColor = _realColor = color;
  if (_cascadeColorEnabled) {
    ccColor3B parentColor = ccWHITE;
    CCRGBAProtocol* pParent = cascadingParent(m_pParent);
    if (pParent && pParent->isCascadeColorEnabled()) parentColor = pParent->getDisplayedColor();
    updateDisplayedColor(parentColor);
  }
  raiseRedraw();
}

void CCNodeRGBA::updateDisplayedColor(const ccColor3B& parentColor) {
  // Each channel scales by itself, as opacity does: a red of 200 under a parent red of 128 gives
  // 100. White from the parent leaves the color unchanged.
  _displayedColor.r = (GLubyte)(_realColor.r * parentColor.r / 255.0);
  _displayedColor.g = (GLubyte)(_realColor.g * parentColor.g / 255.0);
  _displayedColor.b = (GLubyte)(_realColor.b * parentColor.b / 255.0);
  if (!_cascadeColorEnabled || !m_pChildren) return;
  CCObject* pObj = nullptr;
  CCARRAY_FOREACH(m_pChildren, pObj) {
    if (CCRGBAProtocol* item = dynamic_cast<CCRGBAProtocol*>(pObj)) item->updateDisplayedColor(_displayedColor);
  }
}

}  // namespace cocos2d
