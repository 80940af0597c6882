/*
 * Wraps a Chipmunk body for the engine, so that game code sets mass, velocity, forces and position
 * through checked calls and a bound node follows the result. Factories pass through make(), which
 * registers the wrapper with its world; setters test their input and then write to the cpBody,
 * which stays the one source of truth for motion. Angles and spin are clockwise-positive here and
 * counterclockwise-positive in Chipmunk, so those accessors negate them. A sleep or wake request
 * is stored as a flag, because a locked space defers it to update(), which also copies position
 * and rotation to the node. Either side may go first: detachFromWorld() cuts the links when the
 * world goes, the destructor when the wrapper does.
 */
#include "CCPhysicsBody.h"

#include <cmath>

#include "CCCommon.h"
#include "CCNode.h"
#include "CCPhysicsShape.h"
#include "CCPhysicsVector.h"
#include "CCPhysicsWorld.h"
#include "PhysicsInput.h"

namespace cocos2d {

using physics_input::allFinite;
using physics_input::refuse;

namespace {
// A null vector counts as zero: setVelocity(null) stops the body, applyForce(null) adds nothing,
// and setPosition(null) moves it to the origin.
cpVect vectorOf(CCPhysicsVector* vector) { return vector ? vector->getValue() : cpvzero; }
}  // namespace

// The world must not be null, since its space is read here; the factories test for that first.
CCPhysicsBody::CCPhysicsBody(CCPhysicsWorld* world, cpBody* body, bool ownsBody)
    : m_world(world), m_space(world->getSpace()), m_body(body), m_ownsBody(ownsBody), m_shapes(CCArray::create()) {
  // CCArray::create() returns an autoreleased array, so without this retain it would be gone once
  // the pool drains. The destructor gives the reference back.
  m_shapes->retain();
}

CCPhysicsBody* CCPhysicsBody::make(CCPhysicsWorld* world, cpBody* body, bool ownsBody) {
  CCPhysicsBody* wrapper = new CCPhysicsBody(world, body, ownsBody);
  if (ownsBody) {
    // The velocity callback receives only the cpBody and finds its wrapper through this pointer. A
    // body that is not owned gets none, because several wrappers can share it.
    cpBodySetUserData(body, wrapper);
    if (cpBodyGetType(body) == CP_BODY_TYPE_DYNAMIC) cpBodySetVelocityUpdateFunc(body, limitedVelocityUpdate);
  }
  world->attachBody(wrapper);
  wrapper->autorelease();
  return wrapper;
}

// Wrappers made here share the space's own static body, so a position set through one is seen by
// the others. They do not own it and never free it.
CCPhysicsBody* CCPhysicsBody::defaultStaticBody(CCPhysicsWorld* world) {
  if (world == nullptr) return nullptr;
  return make(world, cpSpaceGetStaticBody(world->getSpace()), false);
}

CCPhysicsBody* CCPhysicsBody::createStaticBody(CCPhysicsWorld* world) {
  if (world == nullptr) return nullptr;
  return make(world, cpBodyNewStatic(), true);
}

CCPhysicsBody* CCPhysicsBody::create(CCPhysicsWorld* world, float mass, float moment) {
  if (world == nullptr) return nullptr;
  // NaN and infinity are turned away first, then zero and negative values; either way the caller
  // gets null and no cpBody has been allocated.
  if (!allFinite("create", {mass, moment})) return nullptr;
  if (!(mass > 0) || !(moment > 0)) {
    refuse("create", "mass and moment must be above 0");
    return nullptr;
  }
  return make(world, cpBodyNew(mass, moment), true);
}

void CCPhysicsBody::limitedVelocityUpdate(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
  // Chipmunk's normal update runs first, so the limits apply to the velocity after gravity,
  // damping and forces have been added.
  cpBodyUpdateVelocity(body, gravity, damping, dt);
  const CCPhysicsBody* wrapper = static_cast<const CCPhysicsBody*>(cpBodyGetUserData(body));
  if (wrapper != nullptr) physics_adapter::applyVelocityLimits(body, wrapper->m_limits);
}

CCPhysicsBody::~CCPhysicsBody() {
  if (m_node != nullptr) {
    m_node->release();
    m_node = nullptr;
  }
  removeAllShape();
  // m_world is null here if detachFromWorld() ran earlier; the world is then not touched at all.
  if (m_world != nullptr) {
    m_world->removeBody(this, true);
    m_world->forgetBody(this);
  }
  m_shapes->release();
  // The loop walks a copy, so m_madeShapes itself may change while orphan() runs.
  for (CCPhysicsShape* shape : std::set<CCPhysicsShape*>(m_madeShapes)) shape->orphan();
  if (!m_ownsBody) return;
  cpSpace* space = cpBodyGetSpace(m_body);
  if (space != nullptr) {
    // The world takes bodies out before they die; this is the last guard.
    if (cpSpaceIsLocked(space)) {
      CCLog("[physics] body destroyed inside a step: left to its space");
      return;
    }
    // The shapes are gathered before any is removed, so the body's shape list is not altered while
    // it is being walked.
    std::vector<cpShape*> shapes;
    collectShapesInSpace(shapes);
    for (cpShape* shape : shapes) cpSpaceRemoveShape(space, shape);
    cpSpaceRemoveBody(space, m_body);
  }
  cpBodySetUserData(m_body, nullptr);
  cpBodyFree(m_body);
}

bool CCPhysicsBody::isDynamic() const { return cpBodyGetType(m_body) == CP_BODY_TYPE_DYNAMIC; }

// A body without a world counts as unlocked.
bool CCPhysicsBody::worldIsLocked() const { return m_world != nullptr && m_world->isLocked(); }

void CCPhysicsBody::collectShapesInSpace(std::vector<cpShape*>& shapes) {
  if (m_ownsBody) {
    // Chipmunk links a shape to its body's list only while the shape is in a space, so this yields
    // just the shapes that can be removed from one.
    cpBodyEachShape(
        m_body, [](cpBody*, cpShape* shape, void* data) { static_cast<std::vector<cpShape*>*>(data)->push_back(shape); },
        &shapes);
    return;
  }
  // The space's own static body carries the shapes of every wrapper of it:
  // only this wrapper's shapes are its own.
  for (unsigned int i = 0; i < m_shapes->count(); ++i) {
    cpShape* shape = static_cast<CCPhysicsShape*>(m_shapes->objectAtIndex(i))->getCPShape();
    // A shape that was never added must be left out: cpSpaceRemoveShape asserts on a shape that is
    // not in the space.
    if (cpShapeGetSpace(shape) != nullptr) shapes.push_back(shape);
  }
}

void CCPhysicsBody::detachFromWorld() {
  // Chipmunk refuses removals while a step or query holds the space locked.
  if (m_space != nullptr && !cpSpaceIsLocked(m_space)) {
    std::vector<cpShape*> shapes;
    collectShapesInSpace(shapes);
    for (cpShape* shape : shapes) cpSpaceRemoveShape(m_space, shape);
    // The space comparison skips a body that was never added, which cpSpaceRemoveBody would not
    // accept. A shared static body stays where it is.
    if (m_ownsBody && cpBodyGetSpace(m_body) == m_space) cpSpaceRemoveBody(m_space, m_body);
  }
  if (!m_ownsBody) {
    // The space's static body goes with the space: the wrapper carries on
    // with a static body of its own, at the same place.
    cpBody* own = cpBodyNewStatic();
    cpBodySetPosition(own, cpBodyGetPosition(m_body));
    // cpShapeSetBody accepts only shapes outside a space, which is why the removal above comes
    // first. m_ownsBody must also still be false up to here, so that only this wrapper's shapes
    // were collected.
    for (unsigned int i = 0; i < m_shapes->count(); ++i)
      cpShapeSetBody(static_cast<CCPhysicsShape*>(m_shapes->objectAtIndex(i))->getCPShape(), own);
    m_body = own;
    m_ownsBody = true;
    cpBodySetUserData(m_body, this);
  }
  m_world = nullptr;
  m_space = nullptr;
}

// ---- sleeping ----

bool CCPhysicsBody::isSleeping() { return cpBodyIsSleeping(m_body); }

void CCPhysicsBody::activate() {
  // The flag is set even when the space is locked; for a body with a bound node, update() then
  // does the waking.
  m_requestedSleep = false;
  if (!worldIsLocked()) cpBodyActivate(m_body);
}

void CCPhysicsBody::sleep() {
  // Recorded before the checks, so the request stands even if one of them refuses it now.
  m_requestedSleep = true;
  if (worldIsLocked()) return;
  if (!isDynamic()) {
    refuse("sleep", "a static body cannot sleep");
    return;
  }
  if (cpBodyGetSpace(m_body) == nullptr) {
    refuse("sleep", "the body is not in a space");
    return;
  }
  // An infinite threshold is Chipmunk's way of switching sleeping off, and cpBodySleep asserts in
  // that case. The negated comparison catches NaN too.
  if (!(cpSpaceGetSleepTimeThreshold(cpBodyGetSpace(m_body)) < INFINITY)) {
    refuse("sleep", "sleeping is off in this space");
    return;
  }
  sleepNow();
}

// Only reached when chipmunk allows it; quietly does nothing otherwise.
void CCPhysicsBody::sleepNow() {
  cpSpace* space = cpBodyGetSpace(m_body);
  // Repeats the tests of sleep() without messages, because update() comes here directly and may do
  // so on every call.
  if (!isDynamic() || space == nullptr || cpSpaceIsLocked(space) || cpBodyIsSleeping(m_body)) return;
  if (!(cpSpaceGetSleepTimeThreshold(space) < INFINITY)) return;
  cpBodySleep(m_body);
}

// ---- mass ----

float CCPhysicsBody::getMass() { return static_cast<float>(cpBodyGetMass(m_body)); }

void CCPhysicsBody::setMass(float mass) {
  if (!allFinite("setMass", {mass})) return;
  if (!(mass > 0)) {
    refuse("setMass", "mass must be above 0");
    return;
  }
  // Static bodies have infinite mass in Chipmunk, and cpBodySetMass asserts on anything but a
  // dynamic body.
  if (!isDynamic()) {
    refuse("setMass", "a static body has no mass to set");
    return;
  }
  cpBodySetMass(m_body, mass);
}

float CCPhysicsBody::getInertia() { return static_cast<float>(cpBodyGetMoment(m_body)); }

void CCPhysicsBody::setInertia(float inertia) {
  if (!allFinite("setInertia", {inertia})) return;
  if (!(inertia > 0)) {
    refuse("setInertia", "moment must be above 0");
    return;
  }
  if (!isDynamic()) {
    refuse("setInertia", "a static body has no moment to set");
    return;
  }
  cpBodySetMoment(m_body, inertia);
}

// ---- velocity ----

CCPoint CCPhysicsBody::getVelocity() {
  const cpVect v = cpBodyGetVelocity(m_body);
  return CCPoint(static_cast<float>(v.x), static_cast<float>(v.y));
}

void CCPhysicsBody::getVelocity(float* x, float* y) {
  const CCPoint v = getVelocity();
  if (x) *x = v.x;
  if (y) *y = v.y;
}

void CCPhysicsBody::setVelocity(const CCPoint& velocity) { setVelocity(velocity.x, velocity.y); }

void CCPhysicsBody::setVelocity(float x, float y) {
  // A value that is not finite leaves the old velocity in place.
  if (allFinite("setVelocity", {x, y})) cpBodySetVelocity(m_body, cpv(x, y));
}

void CCPhysicsBody::setVelocity(CCPhysicsVector* velocity) {
  const cpVect v = vectorOf(velocity);
  if (allFinite("setVelocity", {v.x, v.y})) cpBodySetVelocity(m_body, v);
}

float CCPhysicsBody::getVelocityLimit() { return static_cast<float>(m_limits.velocity); }

void CCPhysicsBody::setVelocityLimit(float limit) {
  // Only NaN is refused, so infinity is accepted as a limit.
  if (std::isnan(limit)) {
    refuse("setVelocityLimit", "the limit is not a number");
    return;
  }
  // Limits are applied in the velocity update, which Chipmunk does not run for a sleeping body, so
  // the body is woken first.
  cpBodyActivate(m_body);
  m_limits.velocity = limit;
}

float CCPhysicsBody::getAngleVelocity() { return static_cast<float>(-cpBodyGetAngularVelocity(m_body)); }

void CCPhysicsBody::setAngleVelocity(float velocity) {
  // A clockwise spin of 2 is stored as -2, and getAngleVelocity() turns it back into 2.
  if (allFinite("setAngleVelocity", {velocity})) cpBodySetAngularVelocity(m_body, -static_cast<cpFloat>(velocity));
}

float CCPhysicsBody::getAngleVelocityLimit() { return static_cast<float>(m_limits.angularVelocity); }

void CCPhysicsBody::setAngleVelocityLimit(float limit) {
  if (std::isnan(limit)) {
    refuse("setAngleVelocityLimit", "the limit is not a number");
    return;
  }
  cpBodyActivate(m_body);
  m_limits.angularVelocity = limit;
}

// ---- forces ----

CCPoint CCPhysicsBody::getForce() {
  const cpVect f = cpBodyGetForce(m_body);
  return CCPoint(static_cast<float>(f.x), static_cast<float>(f.y));
}

void CCPhysicsBody::getForce(float* x, float* y) {
  const CCPoint f = getForce();
  if (x) *x = f.x;
  if (y) *y = f.y;
}

void CCPhysicsBody::setForce(const CCPoint& force) { setForce(force.x, force.y); }

void CCPhysicsBody::setForce(float x, float y) {
  if (allFinite("setForce", {x, y})) cpBodySetForce(m_body, cpv(x, y));
}

void CCPhysicsBody::setForce(CCPhysicsVector* force) {
  const cpVect f = vectorOf(force);
  if (allFinite("setForce", {f.x, f.y})) cpBodySetForce(m_body, f);
}

float CCPhysicsBody::getTorque() { return static_cast<float>(cpBodyGetTorque(m_body)); }

void CCPhysicsBody::setTorque(float torque) {
  // Torque keeps Chipmunk's sign, counterclockwise positive, unlike the angular velocity above.
  if (allFinite("setTorque", {torque})) cpBodySetTorque(m_body, torque);
}

void CCPhysicsBody::resetForces() {
  cpBodySetForce(m_body, cpvzero);
  cpBodySetTorque(m_body, 0);
}

// The offset is taken from the body's centre, in world orientation.
void CCPhysicsBody::applyForce(float forceX, float forceY, float offsetX, float offsetY) {
  if (!allFinite("applyForce", {forceX, forceY, offsetX, offsetY})) return;
  const cpVect force = cpv(forceX, forceY);
  cpBodySetForce(m_body, cpvadd(cpBodyGetForce(m_body), force));
  // The cross product turns an off-centre force into torque: force (0, 10) at offset (2, 0) adds 2
  // * 10 - 0 * 0 = 20. Both sums build up over repeated calls.
  cpBodySetTorque(m_body, cpBodyGetTorque(m_body) + cpvcross(cpv(offsetX, offsetY), force));
}

void CCPhysicsBody::applyForce(const CCPoint& force, float offsetX, float offsetY) {
  applyForce(force.x, force.y, offsetX, offsetY);
}

void CCPhysicsBody::applyForce(CCPhysicsVector* force, float offsetX, float offsetY) {
  const cpVect f = vectorOf(force);
  applyForce(static_cast<float>(f.x), static_cast<float>(f.y), offsetX, offsetY);
}

void CCPhysicsBody::applyImpulse(float impulseX, float impulseY, float offsetX, float offsetY) {
  if (!allFinite("applyImpulse", {impulseX, impulseY, offsetX, offsetY})) return;
  if (!isDynamic()) return;  // infinite mass: the impulse changes nothing
  const cpVect impulse = cpv(impulseX, impulseY);
  // With mass 2 and moment 5, impulse (0, 10) at offset (3, 0) adds (0, 5) to the velocity and 30
  // / 5 = 6 to the spin. The spin is in Chipmunk's direction, so getAngleVelocity() drops by 6.
  cpBodySetVelocity(m_body, cpvadd(cpBodyGetVelocity(m_body), cpvmult(impulse, 1.0 / cpBodyGetMass(m_body))));
  cpBodySetAngularVelocity(m_body, cpBodyGetAngularVelocity(m_body) +
                                       cpvcross(cpv(offsetX, offsetY), impulse) / cpBodyGetMoment(m_body));
}

void CCPhysicsBody::applyImpulse(const CCPoint& impulse, float offsetX, float offsetY) {
  applyImpulse(impulse.x, impulse.y, offsetX, offsetY);
}

void CCPhysicsBody::applyImpulse(CCPhysicsVector* impulse, float offsetX, float offsetY) {
  const cpVect j = vectorOf(impulse);
  applyImpulse(static_cast<float>(j.x), static_cast<float>(j.y), offsetX, offsetY);
}

// ---- position and angle ----

CCPoint CCPhysicsBody::getPosition() {
  const cpVect p = cpBodyGetPosition(m_body);
  return CCPoint(static_cast<float>(p.x), static_cast<float>(p.y));
}

void CCPhysicsBody::getPosition(float* x, float* y) {
  const CCPoint p = getPosition();
  if (x) *x = p.x;
  if (y) *y = p.y;
}

float CCPhysicsBody::getPositionX() { return getPosition().x; }
float CCPhysicsBody::getPositionY() { return getPosition().y; }

void CCPhysicsBody::setPosition(const CCPoint& position) { setPosition(position.x, position.y); }

void CCPhysicsBody::setPosition(float x, float y) {
  if (!allFinite("setPosition", {x, y})) return;
  cpBodySetPosition(m_body, cpv(x, y));
  // Collisions and queries see the shapes at the new place at once.
  cpSpace* space = cpBodyGetSpace(m_body);
  // Chipmunk does not allow reindexing while the space is locked, so the call is skipped then.
  if (space != nullptr && !cpSpaceIsLocked(space)) cpSpaceReindexShapesForBody(space, m_body);
  if (m_node != nullptr) m_node->setPosition(CCPoint(x, y));
}

void CCPhysicsBody::setPosition(CCPhysicsVector* position) {
  const cpVect p = vectorOf(position);
  setPosition(static_cast<float>(p.x), static_cast<float>(p.y));
}

// The other axis is read back from the body, not from the node, and goes through the same checks.
void CCPhysicsBody::setPositionX(float x) { setPosition(x, getPositionY()); }
void CCPhysicsBody::setPositionY(float y) { setPosition(getPositionX(), y); }

float CCPhysicsBody::getAngle() { return static_cast<float>(-cpBodyGetAngle(m_body)); }

void CCPhysicsBody::setAngle(float angle) {
  if (!allFinite("setAngle", {angle})) return;
  // The angle is in radians, while the node takes clockwise degrees: a quarter turn of 1.5708 is
  // stored as -1.5708 and the node gets 90.
  cpBodySetAngle(m_body, -static_cast<cpFloat>(angle));
  if (m_node != nullptr) m_node->setRotation(angle * kPhysicsRadiansToDegrees);
}

float CCPhysicsBody::getRotation() {
  return static_cast<float>(-cpBodyGetAngle(m_body) * static_cast<cpFloat>(kPhysicsRadiansToDegrees));
}

void CCPhysicsBody::setRotation(float rotation) {
  if (!allFinite("setRotation", {rotation})) return;
  const float radians = rotation * kPhysicsDegreesToRadians;
  cpBodySetAngle(m_body, -static_cast<cpFloat>(radians));
  // The node gets the caller's degrees unchanged, which avoids rounding from a trip through
  // radians.
  if (m_node != nullptr) m_node->setRotation(rotation);
}

// Measures between the two body positions, not between shape edges; a null body gives 0.
float CCPhysicsBody::dist(CCPhysicsBody* other) {
  if (other == nullptr) return 0;
  return static_cast<float>(cpvdist(cpBodyGetPosition(m_body), cpBodyGetPosition(other->m_body)));
}

// ---- the bound node ----

void CCPhysicsBody::bind(CCNode* node) {
  if (node == nullptr) {
    unbind();
    return;
  }
  // Retaining before releasing matters when the same node is bound again: releasing first could
  // destroy it if this were the last reference. The node does not move until the next update() or
  // position or angle setter.
  node->retain();
  if (m_node != nullptr) m_node->release();
  m_node = node;
}

void CCPhysicsBody::unbind() {
  if (m_node != nullptr) m_node->release();
  m_node = nullptr;
}

void CCPhysicsBody::update(float) {
  // Without a node nothing below runs, including the deferred sleep or wake.
  if (m_node == nullptr) return;
  const cpVect p = cpBodyGetPosition(m_body);
  m_node->setPosition(CCPoint(static_cast<float>(p.x), static_cast<float>(p.y)));
  // Negated and converted as in getRotation(), so the node shows what the getter reports.
  m_node->setRotation(static_cast<float>(-cpBodyGetAngle(m_body) * static_cast<cpFloat>(kPhysicsRadiansToDegrees)));
  // A sleep or wake that came while the space was locked takes effect now.
  if (static_cast<bool>(cpBodyIsSleeping(m_body)) != m_requestedSleep) {
    if (m_requestedSleep) {
      // A request on a static body, or in a space with sleeping off, ends quietly in here.
      sleepNow();
    } else {
      cpBodyActivate(m_body);
    }
  }
}

}  // namespace cocos2d
