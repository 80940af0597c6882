// Interval actions. Compound actions (sequence, spawn, repeat) own their
// inner actions and drive them through startWithTarget/update/stop; a copy
// copies the inner actions too, so one action object never runs twice.
#include "CCActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>

#include "CCActionInstant.h"
#include "CCArray.h"
#include "CCNode.h"

namespace cocos2d {

namespace {
// Turns elapsed seconds into a fraction from 0 to 1 and applies it to a node's position, scale,
// rotation, opacity or colour. step() advances the clock and calls update(), which the concrete
// actions override. Compound actions pass a recomputed fraction to the inner update(), so the
// inner clock does not advance there; only CCRepeatForever calls the inner step(). Values that
// depend on the node are read in startWithTarget(), which has to come before the first update.
// Factories return autoreleased objects, while copyWithZone() returns one the caller owns.
template <class T>
T* autoreleased(T* p) {
  p->autorelease();
  return p;
}

// A copy of an inner action, or the action itself when it cannot copy.
template <class T>
T* copyOf(T* p) {
  if (!p) return nullptr;
  T* c = dynamic_cast<T*>(p->copy());
  if (c) return autoreleased(c);
  return p;
}

// Gives null for a node without colour support and for a null node, so the fades and tints need no
// separate check for a stopped action.
CCRGBAProtocol* colourOf(CCNode* pNode) { return dynamic_cast<CCRGBAProtocol*>(pNode); }

// The empty action that pads a one-action sequence.
class ExtraAction : public CCActionInstant {
 public:
  static ExtraAction* create() { return autoreleased(new ExtraAction()); }
  // Overridden so that copies, and the reversals made from copies, remain of this type.
  CCObject* copyWithZone(CCZone*) override { return new ExtraAction(); }
};

// A pair action of type Pair folding `actions` left to right: ((a b) c) ...;
// a single action is paired with one that does nothing.
template <class Pair>
Pair* chainPairs(const std::vector<CCFiniteTimeAction*>& actions) {
  // An empty list gives null. A null entry also gives null, because createWithTwoActions refuses
  // it and each later pair then refuses the null before it.
  if (actions.empty()) return nullptr;
  if (actions.size() == 1) return Pair::createWithTwoActions(actions[0], ExtraAction::create());
  CCFiniteTimeAction* pPrev = actions[0];
  // For durations 1, 2 and 3 this builds a pair of 3 seconds, then an outer pair of 6 whose first
  // member is that pair.
  for (size_t i = 1; i < actions.size(); ++i) pPrev = Pair::createWithTwoActions(pPrev, actions[i]);
  return static_cast<Pair*>(pPrev);
}

// The actions of a null-terminated argument list that starts with `first`.
std::vector<CCFiniteTimeAction*> actionsOfArguments(CCFiniteTimeAction* first, va_list args) {
  std::vector<CCFiniteTimeAction*> actions;
  // Reading stops at the first null pointer, so callers must end the list with one; a null first
  // argument gives an empty list.
  for (CCFiniteTimeAction* p = first; p; p = va_arg(args, CCFiniteTimeAction*)) actions.push_back(p);
  return actions;
}

// The finite-time actions of an array; other objects are passed over.
std::vector<CCFiniteTimeAction*> actionsOfArray(CCArray* arrayOfActions) {
  std::vector<CCFiniteTimeAction*> actions;
  CCObject* pObj = nullptr;
  CCARRAY_FOREACH(arrayOfActions, pObj) {
    if (CCFiniteTimeAction* p = dynamic_cast<CCFiniteTimeAction*>(pObj)) actions.push_back(p);
  }
  return actions;
}
}  // namespace

// ---- CCActionInterval ----

CCActionInterval* CCActionInterval::create(float d) {
  CCActionInterval* pRet = new CCActionInterval();
  pRet->initWithDuration(d);
  return autoreleased(pRet);
}

bool CCActionInterval::initWithDuration(float d) {
  // A zero duration would divide by zero in step().
  m_fDuration = d > FLT_EPSILON ? d : FLT_EPSILON;
  // Clock and first-tick flag are reset as well, so an object can be initialised again.
  m_elapsed = 0.f;
  m_bFirstTick = true;
  return true;
}

// Goes by the clock that step() advances. An interval action driven only through update() keeps
// its clock at zero and does not report done by this test.
bool CCActionInterval::isDone() { return m_elapsed >= m_fDuration; }

void CCActionInterval::step(float dt) {
  if (m_bFirstTick) {
    // The first step ignores dt, so the action begins exactly at fraction 0 however long the
    // previous frame took. With a duration of 2 and steps of 0.5, the fractions are 0, 0.25, 0.5
    // and so on.
    m_bFirstTick = false;
    m_elapsed = 0.f;
  } else {
    m_elapsed += dt;
  }
  // The clamp makes an overshooting last step land on exactly 1. The duration is guarded again
  // because setDuration() can store a zero after initialisation.
  update(std::max(0.f, std::min(1.f, m_elapsed / std::max(m_fDuration, FLT_EPSILON))));
}

void CCActionInterval::startWithTarget(CCNode* pTarget) {
  CCFiniteTimeAction::startWithTarget(pTarget);
  // Rewinding here lets the same object be run again, as the repeating actions do each round.
  m_elapsed = 0.f;
  m_bFirstTick = true;
}

// Null means no reversal; compound actions check for it and return null in turn.
CCActionInterval* CCActionInterval::reverse() { return nullptr; }

CCObject* CCActionInterval::copyWithZone(CCZone* pZone) {
  CCActionInterval* pRet = new CCActionInterval();
  pRet->initWithDuration(m_fDuration);
  return pRet;
}

// ---- CCSequence ----

CCSequence::~CCSequence() {
  CC_SAFE_RELEASE(m_pActions[0]);
  CC_SAFE_RELEASE(m_pActions[1]);
}

CCSequence* CCSequence::createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo) {
  if (!pActionOne || !pActionTwo) return nullptr;
  CCSequence* pRet = new CCSequence();
  pRet->initWithTwoActions(pActionOne, pActionTwo);
  return autoreleased(pRet);
}

