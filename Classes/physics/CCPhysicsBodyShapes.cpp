// The shapes of a body: making them, taking them away, the properties that
// span all of them, and the body-to-body tests built on them.
#include <algorithm>

#include "CCPhysicsBody.h"
#include "CCPhysicsShape.h"
#include "CCPhysicsVectorArray.h"
#include "CCPhysicsWorld.h"
#include "PhysicsInput.h"
#include "PolygonVertices.h"

namespace cocos2d {

using physics_input::allFinite;
using physics_input::refuse;

namespace {
// Start value of the scans in getElasticity and getFriction: shapes with 0.2 and 0.8 give 0.8, and
// only an empty list lets it through.
const float kNoShapeValue = -99999.0f;

// A visitor must not take shapes out of the array: the index still moves on by one, so the next
// shape would be skipped.
template <class Visit>
void eachShape(CCArray* shapes, Visit visit) {
  for (unsigned int i = 0; i < shapes->count(); ++i) visit(static_cast<CCPhysicsShape*>(shapes->objectAtIndex(i)));
}

template <class Visit>
void eachShapeBackwards(CCArray* shapes, Visit visit) {
  // The unsigned counter stops at 1 and the index is one less, since a test for i >= 0 would never
  // end. Three shapes are visited as 2, 1, 0.
  for (unsigned int i = shapes->count(); i > 0; --i)
    visit(static_cast<CCPhysicsShape*>(shapes->objectAtIndex(i - 1)));
}

CCPhysicsShape* firstShape(CCArray* shapes) {
  return shapes->count() > 0 ? static_cast<CCPhysicsShape*>(shapes->objectAtIndex(0)) : nullptr;
}
}  // namespace

// The shape makers end here once their checks have passed. The array holds a reference to the
// wrapper, while m_madeShapes keeps a plain pointer that forgetShape has to erase when the wrapper
// dies. On a detached body the shape joins the list but no space.
CCPhysicsShape* CCPhysicsBody::attach(cpShape* shape) {
  CCPhysicsShape* wrapper = CCPhysicsShape::create(shape);
  wrapper->setOwner(this);
  m_madeShapes.insert(wrapper);
  m_shapes->addObject(wrapper);
  if (m_world != nullptr) m_world->addShape(wrapper);
  return wrapper;
}

CCPhysicsShape* CCPhysicsBody::addCircleShape(float radius, float offsetX, float offsetY) {
  // The finite test comes first because a NaN compares false with 0 and would slip past the range
  // test below. A radius of 0 is accepted.
  if (!allFinite("addCircleShape", {radius, offsetX, offsetY})) return nullptr;
  if (radius < 0) {
    refuse("addCircleShape", "radius below 0");
    return nullptr;
  }
  return attach(cpCircleShapeNew(m_body, radius, cpv(offsetX, offsetY)));
}

CCPhysicsShape* CCPhysicsBody::addBoxShape(float width, float height) {
  if (!allFinite("addBoxShape", {width, height})) return nullptr;
  if (width == 0 || height == 0) {
    refuse("addBoxShape", "a box needs a width and a height");
    return nullptr;
  }
  // A negative size counts by its amount: -40 by 20 makes a box of 40 by 20, centred on the body's
  // origin.
  return attach(cpBoxShapeNew(m_body, std::fabs(width), std::fabs(height), 0));
}

CCPhysicsShape* CCPhysicsBody::addSegmentShape(const CCPoint& from, const CCPoint& to, float thickness) {
  if (!allFinite("addSegmentShape", {from.x, from.y, to.x, to.y, thickness})) return nullptr;
  if (thickness < 0) {
    refuse("addSegmentShape", "thickness below 0");
    return nullptr;
  }
  // Chipmunk takes this number as a radius around the line, so a thickness of 2 makes a segment 4
  // units across.
  return attach(cpSegmentShapeNew(m_body, cpv(from.x, from.y), cpv(to.x, to.y), thickness));
}

CCPhysicsShape* CCPhysicsBody::addPolygonShape(int numVertexes, cpVect* vertexes, float offsetX, float offsetY) {
  std::vector<cpVect> hull;
  if (!physics_polygon::convexHull("addPolygonShape", numVertexes, vertexes, offsetX, offsetY, hull)) return nullptr;
  // The offsets go to convexHull, so the transform stays the identity. Chipmunk copies the
  // vertices, and the local vector may die on return.
  return attach(cpPolyShapeNew(m_body, static_cast<int>(hull.size()), hull.data(), cpTransformIdentity, 0));
}

// This overload and the two below only convert their input; the checks and the hull come from the
// cpVect overload they call.
CCPhysicsShape* CCPhysicsBody::addPolygonShape(CCPointArray* vertexes, float offsetX, float offsetY) {
  CCPhysicsVectorArray* array = CCPhysicsVectorArray::createFromCCPointArray(vertexes);
  return addPolygonShape(array->getCount(), array->getVertexes(), offsetX, offsetY);
}

CCPhysicsShape* CCPhysicsBody::addPolygonShape(int vertexes, float offsetX, float offsetY) {
  CCPhysicsVectorArray* array = CCPhysicsVectorArray::createFromLuaTable(vertexes);
  return addPolygonShape(array->getCount(), array->getVertexes(), offsetX, offsetY);
}

CCPhysicsShape* CCPhysicsBody::addPolygonShape(int numVertexes, float* vertexes, float offsetX, float offsetY) {
  CCPhysicsVectorArray* array = CCPhysicsVectorArray::createFromFloatArray(numVertexes, vertexes);
  return addPolygonShape(array->getCount(), array->getVertexes(), offsetX, offsetY);
}

CCPhysicsShape* CCPhysicsBody::addShape(cpShape* shape) {
  if (shape == nullptr) return nullptr;
  // attach will put the shape into this body's world, so it must not be in a space yet. A refused
  // shape is not freed here and stays with the caller.
  if (cpShapeGetBody(shape) != m_body || cpShapeGetSpace(shape) != nullptr) {
    refuse("addShape", "the shape belongs to another body or is already in a space");
    return nullptr;
  }
  return attach(shape);
}

void CCPhysicsBody::removeShapeAtIndex(int index) {
  if (index < 0 || static_cast<unsigned int>(index) >= m_shapes->count()) return;
  // The world goes first, while the array's reference still keeps the shape alive; after the
  // removal below the pointer may be dead.
  if (m_world != nullptr) m_world->removeShape(static_cast<CCPhysicsShape*>(m_shapes->objectAtIndex(index)));
  m_shapes->removeObjectAtIndex(index);
}

void CCPhysicsBody::removeShape(CCPhysicsShape* shape) {
  if (shape == nullptr) return;
  const unsigned int index = m_shapes->indexOfObject(shape);
  if (index < m_shapes->count()) removeShapeAtIndex(static_cast<int>(index));
}

void CCPhysicsBody::removeAllShape() {
  if (m_world != nullptr) eachShape(m_shapes, [this](CCPhysicsShape* shape) { m_world->removeShape(shape); });
  m_shapes->removeAllObjects();
}

// The shapes leave the world before their body does. Without a world only the binding and the
// shape list are cleared. The final release may destroy the body, so a caller needs its own
// reference to use it afterwards.
void CCPhysicsBody::removeSelf(bool unbindNode) {
  retain();  // the world may hold the last reference
  if (unbindNode) unbind();
  removeAllShape();
  if (m_world != nullptr) m_world->removeBody(this, true);
  release();
}

// ---- properties spanning the shapes ----

float CCPhysicsBody::getElasticity() {
  float largest = kNoShapeValue;
  eachShape(m_shapes, [&](CCPhysicsShape* shape) { largest = std::max(largest, shape->getElasticity()); });
  return largest;
}

// Writes to the shapes present now and stores nothing on the body, so a shape added later keeps
// its own value. The other setters below work the same way.
void CCPhysicsBody::setElasticity(float elasticity) {
  eachShapeBackwards(m_shapes, [=](CCPhysicsShape* shape) { shape->setElasticity(elasticity); });
}

float CCPhysicsBody::getFriction() {
  float largest = kNoShapeValue;
  eachShape(m_shapes, [&](CCPhysicsShape* shape) { largest = std::max(largest, shape->getFriction()); });
  return largest;
}

void CCPhysicsBody::setFriction(float friction) {
  eachShapeBackwards(m_shapes, [=](CCPhysicsShape* shape) { shape->setFriction(friction); });
}

bool CCPhysicsBody::isSensor() {
  bool any = false;
  eachShape(m_shapes, [&](CCPhysicsShape* shape) { any = any || shape->isSensor(); });
  return any;
}

void CCPhysicsBody::setIsSensor(bool isSensor) {
  eachShape(m_shapes, [=](CCPhysicsShape* shape) { shape->setIsSensor(isSensor); });
}

// The first shape speaks for all of them. That matches the setter, which writes to every shape,
// until one is changed on its own or added later.
int CCPhysicsBody::getCollisionType() {
  CCPhysicsShape* first = firstShape(m_shapes);
  return first ? first->getCollisionType() : 0;
}

void CCPhysicsBody::setCollisionType(int collisionType) {
  eachShape(m_shapes, [=](CCPhysicsShape* shape) { shape->setCollisionType(collisionType); });
}

int CCPhysicsBody::getCollisionGroup() {
  CCPhysicsShape* first = firstShape(m_shapes);
  return first ? first->getCollisionGroup() : 0;
}

void CCPhysicsBody::setCollisionGroup(int collisionGroup) {
  eachShape(m_shapes, [=](CCPhysicsShape* shape) { shape->setCollisionGroup(collisionGroup); });
}

uint32_t CCPhysicsBody::getCollisionLayers() {
  CCPhysicsShape* first = firstShape(m_shapes);
  return first ? first->getCollisionLayers() : 0;
}

void CCPhysicsBody::setCollisionLayers(uint32_t layers) {
  eachShape(m_shapes, [=](CCPhysicsShape* shape) { shape->setCollisionLayers(layers); });
}

// ---- body tests ----

bool CCPhysicsBody::testBodyUsingBB(CCPhysicsBody* other) {
  if (other == nullptr) return false;
  bool hit = false;
  // Pairs each shape of one body with each of the other, 2 and 3 shapes making 6 pairs. After the
  // first hit the loops run on, but || skips the remaining tests. A body without shapes never
  // hits.
  eachShape(other->m_shapes, [&](CCPhysicsShape* theirs) {
    eachShape(m_shapes, [&](CCPhysicsShape* mine) { hit = hit || theirs->testShapeUsingBB(mine); });
  });
  return hit;
}

bool CCPhysicsBody::testBody(CCPhysicsBody* other) {
  if (other == nullptr) return false;
  bool hit = false;
  eachShape(other->m_shapes, [&](CCPhysicsShape* theirs) {
    eachShape(m_shapes, [&](CCPhysicsShape* mine) { hit = hit || theirs->testShape(mine); });
  });
  return hit;
}

}  // namespace cocos2d
