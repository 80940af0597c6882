/*
 * Builds and copies animations, keeping the running total of delay units in step with the frame
 * list. Plain sprite frames are wrapped into animation frames of one unit each, while ready-made
 * animation frames keep their own units. Replacing the list goes through setFrames(), which
 * recounts the total, and appending through addSpriteFrame(), which adds to it. Objects are
 * reference counted: setters retain what they are given, the static creators return autoreleased
 * objects, and copies belong to the caller.
 */
#include "CCAnimation.h"

#include "CCSpriteFrame.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"

namespace cocos2d {

// ---- CCAnimationFrame ----

CCAnimationFrame::CCAnimationFrame() : m_pSpriteFrame(nullptr), m_fDelayUnits(0), m_pUserInfo(nullptr) {}

CCAnimationFrame::~CCAnimationFrame() {
  CC_SAFE_RELEASE(m_pSpriteFrame);
  CC_SAFE_RELEASE(m_pUserInfo);
}

bool CCAnimationFrame::initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo) {
  setSpriteFrame(spriteFrame);
  setUserInfo(userInfo);
  m_fDelayUnits = delayUnits;
  return true;
}

void CCAnimationFrame::setSpriteFrame(CCSpriteFrame* frame) {
  // The new frame is retained before the old one is released, so setting the frame already held
  // cannot destroy it. setUserInfo and setFrames keep the same order.
  CC_SAFE_RETAIN(frame);
  CC_SAFE_RELEASE(m_pSpriteFrame);
  m_pSpriteFrame = frame;
}

void CCAnimationFrame::setUserInfo(CCDictionary* userInfo) {
  CC_SAFE_RETAIN(userInfo);
  CC_SAFE_RELEASE(m_pUserInfo);
  m_pUserInfo = userInfo;
}

// The copy shares the sprite frame but gets a dictionary of its own, so adding or removing user
// info entries in one does not show in the other.
CCObject* CCAnimationFrame::copyWithZone(CCZone*) {
  CCAnimationFrame* copy = new CCAnimationFrame();
  CCDictionary* info = m_pUserInfo ? CCDictionary::createWithDictionary(m_pUserInfo) : nullptr;
  copy->initWithSpriteFrame(m_pSpriteFrame, m_fDelayUnits, info);
  return copy;
}

// ---- CCAnimation ----

CCAnimation::CCAnimation()
    : m_fTotalDelayUnits(0), m_fDelayPerUnit(0), m_pFrames(nullptr), m_bRestoreOriginalFrame(false), m_uLoops(1) {}

CCAnimation::~CCAnimation() { CC_SAFE_RELEASE(m_pFrames); }

CCAnimation* CCAnimation::create() {
  CCAnimation* animation = new CCAnimation();
  animation->init();
  animation->autorelease();
  return animation;
}

CCAnimation* CCAnimation::createWithSpriteFrames(CCArray* frames, float delay) {
  CCAnimation* animation = new CCAnimation();
  animation->initWithSpriteFrames(frames, delay);
  animation->autorelease();
  return animation;
}

CCAnimation* CCAnimation::create(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops) {
  CCAnimation* animation = new CCAnimation();
  animation->initWithAnimationFrames(arrayOfAnimationFrames, delayPerUnit, loops);
  animation->autorelease();
  return animation;
}

// Leaves an empty list rather than a null one, with zero delay per unit, so the duration stays 0
// until a delay is set.
bool CCAnimation::init() { return initWithSpriteFrames(nullptr, 0); }

bool CCAnimation::initWithSpriteFrames(CCArray* frames, float delay) {
  m_fDelayPerUnit = delay;
  m_uLoops = 1;
  // Starts from an empty list, which also sets the total back to 0; each addSpriteFrame below then
  // adds one unit. Three frames with a delay of 0.2 give 3 units and 0.6 seconds.
  setFrames(CCArray::create());
  if (frames) {
    for (unsigned int i = 0; i < frames->count(); ++i) {
      // Entries that are not sprite frames are skipped without an error, so the animation can end
      // up shorter than the array.
      if (CCSpriteFrame* frame = dynamic_cast<CCSpriteFrame*>(frames->objectAtIndex(i))) addSpriteFrame(frame);
    }
  }
  return true;
}