CCSequence* CCSequence::createFromList(const std::vector<CCFiniteTimeAction*>& actions) {
  return chainPairs<CCSequence>(actions);
}

CCSequence* CCSequence::create(CCFiniteTimeAction* pAction1, ...) {
  va_list args;
  va_start(args, pAction1);
  const std::vector<CCFiniteTimeAction*> actions = actionsOfArguments(pAction1, args);
  va_end(args);
  return createFromList(actions);
}

CCSequence* CCSequence::create(CCArray* arrayOfActions) { return createFromList(actionsOfArray(arrayOfActions)); }

bool CCSequence::initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo) {
  CCActionInterval::initWithDuration(pActionOne->getDuration() + pActionTwo->getDuration());
  // Both new actions are retained before the old ones are released, so an action used in both
  // roles survives.
  pActionOne->retain();
  pActionTwo->retain();
  CC_SAFE_RELEASE(m_pActions[0]);
  CC_SAFE_RELEASE(m_pActions[1]);
  m_pActions[0] = pActionOne;
  m_pActions[1] = pActionTwo;
  return true;
}

void CCSequence::startWithTarget(CCNode* pTarget) {
  CCActionInterval::startWithTarget(pTarget);
  // Share of the total time taken by the first action: durations 1 and 3 give 0.25. The total is
  // never zero here after initialisation, because initWithDuration raises it to at least
  // FLT_EPSILON.
  m_split = m_pActions[0]->getDuration() / m_fDuration;
  // -1 means neither inner action has been started; update() starts each one when its turn comes,
  // so the second reads the node as the first left it.
  m_last = -1;
}

void CCSequence::stop() {
  // Only the action in progress needs stopping, as update() stops the other when it switches.
  if (m_last != -1) m_pActions[m_last]->stop();
  CCActionInterval::stop();
}

void CCSequence::update(float t) {
  int found;
  float newT;
  // With a split of 0.25, a fraction of 0.1 is 0.4 of the first action, and 0.5 is (0.5 - 0.25) /
  // 0.75, a third of the second.
  if (t < m_split) {
    found = 0;
    newT = m_split != 0.f ? t / m_split : 1.f;
  } else {
    found = 1;
    // A split of 1 means the second action takes no time; it gets 1 directly, which avoids
    // dividing by zero.
    newT = m_split == 1.f ? 1.f : (t - m_split) / (1.f - m_split);
  }
  // Kept in a local because an inner action may run a callback that stops this sequence and clears
  // m_pTarget before the second action is started.
  CCNode* pTarget = m_pTarget;
  if (found == 1) {
    if (m_last == -1) {
      // The first action was stepped over in one pass: run it whole.
      m_pActions[0]->startWithTarget(pTarget);
      // This is also the normal path for a first action of zero duration: its split is 0, so the
      // first update already selects the second.
      m_pActions[0]->update(1.f);
      m_pActions[0]->stop();
    } else if (m_last == 0) {
      // The last fraction the first action saw was probably below 1, so it is brought to its end
      // before the second starts.
      m_pActions[0]->update(1.f);
      m_pActions[0]->stop();
    }
  } else if (m_last == 1) {
    // Time has moved back across the split, so the second action is rewound to its beginning
    // before the first is started again.
    m_pActions[1]->update(0.f);
    m_pActions[1]->stop();
  }
  // An instant action is done by definition; without this return it would fire again on each later
  // step.
  if (found == m_last && m_pActions[found]->isDone()) return;
  // Starting happens only on a switch, since a new start would make the action read its starting
  // values afresh.
  if (found != m_last) m_pActions[found]->startWithTarget(pTarget);
  m_pActions[found]->update(newT);
  m_last = found;
}

