#include "CCPhysicsWorld.h"

#include <vector>

#include "CCCommon.h"
#include "CCDirector.h"
#include "CCPhysicsBody.h"
#include "CCPhysicsCollisionProxy.h"
#include "CCPhysicsShape.h"
#include "CCPhysicsVectorArray.h"
#include "CCScheduler.h"
#include "ChipmunkAdapter.h"
#include "PhysicsInput.h"
#include "PolygonVertices.h"

namespace cocos2d {

using physics_input::allFinite;
using physics_input::refuse;

namespace {
// The floor of a scheduled step: at 60 frames per second each step
// simulates 1/30 s.
const float kShortestScheduledStep = 1.0f / 30.0f;

template <class T>
T* at(CCArray* array, unsigned int i) {
  return static_cast<T*>(array->objectAtIndex(i));
}

// Hands the elements over to a local list, retained, and empties the array,
// so that work on them may add to the array again.
template <class T>
std::vector<T*> takeAll(CCArray* array) {
  std::vector<T*> items;
  for (unsigned int i = 0; i < array->count(); ++i) {
    items.push_back(at<T>(array, i));
    items.back()->retain();
  }
  array->removeAllObjects();
  return items;
}
}  // namespace

// A world can lose its last reference from a script that a chipmunk
// callback runs; it stays alive until the call that ran chipmunk is done.
class CCPhysicsWorld::Hold {
 public:
  explicit Hold(CCPhysicsWorld* world) : m_world(world->m_destroying ? nullptr : world) {
    if (m_world) m_world->retain();
  }
  ~Hold() {
    if (m_world) m_world->release();
  }

