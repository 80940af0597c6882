// A native receiver of collision events. begin and preSolve answer whether
// chipmunk processes the contact; the defaults let every contact count.
#pragma once

namespace cocos2d {

class CCPhysicsCollisionEvent;

class CCPhysicsCollisionDelegate {
 public:
  virtual ~CCPhysicsCollisionDelegate() = default;
  virtual bool begin(CCPhysicsCollisionEvent* event) { return true; }
  virtual bool preSolve(CCPhysicsCollisionEvent* event) { return true; }
  virtual void postSolve(CCPhysicsCollisionEvent* event) {}
  virtual void separate(CCPhysicsCollisionEvent* event) {}
};

}  // namespace cocos2d