CCActionInterval* CCSequence::reverse() {
  // The reversed second action runs first. If either part has no reversal, the whole sequence has
  // none.
  CCFiniteTimeAction* pTwo = m_pActions[1]->reverse();
  CCFiniteTimeAction* pOne = m_pActions[0]->reverse();
  if (!pOne || !pTwo) return nullptr;
  return createWithTwoActions(pTwo, pOne);
}

CCObject* CCSequence::copyWithZone(CCZone* pZone) {
  CCSequence* pRet = new CCSequence();
  pRet->initWithTwoActions(copyOf(m_pActions[0]), copyOf(m_pActions[1]));
  return pRet;
}

// ---- CCRepeat ----

CCRepeat::~CCRepeat() { CC_SAFE_RELEASE(m_pInnerAction); }

CCRepeat* CCRepeat::create(CCFiniteTimeAction* pAction, unsigned int times) {
  if (!pAction) return nullptr;
  CCRepeat* pRet = new CCRepeat();
  pRet->initWithAction(pAction, times);
  return autoreleased(pRet);
}

bool CCRepeat::initWithAction(CCFiniteTimeAction* pAction, unsigned int times) {
  // An instant inner action gives a product of 0, which initWithDuration raises to a tiny positive
  // duration.
  CCActionInterval::initWithDuration(pAction->getDuration() * times);
  m_uTimes = times;
  pAction->retain();
  CC_SAFE_RELEASE(m_pInnerAction);
  m_pInnerAction = pAction;
  m_bActionInstant = dynamic_cast<CCActionInstant*>(pAction) != nullptr;
  m_uTotal = 0;
  return true;
}

void CCRepeat::startWithTarget(CCNode* pTarget) {
  m_uTotal = 0;
  CCActionInterval::startWithTarget(pTarget);
  // With zero repetitions the inner action is never started, which matches stop(), where it is not
  // stopped either.
  if (m_uTimes > 0) m_pInnerAction->startWithTarget(pTarget);
}

void CCRepeat::stop() {
  // After the last round update() has already stopped the inner action, so it is not stopped
  // twice.
  if (m_uTotal < m_uTimes) m_pInnerAction->stop();
  CCActionInterval::stop();
}

void CCRepeat::update(float t) {
  // Number of rounds that should be finished by now: 3 repetitions at 0.5 give 1.5, cut to 1. At
  // the end the full count is taken directly, so rounding cannot lose the last round.
  unsigned int completed = t >= 1.f ? m_uTimes : (unsigned int)(t * m_uTimes);
  CCNode* pTarget = m_pTarget;
  // The loop catches up when a long frame spans several rounds, so each one is completed and none
  // is skipped.
  while (m_uTotal < completed) {
    m_pInnerAction->update(1.f);
    m_pInnerAction->stop();
    ++m_uTotal;
    // The next round is started only if there is one, which leaves the inner action stopped after
    // the last.
    if (m_uTotal < m_uTimes) m_pInnerAction->startWithTarget(pTarget);
  }
  // The rest after the finished rounds is the fraction of the current one: 3 * 0.5 - 1 = 0.5.
  // Instant actions are left out because any update fires them, and the loop has already done so
  // once per round.
  if (m_uTotal < m_uTimes && !m_bActionInstant) m_pInnerAction->update(t * m_uTimes - (float)m_uTotal);
}

// Counts rounds instead of using the clock, so the action ends only after the last round has run;
// zero repetitions are done at once.
bool CCRepeat::isDone() { return m_uTotal == m_uTimes; }

CCActionInterval* CCRepeat::reverse() {
  CCFiniteTimeAction* pReverse = m_pInnerAction->reverse();
  return pReverse ? create(pReverse, m_uTimes) : nullptr;
}

CCObject* CCRepeat::copyWithZone(CCZone* pZone) {
  CCRepeat* pRet = new CCRepeat();
  pRet->initWithAction(copyOf(m_pInnerAction), m_uTimes);
  return pRet;
}

// ---- CCRepeatForever ----

CCRepeatForever::~CCRepeatForever() { CC_SAFE_RELEASE(m_pInnerAction); }

CCRepeatForever* CCRepeatForever::create(CCActionInterval* pAction) {
  if (!pAction) return nullptr;
  CCRepeatForever* pRet = new CCRepeatForever();
  pRet->initWithAction(pAction);
  return autoreleased(pRet);
}

bool CCRepeatForever::initWithAction(CCActionInterval* pAction) {
  pAction->retain();
  // The new action was retained first, so setting the same one again is harmless to it.
  CC_SAFE_RELEASE(m_pInnerAction);
  m_pInnerAction = pAction;
  return true;
}

void CCRepeatForever::startWithTarget(CCNode* pTarget) {
  CCActionInterval::startWithTarget(pTarget);
  m_pInnerAction->startWithTarget(pTarget);
}

