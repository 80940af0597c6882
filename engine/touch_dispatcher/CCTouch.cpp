// Touch points in GL coordinates through the director's conversion.
#include "CCTouch.h"

#include "CCDirector.h"

namespace cocos2d {

CCPoint CCTouch::getLocation() const { return CCDirector::sharedDirector()->convertToGL(m_point); }

CCPoint CCTouch::getPreviousLocation() const { return CCDirector::sharedDirector()->convertToGL(m_prevPoint); }

CCPoint CCTouch::getStartLocation() const { return CCDirector::sharedDirector()->convertToGL(m_startPoint); }

}  // namespace cocos2d
