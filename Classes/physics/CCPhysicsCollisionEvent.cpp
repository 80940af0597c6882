/*
 * Presents a chipmunk arbiter from the side of one listener. The constructor settles the order of
 * the two shapes once, and getBody1, getBody2 and getNormal rely on that result, while the
 * remaining calls pass through to the arbiter or the adapter. The accessors here test m_arbiter
 * first, so after invalidate reads give zero, false or null and writes do nothing. Numbers to be
 * written must be finite before they reach chipmunk.
 */
#include "CCPhysicsCollisionEvent.h"

#include "CCPhysicsWorld.h"
#include "ChipmunkAdapter.h"
#include "PhysicsInput.h"

namespace cocos2d {

namespace {
CCPoint toPoint(cpVect v) { return CCPoint(static_cast<float>(v.x), static_cast<float>(v.y)); }

// Either pointer may be null when the caller wants just one coordinate.
void split(const CCPoint& point, float* x, float* y) {
  if (x) *x = point.x;
  if (y) *y = point.y;
}
}  // namespace

// Needs a live arbiter, which create checks. With typeA 1, shapes of types 2 and 1 are flipped;
// types 1 and 2, or 1 and 1, stay as they are.
CCPhysicsCollisionEvent::CCPhysicsCollisionEvent(CCPhysicsWorld* world, cpArbiter* arbiter, int typeA)
    : m_world(world), m_arbiter(arbiter) {
  cpShape* a = nullptr;
  cpShape* b = nullptr;
  cpArbiterGetShapes(arbiter, &a, &b);
  // Chipmunk orders the shapes as the pair was first registered; a later
  // registration of the same pair in the other order still sees its own
  // first type as body 1.
  m_flipped = physics_adapter::collisionTypeOf(a) != typeA && physics_adapter::collisionTypeOf(b) == typeA;
  // Swaps the local pointers only. The arbiter keeps its own order, which is why getNormal needs
  // the flag later.
  if (m_flipped) std::swap(a, b);
  m_body1 = cpShapeGetBody(a);
  m_body2 = cpShapeGetBody(b);
}

CCPhysicsCollisionEvent* CCPhysicsCollisionEvent::create(CCPhysicsWorld* world, cpArbiter* arbiter, int typeA) {
  if (arbiter == nullptr) return nullptr;
  CCPhysicsCollisionEvent* event = new CCPhysicsCollisionEvent(world, arbiter, typeA);
  event->autorelease();
  return event;
}

CCPhysicsBody* CCPhysicsCollisionEvent::getBody1() {
  // The arbiter test also guards m_body1, a plain pointer that may outlive its cpBody once the
  // callback is over.
  return m_arbiter && m_world ? m_world->getBodyByCpBody(m_body1) : nullptr;
}

CCPhysicsBody* CCPhysicsCollisionEvent::getBody2() {
  return m_arbiter && m_world ? m_world->getBodyByCpBody(m_body2) : nullptr;
}

bool CCPhysicsCollisionEvent::isFirstContact() { return m_arbiter && cpArbiterIsFirstContact(m_arbiter); }

float CCPhysicsCollisionEvent::getElasticity() {
  return m_arbiter ? static_cast<float>(cpArbiterGetRestitution(m_arbiter)) : 0.0f;
}

// Chipmunk works the restitution out again from the shapes in each step, so a value set here does
// not carry over to the next one.
void CCPhysicsCollisionEvent::setElasticity(float elasticity) {
  if (m_arbiter && physics_input::allFinite("setElasticity", {elasticity}))
    cpArbiterSetRestitution(m_arbiter, elasticity);
}

float CCPhysicsCollisionEvent::getFriction() {
  return m_arbiter ? static_cast<float>(cpArbiterGetFriction(m_arbiter)) : 0.0f;
}

void CCPhysicsCollisionEvent::setFriction(float friction) {
  if (m_arbiter && physics_input::allFinite("setFriction", {friction})) cpArbiterSetFriction(m_arbiter, friction);
}

CCPoint CCPhysicsCollisionEvent::getSurfaceVelocities() {
  return m_arbiter ? toPoint(cpArbiterGetSurfaceVelocity(m_arbiter)) : CCPoint(0, 0);
}

void CCPhysicsCollisionEvent::getSurfaceVelocities(float* x, float* y) { split(getSurfaceVelocities(), x, y); }

void CCPhysicsCollisionEvent::setSurfaceVelocities(float x, float y) {
  if (m_arbiter && physics_input::allFinite("setSurfaceVelocities", {x, y}))
    cpArbiterSetSurfaceVelocity(m_arbiter, cpv(x, y));
}

void CCPhysicsCollisionEvent::setSurfaceVelocities(const CCPoint& velocities) {
  setSurfaceVelocities(velocities.x, velocities.y);
}

int CCPhysicsCollisionEvent::getCount() { return m_arbiter ? cpArbiterGetCount(m_arbiter) : 0; }

CCPoint CCPhysicsCollisionEvent::getNormal(int index) {
  // Chipmunk has one normal for all contacts of an arbiter, so the index is only range-checked:
  // with 2 contacts, 0 and 1 give the same vector and 2 gives (0, 0).
  if (m_arbiter == nullptr || index < 0 || index >= cpArbiterGetCount(m_arbiter)) return CCPoint(0, 0);
  const cpVect normal = cpArbiterGetNormal(m_arbiter);
  // The arbiter's normal points from its first shape to its second. Negating it for a flipped
  // pair, (0, 1) to (0, -1), keeps it pointing from body 1 to body 2.
  return toPoint(m_flipped ? cpvneg(normal) : normal);
}

void CCPhysicsCollisionEvent::getNormal(int index, float* x, float* y) { split(getNormal(index), x, y); }

CCPoint CCPhysicsCollisionEvent::getPoint(int index) {
  cpVect point = cpvzero;
  if (m_arbiter == nullptr || !physics_adapter::contactPoint(m_arbiter, index, &point)) return CCPoint(0, 0);
  return toPoint(point);
}

void CCPhysicsCollisionEvent::getPoint(int index, float* x, float* y) { split(getPoint(index), x, y); }

float CCPhysicsCollisionEvent::getDepth(int index) {
  cpFloat depth = 0;
  if (m_arbiter == nullptr || !physics_adapter::contactDepth(m_arbiter, index, &depth)) return 0.0f;
  return static_cast<float>(depth);
}

void* CCPhysicsCollisionEvent::getUserData() { return m_arbiter ? cpArbiterGetUserData(m_arbiter) : nullptr; }

// The pointer is kept on the arbiter and not on this event, so a later event for the same arbiter
// can read it back.
void CCPhysicsCollisionEvent::setUserData(void* userData) {
  if (m_arbiter) cpArbiterSetUserData(m_arbiter, userData);
}

}  // namespace cocos2d