void CCRepeatForever::step(float dt) {
  // Uses the inner action's own clock, unlike the other compound actions, because an endless run
  // has no total fraction to divide up.
  m_pInnerAction->step(dt);
  // The target is tested because the inner step may run a callback that stops this action and
  // clears it.
  if (m_pInnerAction->isDone() && m_pTarget) {
    // Carry the overshoot into the next round so the rhythm does not drift.
    float diff = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
    m_pInnerAction->startWithTarget(m_pTarget);
    // The first step after a start ignores its dt, so this one uses up that tick. For a duration
    // of 1 and an elapsed time of 1.02, the next step then puts the new round at 0.02.
    m_pInnerAction->step(0.f);
    m_pInnerAction->step(diff);
  }
}

CCActionInterval* CCRepeatForever::reverse() {
  CCActionInterval* pReverse = m_pInnerAction->reverse();
  return pReverse ? create(pReverse) : nullptr;
}

CCObject* CCRepeatForever::copyWithZone(CCZone* pZone) {
  CCRepeatForever* pRet = new CCRepeatForever();
  pRet->initWithAction(copyOf(m_pInnerAction));
  return pRet;
}

// ---- CCSpawn ----

CCSpawn::~CCSpawn() {
  CC_SAFE_RELEASE(m_pOne);
  CC_SAFE_RELEASE(m_pTwo);
}

CCSpawn* CCSpawn::createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2) {
  if (!pAction1 || !pAction2) return nullptr;
  CCSpawn* pRet = new CCSpawn();
  pRet->initWithTwoActions(pAction1, pAction2);
  return autoreleased(pRet);
}

CCSpawn* CCSpawn::createFromList(const std::vector<CCFiniteTimeAction*>& actions) {
  return chainPairs<CCSpawn>(actions);
}

CCSpawn* CCSpawn::create(CCFiniteTimeAction* pAction1, ...) {
  va_list args;
  va_start(args, pAction1);
  const std::vector<CCFiniteTimeAction*> actions = actionsOfArguments(pAction1, args);
  va_end(args);
  return createFromList(actions);
}

CCSpawn* CCSpawn::create(CCArray* arrayOfActions) { return createFromList(actionsOfArray(arrayOfActions)); }

bool CCSpawn::initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2) {
  float d1 = pAction1->getDuration();
  float d2 = pAction2->getDuration();
  CCActionInterval::initWithDuration(std::max(d1, d2));
  CCFiniteTimeAction* pOne = pAction1;
  CCFiniteTimeAction* pTwo = pAction2;
  // The shorter action is followed by a delay, so both sides last equally long and can share one
  // fraction. Durations of 1 and 3 turn the first into 1 plus a delay of 2.
  if (d1 > d2)
    pTwo = CCSequence::createWithTwoActions(pAction2, CCDelayTime::create(d1 - d2));
  else if (d1 < d2)
    pOne = CCSequence::createWithTwoActions(pAction1, CCDelayTime::create(d2 - d1));
  // What is retained is the padded sequence, which in turn retains the caller's action.
  pOne->retain();
  pTwo->retain();
  CC_SAFE_RELEASE(m_pOne);
  CC_SAFE_RELEASE(m_pTwo);
  m_pOne = pOne;
  m_pTwo = pTwo;
  return true;
}

void CCSpawn::startWithTarget(CCNode* pTarget) {
  CCActionInterval::startWithTarget(pTarget);
  m_pOne->startWithTarget(pTarget);
  m_pTwo->startWithTarget(pTarget);
}

void CCSpawn::stop() {
  m_pOne->stop();
  m_pTwo->stop();
  CCActionInterval::stop();
}

void CCSpawn::update(float t) {
  // Both sides get the same fraction, the first one first, so it is the second that wins when both
  // write the same property.
  m_pOne->update(t);
  m_pTwo->update(t);
}

CCActionInterval* CCSpawn::reverse() {
  // The stored sides include the padding, so a 1 second action followed by a 2 second delay
  // becomes the delay followed by the reversed action, which mirrors the timing.
  CCFiniteTimeAction* pOne = m_pOne->reverse();
  CCFiniteTimeAction* pTwo = m_pTwo->reverse();
  if (!pOne || !pTwo) return nullptr;
  return createWithTwoActions(pOne, pTwo);
}

CCObject* CCSpawn::copyWithZone(CCZone* pZone) {
  CCSpawn* pRet = new CCSpawn();
  pRet->initWithTwoActions(copyOf(m_pOne), copyOf(m_pTwo));
  return pRet;
}

// ---- CCDelayTime ----

CCDelayTime* CCDelayTime::create(float d) {
  CCDelayTime* pRet = new CCDelayTime();
  pRet->initWithDuration(d);
  return autoreleased(pRet);
}

