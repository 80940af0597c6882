// The listener of one pair of collision types in a world: it turns
// chipmunk's four callbacks into events and hands them to a native
// delegate or to a Lua function called as handler(eventName, event). For
// "begin" and "preSolve" the answer decides whether the contact counts: a
// script must return true (or a non-zero number); nil, other values and
// errors drop the contact.
#pragma once

#include <chipmunk/chipmunk.h>

#include "CCObject.h"
#include "CCPhysicsCollisionDelegate.h"

namespace cocos2d {

class CCPhysicsWorld;

class CCPhysicsCollisionProxy : public CCPhysicsCollisionDelegate, public CCObject {
 public:
  static CCPhysicsCollisionProxy* createWithScriptHandler(CCPhysicsWorld* world, int handler, int collisionTypeA,
                                                          int collisionTypeB);
  static CCPhysicsCollisionProxy* createWithDelegate(CCPhysicsWorld* world, CCPhysicsCollisionDelegate* delegate,
                                                     int collisionTypeA, int collisionTypeB);
  // Frees the Lua function reference.
  ~CCPhysicsCollisionProxy() override;

  CCPhysicsWorld* getWorld() const { return m_world; }
  int getCollisionTypeA() const { return m_typeA; }
  int getCollisionTypeB() const { return m_typeB; }
  int getHandler() const { return m_handler; }

  bool begin(CCPhysicsCollisionEvent* event) override;
  bool preSolve(CCPhysicsCollisionEvent* event) override;
  void postSolve(CCPhysicsCollisionEvent* event) override;
  void separate(CCPhysicsCollisionEvent* event) override;

  // Makes the proxy chipmunk's handler of its pair (in either order).
  void install(cpSpace* space);
  // Leaves the pair to chipmunk's default behaviour.
  static void uninstall(cpSpace* space, int collisionTypeA, int collisionTypeB);

 private:
  CCPhysicsCollisionProxy(CCPhysicsWorld* world, CCPhysicsCollisionDelegate* delegate, int handler, int typeA,
                          int typeB);
  int callScript(const char* eventName, CCPhysicsCollisionEvent* event);

  CCPhysicsWorld* m_world;
  CCPhysicsCollisionDelegate* m_delegate;
  int m_handler;
  int m_typeA;
  int m_typeB;
};

}  // namespace cocos2d
