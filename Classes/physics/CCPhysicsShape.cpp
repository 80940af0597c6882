/*
 * Gives a chipmunk shape a reference-counted owner. The values live in the chipmunk shape itself
 * and the getters read them from there. Setters that can refuse a value do so before touching the
 * shape or waking its body. On destruction the wrapper first leaves its body wrapper, then the
 * space, and only then frees the shape; if the body wrapper dies first, orphan cuts the link from
 * the other side.
 */
#include "CCPhysicsShape.h"

#include "CCCommon.h"
#include "CCPhysicsBody.h"
#include "ChipmunkAdapter.h"
#include "PhysicsInput.h"

namespace cocos2d {

CCPhysicsShape* CCPhysicsShape::create(cpShape* shape) {
  if (shape == nullptr) return nullptr;
  CCPhysicsShape* wrapper = new CCPhysicsShape(shape);
  // A new shape meets every layer, as the wrapper's scripts expect.
  physics_adapter::setLayers(shape, 0xFFFFFFFFu);
  wrapper->autorelease();
  return wrapper;
}

CCPhysicsShape::~CCPhysicsShape() {
  // The owner must drop its pointer before the shape is gone. After orphan the owner is null, so a
  // dead body wrapper is not called.
  if (m_owner != nullptr) m_owner->forgetShape(this);
  cpSpace* space = cpShapeGetSpace(m_shape);
  if (space != nullptr) {
    // The world takes shapes out before they die; one still in a space is
    // taken out here, or, inside a step, left to the space rather than
    // freed under it.
    if (cpSpaceIsLocked(space)) {
      CCLog("[physics] shape destroyed inside a step: left to its space");
      return;
    }
    cpSpaceRemoveShape(space, m_shape);
  }
  cpShapeFree(m_shape);
}

void CCPhysicsShape::orphan() {
  m_owner = nullptr;
  // Chipmunk does not allow changing the body of a shape that is in a space, so such a shape keeps
  // its body pointer here.
  if (cpShapeGetSpace(m_shape) == nullptr) cpShapeSetBody(m_shape, nullptr);
}

void CCPhysicsShape::wakeBody() {
  cpBody* body = cpShapeGetBody(m_shape);
  if (body != nullptr) cpBodyActivate(body);
}

float CCPhysicsShape::getElasticity() { return static_cast<float>(cpShapeGetElasticity(m_shape)); }

void CCPhysicsShape::setElasticity(float elasticity) {
  // This has to come first: NaN < 0 is false, so a NaN would pass the range check below.
  if (!physics_input::allFinite("setElasticity", {elasticity})) return;
  if (elasticity < 0) {
    physics_input::refuse("setElasticity", "elasticity below 0");
    return;
  }
  cpShapeSetElasticity(m_shape, elasticity);
}

float CCPhysicsShape::getFriction() { return static_cast<float>(cpShapeGetFriction(m_shape)); }

// Zero is accepted, and there is no upper limit. A refused value leaves a sleeping body asleep.
void CCPhysicsShape::setFriction(float friction) {
  if (!physics_input::allFinite("setFriction", {friction})) return;
  if (friction < 0) {
    physics_input::refuse("setFriction", "friction below 0");
    return;
  }
  wakeBody();
  cpShapeSetFriction(m_shape, friction);
}

bool CCPhysicsShape::isSensor() { return cpShapeGetSensor(m_shape); }

void CCPhysicsShape::setIsSensor(bool isSensor) {
  wakeBody();
  cpShapeSetSensor(m_shape, isSensor);
}

int CCPhysicsShape::getCollisionType() { return physics_adapter::collisionTypeOf(m_shape); }

// This number is what selects a CCPhysicsCollisionProxy, whose pair of types is compared with
// those of the two touching shapes.
void CCPhysicsShape::setCollisionType(int collisionType) {
  wakeBody();
  physics_adapter::setCollisionType(m_shape, collisionType);
}

int CCPhysicsShape::getCollisionGroup() { return physics_adapter::groupOf(m_shape); }

void CCPhysicsShape::setCollisionGroup(int collisionGroup) {
  wakeBody();
  physics_adapter::setGroup(m_shape, collisionGroup);
}

uint32_t CCPhysicsShape::getCollisionLayers() { return physics_adapter::layersOf(m_shape); }

void CCPhysicsShape::setCollisionLayers(uint32_t layers) {
  wakeBody();
  physics_adapter::setLayers(m_shape, layers);
}

bool CCPhysicsShape::testPoint(const CCPoint& point) {
  if (!physics_input::allFinite("testPoint", {point.x, point.y})) return false;
  cpPointQueryInfo info;
  // The query returns a signed distance, negative inside. For a circle of radius 5, a point 3 from
  // the centre gives -2 and is inside; one at 5 gives 0 and is not.
  return cpShapePointQuery(m_shape, cpv(point.x, point.y), &info) < 0;
}

bool CCPhysicsShape::testShapeUsingBB(CCPhysicsShape* other) {
  // Refreshing a box reads the body's transform, so a shape without a body cannot be tested and
  // counts as not touching.
  if (other == nullptr || cpShapeGetBody(m_shape) == nullptr || cpShapeGetBody(other->m_shape) == nullptr) return false;
  const cpBB a = cpShapeCacheBB(m_shape);
  const cpBB b = cpShapeCacheBB(other->m_shape);
  return cpBBIntersects(a, b);
}

bool CCPhysicsShape::testShape(CCPhysicsShape* other) {
  if (other == nullptr || cpShapeGetBody(m_shape) == nullptr || cpShapeGetBody(other->m_shape) == nullptr) return false;
  // Called for the side effect: it moves the shape's cached world geometry to the body's current
  // place, which cpShapesCollide then uses.
  cpShapeCacheBB(m_shape);
  cpShapeCacheBB(other->m_shape);
  // cpShapesCollide looks at geometry only and would report contacts for sensors as well.
  if (cpShapeGetSensor(m_shape) || cpShapeGetSensor(other->m_shape)) return false;
  return cpShapesCollide(m_shape, other->m_shape).count > 0;
}

}  // namespace cocos2d