// Waiting is its own reversal; returning a delay instead of null lets sequences and spawns that
// contain one be reversed.
CCActionInterval* CCDelayTime::reverse() { return create(m_fDuration); }

CCObject* CCDelayTime::copyWithZone(CCZone* pZone) {
  CCDelayTime* pRet = new CCDelayTime();
  pRet->initWithDuration(m_fDuration);
  return pRet;
}

// ---- CCMoveBy / CCMoveTo ----

CCMoveBy* CCMoveBy::create(float duration, const CCPoint& deltaPosition) {
  CCMoveBy* pRet = new CCMoveBy();
  pRet->initWithDuration(duration, deltaPosition);
  return autoreleased(pRet);
}

bool CCMoveBy::initWithDuration(float duration, const CCPoint& deltaPosition) {
  CCActionInterval::initWithDuration(duration);
  m_positionDelta = deltaPosition;
  return true;
}

void CCMoveBy::startWithTarget(CCNode* pTarget) {
  CCActionInterval::startWithTarget(pTarget);
  // Equal at the start, so the first update finds no outside movement to add.
  m_previousPosition = m_startPosition = pTarget->getPosition();
}

void CCMoveBy::update(float t) {
  if (!m_pTarget) return;
  // Keep moves that others made since the last step.
  m_startPosition = m_startPosition + (m_pTarget->getPosition() - m_previousPosition);
  // From 100 with a delta of 50, fraction 0.5 sets 125. If another action then adds 10, the start
  // becomes 110 and fraction 0.6 gives 110 + 30 = 140, so two moves on one node add up.
  CCPoint newPos = m_startPosition + m_positionDelta * t;
  m_pTarget->setPosition(newPos);
  m_previousPosition = newPos;
}

CCActionInterval* CCMoveBy::reverse() { return create(m_fDuration, -m_positionDelta); }

CCObject* CCMoveBy::copyWithZone(CCZone* pZone) {
  CCMoveBy* pRet = new CCMoveBy();
  pRet->initWithDuration(m_fDuration, m_positionDelta);
  return pRet;
}

CCMoveTo* CCMoveTo::create(float duration, const CCPoint& position) {
  CCMoveTo* pRet = new CCMoveTo();
  pRet->initWithDuration(duration, position);
  return autoreleased(pRet);
}

bool CCMoveTo::initWithDuration(float duration, const CCPoint& position) {
  CCActionInterval::initWithDuration(duration);
  m_endPosition = position;
  return true;
}

void CCMoveTo::startWithTarget(CCNode* pTarget) {
  CCMoveBy::startWithTarget(pTarget);
  // The distance is known only now: a node at 30 with a goal of 100 gets a delta of 70, and
  // CCMoveBy::update does the rest. Computing it at each start lets the action be reused from
  // another position.
  m_positionDelta = m_endPosition - pTarget->getPosition();
}

CCObject* CCMoveTo::copyWithZone(CCZone* pZone) {
  CCMoveTo* pRet = new CCMoveTo();
  // The goal is copied, not the delta, which belongs to one particular start.
  pRet->initWithDuration(m_fDuration, m_endPosition);
  return pRet;
}

// ---- CCScaleTo / CCScaleBy ----

CCScaleTo* CCScaleTo::create(float duration, float s) { return create(duration, s, s); }

CCScaleTo* CCScaleTo::create(float duration, float sx, float sy) {
  CCScaleTo* pRet = new CCScaleTo();
  pRet->initWithDuration(duration, sx, sy);
  return autoreleased(pRet);
}

bool CCScaleTo::initWithDuration(float duration, float sx, float sy) {
  CCActionInterval::initWithDuration(duration);
  m_fEndScaleX = sx;
  m_fEndScaleY = sy;
  return true;
}

void CCScaleTo::startWithTarget(CCNode* pTarget) {
  CCActionInterval::startWithTarget(pTarget);
  m_fStartScaleX = pTarget->getScaleX();
  m_fStartScaleY = pTarget->getScaleY();
  // Taken from the node's scale at the start, so the same action works from any scale.
  m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
  m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void CCScaleTo::update(float t) {
  if (!m_pTarget) return;
  // Written from the stored start and not from the current scale, so changes made by others during
  // the run are overwritten.
  m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * t);
  m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * t);
}

CCObject* CCScaleTo::copyWithZone(CCZone* pZone) {
  CCScaleTo* pRet = new CCScaleTo();
  pRet->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
  return pRet;
}

CCScaleBy* CCScaleBy::create(float duration, float s) { return create(duration, s, s); }

CCScaleBy* CCScaleBy::create(float duration, float sx, float sy) {
  CCScaleBy* pRet = new CCScaleBy();
  pRet->initWithDuration(duration, sx, sy);
  return autoreleased(pRet);
}

