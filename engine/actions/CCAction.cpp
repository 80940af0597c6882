// The action base classes.
#include "CCAction.h"

#include "CCNode.h"

namespace cocos2d {

// Supplies the defaults that concrete actions override: an action that reports itself done at
// once, ignores time and only keeps track of its targets and tag.
CCAction::CCAction() : m_pOriginalTarget(nullptr), m_pTarget(nullptr), m_nTag(kCCActionTagInvalid) {}

CCAction::~CCAction() = default;

CCAction* CCAction::create() {
  CCAction* pRet = new CCAction();
  pRet->autorelease();
  return pRet;
}

const char* CCAction::description() { return "<CCAction>"; }

// Only the tag carries over, so the copy has no target until it is started.
CCObject* CCAction::copyWithZone(CCZone* pZone) {
  CCAction* pRet = new CCAction();
  pRet->m_nTag = m_nTag;
  return pRet;
}

bool CCAction::isDone() { return true; }

void CCAction::startWithTarget(CCNode* aTarget) { m_pOriginalTarget = m_pTarget = aTarget; }

void CCAction::stop() { m_pTarget = nullptr; }

void CCAction::step(float dt) { CC_UNUSED_PARAM(dt); }

void CCAction::update(float time) { CC_UNUSED_PARAM(time); }

CCFiniteTimeAction* CCFiniteTimeAction::reverse() { return nullptr; }

}  // namespace cocos2d
