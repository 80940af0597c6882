// One report of chipmunk about a contact between two shapes, as a listener
// of a pair of collision types sees it: body 1 is the body of the shape
// whose collision type is the pair's first type. The arbiter inside is
// chipmunk's and valid only during the callback; once the callback has
// returned the event answers neutral values (no bodies, no contacts).
#pragma once

#include <chipmunk/chipmunk.h>

#include "CCGeometry.h"
#include "CCObject.h"

namespace cocos2d {

class CCPhysicsBody;
class CCPhysicsWorld;

class CCPhysicsCollisionEvent : public CCObject {
 public:
  // typeA: the first collision type of the listener's pair; decides which
  // of the arbiter's shapes gives body 1.
  static CCPhysicsCollisionEvent* create(CCPhysicsWorld* world, cpArbiter* arbiter, int typeA);

  CCPhysicsWorld* getWorld() const { return m_world; }
  cpArbiter* getArbiter() const { return m_arbiter; }
  CCPhysicsBody* getBody1();
  CCPhysicsBody* getBody2();
  bool isFirstContact();

  float getElasticity();
  void setElasticity(float elasticity);
  float getFriction();
  void setFriction(float friction);
  CCPoint getSurfaceVelocities();
  void getSurfaceVelocities(float* x, float* y);
  void setSurfaceVelocities(float x, float y);
  void setSurfaceVelocities(const CCPoint& velocities);

  int getCount();
  // A contact index outside 0 .. getCount() - 1 answers (0, 0) and 0.
  CCPoint getNormal(int index);
  void getNormal(int index, float* x, float* y);
  CCPoint getPoint(int index);
  void getPoint(int index, float* x, float* y);
  float getDepth(int index);

  void* getUserData();
  void setUserData(void* userData);

  // The callback is over: forget the arbiter.
  void invalidate() { m_arbiter = nullptr; }

 private:
  CCPhysicsCollisionEvent(CCPhysicsWorld* world, cpArbiter* arbiter, int typeA);

  CCPhysicsWorld* m_world;
  cpArbiter* m_arbiter;
  cpBody* m_body1 = nullptr;
  cpBody* m_body2 = nullptr;
  // The arbiter's shapes are in the opposite order to the pair's.
  bool m_flipped = false;
};

}  // namespace cocos2d