void CCScaleBy::startWithTarget(CCNode* pTarget) {
  CCScaleTo::startWithTarget(pTarget);
  // Replaces the delta of the parent class, since the end values are factors here: scale 2 with
  // factor 3 gives a delta of 4 and ends at 6.
  m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
  m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

CCActionInterval* CCScaleBy::reverse() {
  // A factor of zero cannot be undone by multiplying, and its inverse would divide by zero.
  if (m_fEndScaleX == 0.f || m_fEndScaleY == 0.f) return nullptr;
  return create(m_fDuration, 1.f / m_fEndScaleX, 1.f / m_fEndScaleY);
}

CCObject* CCScaleBy::copyWithZone(CCZone* pZone) {
  CCScaleBy* pRet = new CCScaleBy();
  pRet->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
  return pRet;
}

// ---- CCRotateTo / CCRotateBy ----

CCRotateTo* CCRotateTo::create(float fDuration, float fDeltaAngle) { return create(fDuration, fDeltaAngle, fDeltaAngle); }

CCRotateTo* CCRotateTo::create(float fDuration, float fDeltaAngleX, float fDeltaAngleY) {
  CCRotateTo* pRet = new CCRotateTo();
  pRet->initWithDuration(fDuration, fDeltaAngleX, fDeltaAngleY);
  return autoreleased(pRet);
}

bool CCRotateTo::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY) {
  CCActionInterval::initWithDuration(fDuration);
  m_fDstAngleX = fDeltaAngleX;
  m_fDstAngleY = fDeltaAngleY;
  return true;
}

namespace {
// Start angle folded into (-360, 360) and the shorter turn to the goal.
void shortestTurn(float current, float goal, float* start, float* diff) {
  *start = std::fmod(current, 360.f);
  *diff = goal - *start;
  // Turning more than half a circle is replaced by turning the other way: from 350 to 10 the
  // difference is -340, which becomes 20, and the node ends at 370, the same direction as 10. One
  // correction suffices while the goal lies within -180 to 180.
  if (*diff > 180.f) *diff -= 360.f;
  if (*diff < -180.f) *diff += 360.f;
}
}  // namespace

void CCRotateTo::startWithTarget(CCNode* pTarget) {
  CCActionInterval::startWithTarget(pTarget);
  // Each axis picks its direction separately, so X and Y may turn opposite ways.
  shortestTurn(pTarget->getRotationX(), m_fDstAngleX, &m_fStartAngleX, &m_fDiffAngleX);
  shortestTurn(pTarget->getRotationY(), m_fDstAngleY, &m_fStartAngleY, &m_fDiffAngleY);
}

void CCRotateTo::update(float t) {
  if (!m_pTarget) return;
  m_pTarget->setRotationX(m_fStartAngleX + m_fDiffAngleX * t);
  m_pTarget->setRotationY(m_fStartAngleY + m_fDiffAngleY * t);
}

CCObject* CCRotateTo::copyWithZone(CCZone* pZone) {
  CCRotateTo* pRet = new CCRotateTo();
  pRet->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY);
  return pRet;
}

CCRotateBy* CCRotateBy::create(float fDuration, float fDeltaAngle) { return create(fDuration, fDeltaAngle, fDeltaAngle); }

CCRotateBy* CCRotateBy::create(float fDuration, float fDeltaAngleX, float fDeltaAngleY) {
  CCRotateBy* pRet = new CCRotateBy();
  pRet->initWithDuration(fDuration, fDeltaAngleX, fDeltaAngleY);
  return autoreleased(pRet);
}

bool CCRotateBy::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY) {
  CCActionInterval::initWithDuration(fDuration);
  m_fAngleX = fDeltaAngleX;
  m_fAngleY = fDeltaAngleY;
  return true;
}

void CCRotateBy::startWithTarget(CCNode* pTarget) {
  CCActionInterval::startWithTarget(pTarget);
  // The angle is not folded, so a delta of 720 makes two full turns, where CCRotateTo would take
  // the shortest way.
  m_fStartAngleX = pTarget->getRotationX();
  m_fStartAngleY = pTarget->getRotationY();
}

void CCRotateBy::update(float t) {
  if (!m_pTarget) return;
  m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * t);
  m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * t);
}

CCActionInterval* CCRotateBy::reverse() { return create(m_fDuration, -m_fAngleX, -m_fAngleY); }

CCObject* CCRotateBy::copyWithZone(CCZone* pZone) {
  CCRotateBy* pRet = new CCRotateBy();
  pRet->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
  return pRet;
}

// ---- fades ----

CCFadeIn* CCFadeIn::create(float d) {
  CCFadeIn* pRet = new CCFadeIn();
  pRet->initWithDuration(d);
  return autoreleased(pRet);
}

void CCFadeIn::update(float t) {
  // Opacity begins at 0 whatever the node had before. The cast cuts off the fraction: 0.5 gives
  // 127.
  if (CCRGBAProtocol* pRGBA = colourOf(m_pTarget)) pRGBA->setOpacity((GLubyte)(255 * t));
}

