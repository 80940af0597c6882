// Easing wrappers around an inner interval action.
#include "CCActionEase.h"

#include <cmath>

namespace cocos2d {

namespace {
// Changes the pace of an interval action without touching what it does. The wrapper's inherited
// step() keeps the clock and calls update(), which bends the time fraction and hands it to the
// inner action's update(); the inner step() is not used. Each wrapper retains its inner action,
// and copies and reversals build a new wrapper around a copied or reversed inner one.
template <class T>
T* autoreleased(T* p) {
  p->autorelease();
  return p;
}

CCActionInterval* copyInner(CCActionInterval* p) {
  // copy() hands over a reference, which autorelease balances; the new wrapper then holds its own
  // through initWithAction. If the copy is not an interval action, both wrappers share p.
  CCActionInterval* c = dynamic_cast<CCActionInterval*>(p->copy());
  return c ? autoreleased(c) : p;
}
}  // namespace

CCActionEase::~CCActionEase() { CC_SAFE_RELEASE(m_pInner); }

CCActionEase* CCActionEase::create(CCActionInterval* pAction) {
  if (!pAction) return nullptr;
  CCActionEase* pRet = new CCActionEase();
  pRet->initWithAction(pAction);
  return autoreleased(pRet);
}

bool CCActionEase::initWithAction(CCActionInterval* pAction) {
  CCActionInterval::initWithDuration(pAction->getDuration());
  // Retain comes before release so that passing the current inner action again cannot destroy it
  // in between.
  pAction->retain();
  CC_SAFE_RELEASE(m_pInner);
  m_pInner = pAction;
  return true;
}

void CCActionEase::startWithTarget(CCNode* pTarget) {
  CCActionInterval::startWithTarget(pTarget);
  // The inner action needs the target too, since it reads its starting values from the node here.
  m_pInner->startWithTarget(pTarget);
}

void CCActionEase::stop() {
  m_pInner->stop();
  CCActionInterval::stop();
}

void CCActionEase::update(float time) { m_pInner->update(time); }

CCActionInterval* CCActionEase::reverse() {
  CCActionInterval* pReverse = m_pInner->reverse();
  return pReverse ? create(pReverse) : nullptr;
}

CCObject* CCActionEase::copyWithZone(CCZone* pZone) {
  CCActionEase* pRet = new CCActionEase();
  pRet->initWithAction(copyInner(m_pInner));
  return pRet;
}

CCEaseRateAction* CCEaseRateAction::create(CCActionInterval* pAction, float fRate) {
  if (!pAction) return nullptr;
  CCEaseRateAction* pRet = new CCEaseRateAction();
  pRet->initWithAction(pAction, fRate);
  return autoreleased(pRet);
}

bool CCEaseRateAction::initWithAction(CCActionInterval* pAction, float fRate) {
  CCActionEase::initWithAction(pAction);
  m_fRate = fRate;
  return true;
}

CCActionInterval* CCEaseRateAction::reverse() {
  CCActionInterval* pReverse = m_pInner->reverse();
  return pReverse ? create(pReverse, 1.f / m_fRate) : nullptr;
}

CCObject* CCEaseRateAction::copyWithZone(CCZone* pZone) {
  CCEaseRateAction* pRet = new CCEaseRateAction();
  pRet->initWithAction(copyInner(m_pInner), m_fRate);
  return pRet;
}

CCEaseIn* CCEaseIn::create(CCActionInterval* pAction, float fRate) {
  if (!pAction) return nullptr;
  CCEaseIn* pRet = new CCEaseIn();
  pRet->initWithAction(pAction, fRate);
  return autoreleased(pRet);
}

// With rate 2, half the time gives 0.5^2 = 0.25 of the inner action: a slow start and a fast end.
void CCEaseIn::update(float time) { m_pInner->update(std::pow(time, m_fRate)); }

CCActionInterval* CCEaseIn::reverse() {
  CCActionInterval* pReverse = m_pInner->reverse();
  // The inverted rate turns the slow start into a fast one: rate 2 becomes 0.5.
  return pReverse ? create(pReverse, 1.f / m_fRate) : nullptr;
}

CCObject* CCEaseIn::copyWithZone(CCZone* pZone) {
  CCEaseIn* pRet = new CCEaseIn();
  pRet->initWithAction(copyInner(m_pInner), m_fRate);
  return pRet;
}

CCEaseOut* CCEaseOut::create(CCActionInterval* pAction, float fRate) {
  if (!pAction) return nullptr;
  CCEaseOut* pRet = new CCEaseOut();
  pRet->initWithAction(pAction, fRate);
  return autoreleased(pRet);
}

// With rate 2, half the time gives 0.5^0.5, about 0.71 of the inner action.
void CCEaseOut::update(float time) { m_pInner->update(std::pow(time, 1.f / m_fRate)); }

CCActionInterval* CCEaseOut::reverse() {
  CCActionInterval* pReverse = m_pInner->reverse();
  return pReverse ? create(pReverse, 1.f / m_fRate) : nullptr;
}

CCObject* CCEaseOut::copyWithZone(CCZone* pZone) {
  CCEaseOut* pRet = new CCEaseOut();
  pRet->initWithAction(copyInner(m_pInner), m_fRate);
  return pRet;
}

CCEaseInOut* CCEaseInOut::create(CCActionInterval* pAction, float fRate) {
  if (!pAction) return nullptr;
  CCEaseInOut* pRet = new CCEaseInOut();
  pRet->initWithAction(pAction, fRate);
  return autoreleased(pRet);
}

void CCEaseInOut::update(float time) {
  // Doubling maps each half of the run onto its own curve. With rate 2, 0.25 becomes 0.5 and
  // yields 0.125, while 0.75 becomes 1.5 and yields 1 - 0.5 * 0.25 = 0.875.
  time *= 2.f;
  if (time < 1.f)
    m_pInner->update(0.5f * std::pow(time, m_fRate));
  else
    m_pInner->update(1.f - 0.5f * std::pow(2.f - time, m_fRate));
}

CCActionInterval* CCEaseInOut::reverse() {
  CCActionInterval* pReverse = m_pInner->reverse();
  // The curve is symmetric about its middle, so the rate stays as it is instead of being inverted.
  return pReverse ? create(pReverse, m_fRate) : nullptr;
}

CCObject* CCEaseInOut::copyWithZone(CCZone* pZone) {
  CCEaseInOut* pRet = new CCEaseInOut();
  pRet->initWithAction(copyInner(m_pInner), m_fRate);
  return pRet;
}

}  // namespace cocos2d