 private:
  CCPhysicsWorld* m_world;
};

CCPhysicsWorld* CCPhysicsWorld::create() {
  CCPhysicsWorld* world = new CCPhysicsWorld();
  if (world->init()) {
    world->autorelease();
    return world;
  }
  delete world;
  return nullptr;
}

CCPhysicsWorld* CCPhysicsWorld::create(float gravityX, float gravityY) {
  CCPhysicsWorld* world = create();
  if (world) world->setGravity(gravityX, gravityY);
  return world;
}

bool CCPhysicsWorld::init() {
  if (!CCNode::init()) return false;
  m_space = cpSpaceNew();
  cpSpaceSetGravity(m_space, cpvzero);
  cpSpaceSetSleepTimeThreshold(m_space, physics_adapter::kManualSleepThreshold);
  cpSpaceSetUserData(m_space, this);
  for (CCArray** array : {&m_bodies, &m_removedBodies, &m_removedShapes, &m_addedBodies, &m_addedShapes, &m_listeners}) {
    *array = CCArray::create();
    (*array)->retain();
  }
  return true;
}

CCPhysicsWorld::~CCPhysicsWorld() {
  m_destroying = true;
  if (m_space == nullptr) return;
  removeAllCollisionListeners();
  removeAllBodies(true);
  // Bodies that live on (held by scripts, or waiting in the lists) leave
  // the space and forget the world before the space goes.
  for (CCPhysicsBody* body : std::set<CCPhysicsBody*>(m_liveBodies)) body->detachFromWorld();
  m_liveBodies.clear();
  std::vector<cpShape*> strays;
  cpSpaceEachShape(
      m_space, [](cpShape* shape, void* data) { static_cast<std::vector<cpShape*>*>(data)->push_back(shape); },
      &strays);
  for (cpShape* shape : strays) cpSpaceRemoveShape(m_space, shape);
  for (CCArray* array : {m_bodies, m_removedBodies, m_removedShapes, m_addedBodies, m_addedShapes, m_listeners})
    array->release();
  cpSpaceFree(m_space);
}

// ---- space settings ----

CCPoint CCPhysicsWorld::getGravity() {
  const cpVect g = cpSpaceGetGravity(m_space);
  return CCPoint(static_cast<float>(g.x), static_cast<float>(g.y));
}

void CCPhysicsWorld::getGravity(float* x, float* y) {
  const CCPoint g = getGravity();
  if (x) *x = g.x;
  if (y) *y = g.y;
}

void CCPhysicsWorld::setGravity(float x, float y) {
  if (allFinite("setGravity", {x, y})) cpSpaceSetGravity(m_space, cpv(x, y));
}

float CCPhysicsWorld::getDamping() { return static_cast<float>(cpSpaceGetDamping(m_space)); }

void CCPhysicsWorld::setDamping(float damping) {
  if (allFinite("setDamping", {damping})) cpSpaceSetDamping(m_space, damping);
}

float CCPhysicsWorld::getIdleSpeedThreshold() { return static_cast<float>(cpSpaceGetIdleSpeedThreshold(m_space)); }

void CCPhysicsWorld::setIdleSpeedThreshold(float threshold) {
  if (allFinite("setIdleSpeedThreshold", {threshold})) cpSpaceSetIdleSpeedThreshold(m_space, threshold);
}

bool CCPhysicsWorld::isLocked() { return physics_adapter::lockCount(m_space) == 1; }

// ---- body makers ----

CCPhysicsBody* CCPhysicsWorld::makeBody(float mass, float moment) {
  if (mass > 0) return CCPhysicsBody::create(this, mass, moment);
  return CCPhysicsBody::createStaticBody(this);
}

CCPhysicsBody* CCPhysicsWorld::finishBody(CCPhysicsBody* body, CCPhysicsShape* shape) {
  if (body == nullptr || shape == nullptr) return nullptr;
  addBody(body);
  return body;
}

CCPhysicsBody* CCPhysicsWorld::createCircleBody(float mass, float radius, float offsetX, float offsetY) {
  if (!allFinite("createCircleBody", {mass, radius, offsetX, offsetY})) return nullptr;
  const float moment = static_cast<float>(cpMomentForCircle(mass, 0, radius, cpv(offsetX, offsetY)));
  CCPhysicsBody* body = makeBody(mass, moment);
  return finishBody(body, body ? body->addCircleShape(radius, offsetX, offsetY) : nullptr);
}

CCPhysicsBody* CCPhysicsWorld::createBoxBody(float mass, float width, float height) {
  if (!allFinite("createBoxBody", {mass, width, height})) return nullptr;
  const float moment = static_cast<float>(cpMomentForBox(mass, width, height));
  CCPhysicsBody* body = makeBody(mass, moment);
  return finishBody(body, body ? body->addBoxShape(width, height) : nullptr);
}

CCPhysicsBody* CCPhysicsWorld::createPolygonBody(float mass, int numVertexes, cpVect* vertexes, float offsetX,
                                                 float offsetY) {
  if (!allFinite("createPolygonBody", {mass})) return nullptr;
  std::vector<cpVect> hull;
  if (!physics_polygon::convexHull("createPolygonBody", numVertexes, vertexes, offsetX, offsetY, hull))
    return nullptr;
  const float moment =
      static_cast<float>(cpMomentForPoly(mass, static_cast<int>(hull.size()), hull.data(), cpvzero, 0));
  CCPhysicsBody* body = makeBody(mass, moment);
  return finishBody(body, body ? body->addPolygonShape(numVertexes, vertexes, offsetX, offsetY) : nullptr);
}

CCPhysicsBody* CCPhysicsWorld::createPolygonBody(float mass, CCPointArray* vertexes, float offsetX, float offsetY) {
  return createPolygonBody(mass, CCPhysicsVectorArray::createFromCCPointArray(vertexes), offsetX, offsetY);
}

CCPhysicsBody* CCPhysicsWorld::createPolygonBody(float mass, int vertexes, float offsetX, float offsetY) {
  return createPolygonBody(mass, CCPhysicsVectorArray::createFromLuaTable(vertexes), offsetX, offsetY);
}

CCPhysicsBody* CCPhysicsWorld::createPolygonBody(float mass, CCPhysicsVectorArray* vertexes, float offsetX,
                                                 float offsetY) {
  if (vertexes == nullptr) return nullptr;
  return createPolygonBody(mass, vertexes->getCount(), vertexes->getVertexes(), offsetX, offsetY);
}

// ---- bodies ----

bool CCPhysicsWorld::bodyInSpace(cpBody* body) const { return cpBodyGetSpace(body) == m_space; }

void CCPhysicsWorld::addWaitingShapes(CCPhysicsBody* body) {
  CCArray* shapes = body->getShapes();
  for (unsigned int i = 0; i < shapes->count(); ++i) {
    CCPhysicsShape* shape = at<CCPhysicsShape>(shapes, i);
    cpShape* cp = shape->getCPShape();
    if (cpShapeGetSpace(cp) == nullptr && !m_addedShapes->containsObject(shape)) cpSpaceAddShape(m_space, cp);
  }
}

// Chipmunk 7 takes a shape only once its body is in the space, static
// bodies included; the body brings the shapes that waited for it.
void CCPhysicsWorld::enterSpace(CCPhysicsBody* body) {
  cpBody* cp = body->getCPBody();
  if (!bodyInSpace(cp)) cpSpaceAddBody(m_space, cp);
  addWaitingShapes(body);
}

// A body leaves the space with its shapes, so that nothing in the space
// points to a body outside it.
void CCPhysicsWorld::leaveSpace(CCPhysicsBody* body) {
  cpBody* cp = body->getCPBody();
  if (!bodyInSpace(cp)) return;
  std::vector<cpShape*> shapes;
  if (cp == cpSpaceGetStaticBody(m_space)) {
    CCArray* own = body->getShapes();
    for (unsigned int i = 0; i < own->count(); ++i) shapes.push_back(at<CCPhysicsShape>(own, i)->getCPShape());
  } else {
    cpBodyEachShape(
        cp, [](cpBody*, cpShape* shape, void* data) { static_cast<std::vector<cpShape*>*>(data)->push_back(shape); },
        &shapes);
  }
  for (cpShape* shape : shapes) {
    if (cpShapeGetSpace(shape) == m_space) cpSpaceRemoveShape(m_space, shape);
  }
  if (cp != cpSpaceGetStaticBody(m_space)) cpSpaceRemoveBody(m_space, cp);
}

void CCPhysicsWorld::addBody(CCPhysicsBody* body) {
  if (body == nullptr) return;
  if (body->getWorld() != this) {
    refuse("addBody", "the body belongs to another world");
    return;
  }
  cpBody* cp = body->getCPBody();
  if (m_index.count(cp) != 0 || m_addedBodies->containsObject(body)) {
    refuse("addBody", "the body is already in the world");
    return;
  }
  if (m_removedBodies->containsObject(body)) {
    // Removed and added again before the removal took effect: it stays.
    m_index[cp] = body;
    body->retain();
    m_bodies->addObject(body);
    m_removedBodies->removeObject(body);
    return;
  }
  if (cpSpaceIsLocked(m_space)) {
    m_addedBodies->addObject(body);  // joins at the end of the step
    return;
  }
  enterSpace(body);
  m_index[cp] = body;
  body->retain();
  m_bodies->addObject(body);
}

CCPhysicsBody* CCPhysicsWorld::getBodyByTag(int tag) {
  for (const auto& entry : m_index) {
    if (entry.second->getTag() == tag) return entry.second;
  }
  return nullptr;
}

void CCPhysicsWorld::removeBodyByTag(int tag, bool unbind) {
  CCPhysicsBody* body = getBodyByTag(tag);
  if (body != nullptr) removeBody(body, unbind);
}

void CCPhysicsWorld::forgetFromIndex(CCPhysicsBody* body, bool unbind) {
  m_removedBodies->addObject(body);
  m_bodies->removeObject(body);
  if (unbind) body->unbind();
}

void CCPhysicsWorld::removeBody(CCPhysicsBody* body, bool unbind) {
  if (body == nullptr) return;
  if (m_addedBodies->containsObject(body)) {
    // Added inside this step and removed again: it never joins.
    if (unbind) body->unbind();
    m_addedBodies->removeObject(body);
    return;
  }
  auto entry = m_index.find(body->getCPBody());
  if (entry == m_index.end() || entry->second != body) return;
  m_index.erase(entry);
  forgetFromIndex(body, unbind);
  body->release();  // the index's reference; the removed list holds one
  if (!cpSpaceIsLocked(m_space)) flushPending();
}

void CCPhysicsWorld::removeAllBodies(bool unbind) {
  std::vector<CCPhysicsBody*> bodies;
  for (const auto& entry : m_index) bodies.push_back(entry.second);
  m_index.clear();
  for (CCPhysicsBody* body : bodies) {
    forgetFromIndex(body, unbind);
    body->release();  // the index's reference
  }
  if (!m_destroying && !cpSpaceIsLocked(m_space)) flushPending();
}

CCPhysicsBody* CCPhysicsWorld::getBodyByCpBody(cpBody* body) {
  auto entry = m_index.find(body);
  if (entry != m_index.end()) return entry->second;
  for (unsigned int i = 0; i < m_removedBodies->count(); ++i) {
    CCPhysicsBody* removed = at<CCPhysicsBody>(m_removedBodies, i);
    if (removed->getCPBody() == body) return removed;
  }
  return nullptr;
}

// ---- shapes ----

void CCPhysicsWorld::addShape(CCPhysicsShape* shape) {
  if (shape == nullptr) return;
  cpShape* cp = shape->getCPShape();
  if (cpShapeGetSpace(cp) != nullptr || m_addedShapes->containsObject(shape)) {
    refuse("addShape", "the shape is already in a space");
    return;
  }
  if (cpSpaceIsLocked(m_space)) {
    m_removedShapes->removeObject(shape);
    m_addedShapes->addObject(shape);
    return;
  }
  // A shape whose body is not in the space yet waits for it.
  cpBody* body = cpShapeGetBody(cp);
  if (body != nullptr && bodyInSpace(body)) cpSpaceAddShape(m_space, cp);
}

void CCPhysicsWorld::removeShape(CCPhysicsShape* shape) {
  if (shape == nullptr) return;
  cpShape* cp = shape->getCPShape();
  if (m_addedShapes->containsObject(shape)) {
    // Added and removed within one step: it never joins.
    m_addedShapes->removeObject(shape);
    return;
  }
  if (cpShapeGetSpace(cp) != m_space) return;
  if (cpSpaceIsLocked(m_space)) {
    if (!m_removedShapes->containsObject(shape)) m_removedShapes->addObject(shape);
    return;
  }
  {
    // Removing a touching shape reports "separate" to the listeners, whose
    // scripts may change the world; their changes wait in the lists.
    Hold hold(this);
    cpSpaceRemoveShape(m_space, cp);
    if (!m_destroying) flushPending();
  }
}

// ---- running ----

void CCPhysicsWorld::start() {
  CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
  if (!scheduler->isScheduledForTarget(schedule_selector(CCPhysicsWorld::update), this))
    scheduler->scheduleUpdateForTarget(this, INT_MIN, false);
}

void CCPhysicsWorld::stop() { CCDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this); }