CCActionInterval* CCFadeIn::reverse() { return CCFadeOut::create(m_fDuration); }

CCObject* CCFadeIn::copyWithZone(CCZone* pZone) {
  CCFadeIn* pRet = new CCFadeIn();
  pRet->initWithDuration(m_fDuration);
  return pRet;
}

CCFadeOut* CCFadeOut::create(float d) {
  CCFadeOut* pRet = new CCFadeOut();
  pRet->initWithDuration(d);
  return autoreleased(pRet);
}

void CCFadeOut::update(float t) {
  // Begins at full opacity, also on a node that was already partly transparent; 0.25 gives 191.
  if (CCRGBAProtocol* pRGBA = colourOf(m_pTarget)) pRGBA->setOpacity((GLubyte)(255 * (1 - t)));
}

CCActionInterval* CCFadeOut::reverse() { return CCFadeIn::create(m_fDuration); }

CCObject* CCFadeOut::copyWithZone(CCZone* pZone) {
  CCFadeOut* pRet = new CCFadeOut();
  pRet->initWithDuration(m_fDuration);
  return pRet;
}

CCFadeTo* CCFadeTo::create(float duration, GLubyte opacity) {
  CCFadeTo* pRet = new CCFadeTo();
  pRet->initWithDuration(duration, opacity);
  return autoreleased(pRet);
}

bool CCFadeTo::initWithDuration(float duration, GLubyte opacity) {
  CCActionInterval::initWithDuration(duration);
  m_toOpacity = opacity;
  return true;
}

void CCFadeTo::startWithTarget(CCNode* pTarget) {
  CCActionInterval::startWithTarget(pTarget);
  // Read at each start, so unlike the two fades above this one continues from the node's current
  // opacity.
  if (CCRGBAProtocol* pRGBA = colourOf(pTarget)) m_fromOpacity = pRGBA->getOpacity();
}

void CCFadeTo::update(float t) {
  // The bytes are widened to int before subtracting, so fading down works too: from 200 to 100 at
  // 0.5 gives 200 - 50 = 150.
  if (CCRGBAProtocol* pRGBA = colourOf(m_pTarget))
    pRGBA->setOpacity((GLubyte)(m_fromOpacity + (m_toOpacity - m_fromOpacity) * t));
}

CCObject* CCFadeTo::copyWithZone(CCZone* pZone) {
  CCFadeTo* pRet = new CCFadeTo();
  pRet->initWithDuration(m_fDuration, m_toOpacity);
  return pRet;
}

// ---- tints ----

CCTintTo* CCTintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue) {
  CCTintTo* pRet = new CCTintTo();
  pRet->initWithDuration(duration, red, green, blue);
  return autoreleased(pRet);
}

bool CCTintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue) {
  CCActionInterval::initWithDuration(duration);
  m_to = ccc3(red, green, blue);
  return true;
}

void CCTintTo::startWithTarget(CCNode* pTarget) {
  CCActionInterval::startWithTarget(pTarget);
  if (CCRGBAProtocol* pRGBA = colourOf(pTarget)) m_from = pRGBA->getColor();
}

void CCTintTo::update(float t) {
  // Each channel moves on its own in a straight line from the stored start, and is cut to a whole
  // value.
  if (CCRGBAProtocol* pRGBA = colourOf(m_pTarget))
    pRGBA->setColor(ccc3((GLubyte)(m_from.r + (m_to.r - m_from.r) * t), (GLubyte)(m_from.g + (m_to.g - m_from.g) * t),
                         (GLubyte)(m_from.b + (m_to.b - m_from.b) * t)));
}

CCObject* CCTintTo::copyWithZone(CCZone* pZone) {
  CCTintTo* pRet = new CCTintTo();
  pRet->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b);
  return pRet;
}

CCTintBy* CCTintBy::create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue) {
  CCTintBy* pRet = new CCTintBy();
  pRet->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue);
  return autoreleased(pRet);
}

bool CCTintBy::initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue) {
  CCActionInterval::initWithDuration(duration);
  m_deltaR = deltaRed;
  m_deltaG = deltaGreen;
  m_deltaB = deltaBlue;
  return true;
}

void CCTintBy::startWithTarget(CCNode* pTarget) {
  CCActionInterval::startWithTarget(pTarget);
  if (CCRGBAProtocol* pRGBA = colourOf(pTarget)) {
    // Only the starting colour is stored; the deltas stay untouched, so each new start shifts from
    // the colour found then.
    ccColor3B color = pRGBA->getColor();
    m_fromR = color.r;
    m_fromG = color.g;
    m_fromB = color.b;
  }
}

namespace {
// Colour channels stay within 0..255 even when the delta overshoots.
GLubyte channel(float value) { return (GLubyte)std::max(0.f, std::min(255.f, value)); }
}  // namespace

