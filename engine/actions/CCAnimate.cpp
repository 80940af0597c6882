/*
 * Turns a progress value into sprite frames. initWithAnimation() builds a table of start shares,
 * one per frame, and update() walks it with a cursor that moves forward within a loop and returns
 * to 0 when a new loop begins. startWithTarget() resets that cursor and the loop count, so it has
 * to run before the first update(). The animation is retained for the action's life, the original
 * frame from start until the next start or destruction.
 */
#include "CCAnimate.h"

#include <cmath>

#include "CCAnimation.h"
#include "CCSprite.h"
#include "CCSpriteFrame.h"

namespace cocos2d {

CCAnimate::CCAnimate() : m_nNextFrame(0), m_pOrigFrame(nullptr), m_uExecutedLoops(0), m_pAnimation(nullptr) {}

CCAnimate::~CCAnimate() {
  CC_SAFE_RELEASE(m_pAnimation);
  CC_SAFE_RELEASE(m_pOrigFrame);
}

CCAnimate* CCAnimate::create(CCAnimation* pAnimation) {
  if (!pAnimation) return nullptr;
  CCAnimate* animate = new CCAnimate();
  animate->initWithAnimation(pAnimation);
  animate->autorelease();
  return animate;
}

bool CCAnimate::initWithAnimation(CCAnimation* pAnimation) {
  if (!pAnimation) return false;
  const float singleDuration = pAnimation->getDuration();
  if (!CCActionInterval::initWithDuration(singleDuration * static_cast<float>(pAnimation->getLoops()))) return false;
  setAnimation(pAnimation);
  m_splitTimes.clear();
  CCArray* frames = pAnimation->getFrames();
  // Converts delay units into shares of one loop. With a duration of 2 s, 0.5 s per unit and
  // frames of 1, 2 and 1 units, perUnit is 0.25 and the frames start at 0, 0.25 and 0.75. A zero
  // duration puts every start at 0.
  const float perUnit = singleDuration > 0 ? pAnimation->getDelayPerUnit() / singleDuration : 0.f;
  float units = 0;
  for (unsigned int i = 0; frames && i < frames->count(); ++i) {
    m_splitTimes.push_back(units * perUnit);
    units += static_cast<CCAnimationFrame*>(frames->objectAtIndex(i))->getDelayUnits();
  }
  return true;
}

void CCAnimate::setAnimation(CCAnimation* animation) {
  // Retaining before releasing keeps the object alive when the same animation is set again.
  CC_SAFE_RETAIN(animation);
  CC_SAFE_RELEASE(m_pAnimation);
  m_pAnimation = animation;
}

void CCAnimate::startWithTarget(CCNode* pTarget) {
  CCActionInterval::startWithTarget(pTarget);
  CC_SAFE_RELEASE_NULL(m_pOrigFrame);
  if (CCSprite* sprite = dynamic_cast<CCSprite*>(pTarget)) {
    if (m_pAnimation->getRestoreOriginalFrame()) {
      m_pOrigFrame = sprite->displayFrame();
      CC_SAFE_RETAIN(m_pOrigFrame);
    }
  }
  m_nNextFrame = 0;
  m_uExecutedLoops = 0;
}

void CCAnimate::stop() {
  // Runs before the base class's stop, while the target is still needed to put the frame back.
  if (m_pOrigFrame && m_pAnimation->getRestoreOriginalFrame()) {
    if (CCSprite* sprite = dynamic_cast<CCSprite*>(getTarget())) sprite->setDisplayFrame(m_pOrigFrame);
  }
  CCActionInterval::stop();
}

void CCAnimate::update(float t) {
  // The time within the present loop; a new loop starts from its first frame.
  const unsigned int loops = m_pAnimation->getLoops();
  // With 3 loops, t = 0.5 becomes 1.5: loop 1 begins, the cursor returns to 0 and t ends as 0.5.
  // At t = 1 the block is skipped, because the remainder would be 0 and the last frames would not
  // show.
  if (t < 1.0f && loops > 0) {
    t *= static_cast<float>(loops);
    const unsigned int loopNumber = static_cast<unsigned int>(t);
    if (loopNumber > m_uExecutedLoops) {
      m_nNextFrame = 0;
      ++m_uExecutedLoops;
    }
    t = std::fmod(t, 1.0f);
  }
  CCSprite* sprite = dynamic_cast<CCSprite*>(getTarget());
  CCArray* frames = m_pAnimation->getFrames();
  const int count = static_cast<int>(m_splitTimes.size());
  // Several frames may fall due in one update; they are set in order and the latest one stays.
  for (int i = m_nNextFrame; i < count; ++i) {
    if (m_splitTimes[i] > t) break;
    CCAnimationFrame* frame = static_cast<CCAnimationFrame*>(frames->objectAtIndex(i));
    if (sprite && frame->getSpriteFrame()) sprite->setDisplayFrame(frame->getSpriteFrame());
    m_nNextFrame = i + 1;
  }
}

CCActionInterval* CCAnimate::reverse() {
  CCArray* frames = CCArray::create();
  CCArray* ours = m_pAnimation->getFrames();
  for (int i = static_cast<int>(ours ? ours->count() : 0) - 1; i >= 0; --i) {
    CCObject* frame = ours->objectAtIndex(i)->copy();
    // The array holds its own reference, so the one from copy() is given back.
    frames->addObject(frame);
    frame->release();
  }
  CCAnimation* reversed = CCAnimation::create(frames, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
  reversed->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
  return create(reversed);
}

CCObject* CCAnimate::copyWithZone(CCZone*) {
  CCAnimate* copy = new CCAnimate();
  CCAnimation* animation = static_cast<CCAnimation*>(m_pAnimation->copy());
  copy->initWithAnimation(animation);
  animation->release();
  return copy;
}

}  // namespace cocos2d
