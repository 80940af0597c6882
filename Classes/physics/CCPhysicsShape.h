// One chipmunk shape, owned: the wrapper frees it when it dies. Its body
// and world are reached through chipmunk (the shape's body, the body's
// space). Setters other than elasticity wake the body first, so a sleeping
// body notices the change.
#pragma once

#include <chipmunk/chipmunk.h>

#include <cstdint>

#include "CCGeometry.h"
#include "CCObject.h"

namespace cocos2d {

class CCPhysicsBody;

class CCPhysicsShape : public CCObject {
 public:
  // Wraps the shape and owns it from then on.
  static CCPhysicsShape* create(cpShape* shape);
  ~CCPhysicsShape() override;

  cpShape* getCPShape() const { return m_shape; }

  float getElasticity();
  void setElasticity(float elasticity);
  float getFriction();
  void setFriction(float friction);
  bool isSensor();
  void setIsSensor(bool isSensor);
  int getCollisionType();
  void setCollisionType(int collisionType);
  int getCollisionGroup();
  void setCollisionGroup(int collisionGroup);
  uint32_t getCollisionLayers();
  void setCollisionLayers(uint32_t layers);

  // The point lies strictly inside the shape (the outline is outside).
  bool testPoint(const CCPoint& point);
  // The bounding boxes, refreshed from the bodies, overlap (edges count).
  bool testShapeUsingBB(CCPhysicsShape* other);
  // The shapes touch in at least one point and neither is a sensor.
  bool testShape(CCPhysicsShape* other);

  // The body wrapper that made the shape, not retained. When that body
  // dies first, the shape is orphaned: it keeps its values but no longer
  // points to the freed chipmunk body.
  void setOwner(CCPhysicsBody* owner) { m_owner = owner; }
  void orphan();

 private:
  explicit CCPhysicsShape(cpShape* shape) : m_shape(shape) {}
  void wakeBody();

  cpShape* m_shape;
  CCPhysicsBody* m_owner = nullptr;
};

}  // namespace cocos2d