void CCTintBy::update(float t) {
  // A red of 200 with a delta of 100 would reach 300 and is held at 255; without the limit, the
  // conversion to a byte could not represent it.
  if (CCRGBAProtocol* pRGBA = colourOf(m_pTarget))
    pRGBA->setColor(ccc3(channel(m_fromR + m_deltaR * t), channel(m_fromG + m_deltaG * t), channel(m_fromB + m_deltaB * t)));
}

CCActionInterval* CCTintBy::reverse() {
  // Negating a GLshort yields an int, hence the casts back.
  return create(m_fDuration, (GLshort)-m_deltaR, (GLshort)-m_deltaG, (GLshort)-m_deltaB);
}

CCObject* CCTintBy::copyWithZone(CCZone* pZone) {
  CCTintBy* pRet = new CCTintBy();
  pRet->initWithDuration(m_fDuration, m_deltaR, m_deltaG, m_deltaB);
  return pRet;
}

// ---- Bezier ----

float ccBezierAt(float a, float b, float c, float d, float t) {
  // The four weights add up to 1, so t = 0 gives a and t = 1 gives d. For 0, 0, 100, 100 at 0.5
  // the result is 37.5 + 12.5 = 50.
  float u = 1.f - t;
  return u * u * u * a + 3.f * t * u * u * b + 3.f * t * t * u * c + t * t * t * d;
}

CCBezierBy* CCBezierBy::create(float t, const ccBezierConfig& c) {
  CCBezierBy* pRet = new CCBezierBy();
  pRet->initWithDuration(t, c);
  return autoreleased(pRet);
}

bool CCBezierBy::initWithDuration(float t, const ccBezierConfig& c) {
  CCActionInterval::initWithDuration(t);
  m_sConfig = c;
  return true;
}

void CCBezierBy::startWithTarget(CCNode* pTarget) {
  CCActionInterval::startWithTarget(pTarget);
  m_previousPosition = m_startPosition = pTarget->getPosition();
}

void CCBezierBy::update(float t) {
  if (!m_pTarget) return;
  // The curve is relative to the node's starting position, which is why its first point is 0.
  float x = ccBezierAt(0.f, m_sConfig.controlPoint_1.x, m_sConfig.controlPoint_2.x, m_sConfig.endPosition.x, t);
  float y = ccBezierAt(0.f, m_sConfig.controlPoint_1.y, m_sConfig.controlPoint_2.y, m_sConfig.endPosition.y, t);
  // Movement made by others since the last step shifts the whole curve, as in CCMoveBy.
  m_startPosition = m_startPosition + (m_pTarget->getPosition() - m_previousPosition);
  CCPoint newPos = m_startPosition + CCPoint(x, y);
  m_pTarget->setPosition(newPos);
  m_previousPosition = newPos;
}

CCActionInterval* CCBezierBy::reverse() {
  ccBezierConfig r;
  r.endPosition = -m_sConfig.endPosition;
  // Walking back means swapping the control points and measuring them from the old end. With an
  // end of 100 and controls at 20 and 80, the new end is -100 and the controls are -20 and -80.
  r.controlPoint_1 = m_sConfig.controlPoint_2 - m_sConfig.endPosition;
  r.controlPoint_2 = m_sConfig.controlPoint_1 - m_sConfig.endPosition;
  return create(m_fDuration, r);
}

CCObject* CCBezierBy::copyWithZone(CCZone* pZone) {
  CCBezierBy* pRet = new CCBezierBy();
  pRet->initWithDuration(m_fDuration, m_sConfig);
  return pRet;
}

CCBezierTo* CCBezierTo::create(float t, const ccBezierConfig& c) {
  CCBezierTo* pRet = new CCBezierTo();
  pRet->initWithDuration(t, c);
  return autoreleased(pRet);
}

bool CCBezierTo::initWithDuration(float t, const ccBezierConfig& c) {
  CCActionInterval::initWithDuration(t);
  m_sToConfig = c;
  return true;
}

void CCBezierTo::startWithTarget(CCNode* pTarget) {
  CCBezierBy::startWithTarget(pTarget);
  // The configured points are absolute, while CCBezierBy::update expects offsets. They are
  // converted at each start into m_sConfig, and m_sToConfig stays unchanged for the next run. The
  // parent's start must come first, because it sets m_startPosition.
  m_sConfig.controlPoint_1 = m_sToConfig.controlPoint_1 - m_startPosition;
  m_sConfig.controlPoint_2 = m_sToConfig.controlPoint_2 - m_startPosition;
  m_sConfig.endPosition = m_sToConfig.endPosition - m_startPosition;
}

CCObject* CCBezierTo::copyWithZone(CCZone* pZone) {
  CCBezierTo* pRet = new CCBezierTo();
  // The absolute points are passed on, since the offsets in m_sConfig hold only for the start they
  // were computed from.
  pRet->initWithDuration(m_fDuration, m_sToConfig);
  return pRet;
}

}  // namespace cocos2d