void CCPhysicsWorld::update(float dt) { step(dt < kShortestScheduledStep ? kShortestScheduledStep : dt); }

void CCPhysicsWorld::onExit() {
  stop();
  CCNode::onExit();
}

void CCPhysicsWorld::step(float dt) {
  if (!allFinite("step", {dt})) return;
  if (cpSpaceIsLocked(m_space)) {
    refuse("step", "the world is already inside a step");
    return;
  }
  Hold hold(this);
  cpSpaceStep(m_space, dt);
  std::vector<CCPhysicsBody*> bodies;
  for (const auto& entry : m_index) {
    bodies.push_back(entry.second);
    entry.second->retain();
  }
  for (CCPhysicsBody* body : bodies) {
    body->update(dt);
    body->release();
  }
  flushPending();
}

// The changes that waited for the space to be unlocked, in this order:
// removed shapes, added bodies, removed bodies, added shapes. Removing a
// shape can report "separate" to scripts that queue more changes, so the
// lists are taken over before the work and drained until they stay empty.
void CCPhysicsWorld::flushPending() {
  Hold hold(this);
  while (m_removedShapes->count() + m_addedBodies->count() + m_removedBodies->count() + m_addedShapes->count() > 0) {
    for (CCPhysicsShape* shape : takeAll<CCPhysicsShape>(m_removedShapes)) {
      if (cpShapeGetSpace(shape->getCPShape()) == m_space) cpSpaceRemoveShape(m_space, shape->getCPShape());
      shape->release();
    }
    for (CCPhysicsBody* body : takeAll<CCPhysicsBody>(m_addedBodies)) {
      if (m_index.count(body->getCPBody()) == 0) {
        enterSpace(body);
        m_index[body->getCPBody()] = body;
        m_bodies->addObject(body);
        body->retain();  // now the index's reference
      }
      body->release();
    }
    for (CCPhysicsBody* body : takeAll<CCPhysicsBody>(m_removedBodies)) {
      leaveSpace(body);
      body->release();
    }
    for (CCPhysicsShape* shape : takeAll<CCPhysicsShape>(m_addedShapes)) {
      cpShape* cp = shape->getCPShape();
      cpBody* body = cpShapeGetBody(cp);
      if (cpShapeGetSpace(cp) == nullptr && body != nullptr && bodyInSpace(body)) cpSpaceAddShape(m_space, cp);
      shape->release();
    }
  }
}

}  // namespace cocos2d
