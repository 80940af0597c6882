// The collision listeners of a world: one proxy per registered pair of
// collision types, in the order registered. Chipmunk matches a pair in
// either order, so registering (2, 1) after (1, 2) leaves chipmunk with the
// second listener only, while both proxies stay in the list.
#include "CCLuaEngine.h"
#include "CCPhysicsCollisionProxy.h"
#include "CCPhysicsWorld.h"
#include "CCScriptSupport.h"
#include "PhysicsInput.h"

namespace cocos2d {

namespace {
// Inside a step the pair's handler may be the one running: listeners
// change only between steps.
bool refuseWhileLocked(cpSpace* space, const char* operation) {
  if (!cpSpaceIsLocked(space)) return false;
  physics_input::refuse(operation, "listeners cannot change inside a step");
  return true;
}
}  // namespace

void CCPhysicsWorld::addCollisionScriptListener(int handler, int collisionTypeA, int collisionTypeB) {
  if (refuseWhileLocked(m_space, "addCollisionScriptListener")) {
    CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (engine != nullptr && handler != 0) engine->removeScriptHandler(handler);
    return;
  }
  removeCollisionScriptListener(collisionTypeA, collisionTypeB);
  CCPhysicsCollisionProxy* proxy =
      CCPhysicsCollisionProxy::createWithScriptHandler(this, handler, collisionTypeA, collisionTypeB);
  m_listeners->addObject(proxy);
  proxy->install(m_space);
}

void CCPhysicsWorld::removeCollisionScriptListener(int collisionTypeA, int collisionTypeB) {
  if (refuseWhileLocked(m_space, "removeCollisionScriptListener")) return;
  CCPhysicsCollisionProxy::uninstall(m_space, collisionTypeA, collisionTypeB);
  for (unsigned int i = m_listeners->count(); i > 0; --i) {
    auto* proxy = static_cast<CCPhysicsCollisionProxy*>(m_listeners->objectAtIndex(i - 1));
    if (proxy->getCollisionTypeA() == collisionTypeA && proxy->getCollisionTypeB() == collisionTypeB)
      m_listeners->removeObjectAtIndex(i - 1);
  }
}

void CCPhysicsWorld::removeAllCollisionListeners() {
  if (refuseWhileLocked(m_space, "removeAllCollisionListeners")) return;
  for (unsigned int i = m_listeners->count(); i > 0; --i) {
    auto* proxy = static_cast<CCPhysicsCollisionProxy*>(m_listeners->objectAtIndex(i - 1));
    CCPhysicsCollisionProxy::uninstall(m_space, proxy->getCollisionTypeA(), proxy->getCollisionTypeB());
  }
  m_listeners->removeAllObjects();
}

}  // namespace cocos2d