bool CCAnimation::initWithAnimationFrames(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops) {
  m_fDelayPerUnit = delayPerUnit;
  m_uLoops = loops;
  // The frames go into a new array, so later changes to the caller's array do not alter the
  // animation. The frame objects themselves are shared, not copied.
  CCArray* frames = CCArray::create();
  if (arrayOfAnimationFrames) {
    for (unsigned int i = 0; i < arrayOfAnimationFrames->count(); ++i) {
      if (CCAnimationFrame* frame = dynamic_cast<CCAnimationFrame*>(arrayOfAnimationFrames->objectAtIndex(i)))
        frames->addObject(frame);
    }
  }
  setFrames(frames);
  return true;
}

// Keeps the given array itself, not a copy. The total is counted only here, so after changing the
// array or a frame's delay units from outside, call this again to bring the duration up to date.
// Null is accepted and gives a total of 0.
void CCAnimation::setFrames(CCArray* frames) {
  CC_SAFE_RETAIN(frames);
  CC_SAFE_RELEASE(m_pFrames);
  m_pFrames = frames;
  recountDelayUnits();
}

// The cast is unchecked: the list must hold CCAnimationFrame objects only. Frames of 1, 2.5 and 1
// units give a total of 4.5.
void CCAnimation::recountDelayUnits() {
  m_fTotalDelayUnits = 0;
  if (!m_pFrames) return;
  for (unsigned int i = 0; i < m_pFrames->count(); ++i)
    m_fTotalDelayUnits += static_cast<CCAnimationFrame*>(m_pFrames->objectAtIndex(i))->getDelayUnits();
}

void CCAnimation::addSpriteFrame(CCSpriteFrame* frame) {
  if (!frame) return;
  // The list is null after plain construction or setFrames(nullptr), so it is created on demand.
  if (!m_pFrames) setFrames(CCArray::create());
  CCAnimationFrame* animationFrame = new CCAnimationFrame();
  animationFrame->initWithSpriteFrame(frame, 1, nullptr);
  m_pFrames->addObject(animationFrame);
  animationFrame->release();
  // Must match the delay of 1 given to the frame above; it spares a recount of the whole list for
  // each added frame.
  m_fTotalDelayUnits += 1;
}

// A null name or an image that cannot be loaded leaves the animation unchanged. Otherwise the
// frame covers the whole texture.
void CCAnimation::addSpriteFrameWithFileName(const char* fileName) {
  CCTexture2D* texture = fileName ? CCTextureCache::sharedTextureCache()->addImage(fileName) : nullptr;
  if (!texture) return;
  const CCSize size = texture->getContentSize();
  addSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, size.width, size.height)));
}

void CCAnimation::addSpriteFrameWithTexture(CCTexture2D* texture, const CCRect& rect) {
  if (texture) addSpriteFrame(CCSpriteFrame::createWithTexture(texture, rect));
}

CCObject* CCAnimation::copyWithZone(CCZone*) {
  CCAnimation* copy = new CCAnimation();
  CCArray* frames = CCArray::create();
  for (unsigned int i = 0; m_pFrames && i < m_pFrames->count(); ++i) {
    // Each animation frame is copied, so changing delay units in the copy leaves this animation
    // alone. copy() returns an owned object, released once the array holds it.
    CCObject* frame = m_pFrames->objectAtIndex(i)->copy();
    frames->addObject(frame);
    frame->release();
  }
  copy->initWithAnimationFrames(frames, m_fDelayPerUnit, m_uLoops);
  // The init method has no parameter for this flag, so it is carried over separately.
  copy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
  return copy;
}

}  // namespace cocos2d
