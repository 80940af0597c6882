// One chipmunk body of a world, with the shapes attached to it and,
// optionally, one scene node that follows it: after every world step the
// bound node takes the body's position and rotation.
//
// Angles: chipmunk counts radians counter-clockwise, the node tree degrees
// clockwise. getAngle/setAngle and the angular velocity use radians in the
// clockwise sense (the negated chipmunk value), getRotation/setRotation
// degrees in the clockwise sense.
//
// The body owns its chipmunk body (the space's own static body excepted)
// and frees it when it dies; by then the world has taken it out of the
// space. A body keeps a plain pointer to its world; when the world dies
// first it detaches the body, which then works on its own, outside any
// space.
#pragma once

#include <chipmunk/chipmunk.h>

#include <cstdint>
#include <set>
#include <vector>
#include <string>

#include "CCArray.h"
#include "CCGeometry.h"
#include "CCObject.h"
#include "ChipmunkAdapter.h"

struct lua_State;

namespace cocos2d {

class CCNode;
class CCPhysicsShape;
class CCPhysicsVector;
class CCPhysicsWorld;
class CCPointArray;

class CCPhysicsBody : public CCObject {
 public:
  // The space's own static body (shared, not created).
  static CCPhysicsBody* defaultStaticBody(CCPhysicsWorld* world);
  static CCPhysicsBody* createStaticBody(CCPhysicsWorld* world);
  // Null (with a log line) when mass or moment is not a finite number above 0.
  static CCPhysicsBody* create(CCPhysicsWorld* world, float mass, float moment);
  ~CCPhysicsBody() override;

  cpBody* getCPBody() const { return m_body; }
  CCPhysicsWorld* getWorld() const { return m_world; }

  const char* getName() const { return m_name.c_str(); }
  void setName(const char* name) { m_name = name ? name : ""; }
  int getTag() const { return m_tag; }
  void setTag(int tag) { m_tag = tag; }

  bool isSleeping();
  void activate();
  void sleep();

  float getMass();
  void setMass(float mass);
  float getInertia();
  void setInertia(float inertia);

  CCPoint getVelocity();
  void getVelocity(float* x, float* y);
  void setVelocity(const CCPoint& velocity);
  void setVelocity(float x, float y);
  void setVelocity(CCPhysicsVector* velocity);
  float getVelocityLimit();
  void setVelocityLimit(float limit);
  float getAngleVelocity();
  void setAngleVelocity(float velocity);
  float getAngleVelocityLimit();
  void setAngleVelocityLimit(float limit);

  CCPoint getForce();
  void getForce(float* x, float* y);
  void setForce(const CCPoint& force);
  void setForce(float x, float y);
  void setForce(CCPhysicsVector* force);
  float getTorque();
  void setTorque(float torque);
  void resetForces();
  void applyForce(float forceX, float forceY, float offsetX = 0, float offsetY = 0);
  void applyForce(const CCPoint& force, float offsetX = 0, float offsetY = 0);
  void applyForce(CCPhysicsVector* force, float offsetX = 0, float offsetY = 0);
  void applyImpulse(float impulseX, float impulseY, float offsetX = 0, float offsetY = 0);
  void applyImpulse(const CCPoint& impulse, float offsetX = 0, float offsetY = 0);
  void applyImpulse(CCPhysicsVector* impulse, float offsetX = 0, float offsetY = 0);

  CCPoint getPosition();
  void getPosition(float* x, float* y);
  float getPositionX();
  float getPositionY();
  void setPosition(const CCPoint& position);
  void setPosition(float x, float y);
  void setPosition(CCPhysicsVector* position);
  void setPositionX(float x);
  void setPositionY(float y);
  float getAngle();
  void setAngle(float angle);
  float getRotation();
  void setRotation(float rotation);

  // Spanning the shapes: the largest value, or -99999 without shapes.
  float getElasticity();
  void setElasticity(float elasticity);
  float getFriction();
  void setFriction(float friction);
  bool isSensor();
  void setIsSensor(bool isSensor);
  // The first shape's value, or 0 without shapes.
  int getCollisionType();
  void setCollisionType(int collisionType);
  int getCollisionGroup();
  void setCollisionGroup(int collisionGroup);
  uint32_t getCollisionLayers();
  void setCollisionLayers(uint32_t layers);

  float dist(CCPhysicsBody* other);

  void bind(CCNode* node);
  void unbind();
  CCNode* getNode() const { return m_node; }

  // Shape makers answer the new shape, or null (with a log line) when the
  // numbers would break one of chipmunk's rules.
  CCPhysicsShape* addCircleShape(float radius, float offsetX = 0, float offsetY = 0);
  CCPhysicsShape* addBoxShape(float width, float height);
  CCPhysicsShape* addSegmentShape(const CCPoint& from, const CCPoint& to, float thickness);
  CCPhysicsShape* addPolygonShape(int numVertexes, cpVect* vertexes, float offsetX = 0, float offsetY = 0);
  CCPhysicsShape* addPolygonShape(CCPointArray* vertexes, float offsetX = 0, float offsetY = 0);
  // vertexes: the stack position of a table of numbers in the engine's Lua state.
  CCPhysicsShape* addPolygonShape(int vertexes, float offsetX = 0, float offsetY = 0);
  CCPhysicsShape* addPolygonShape(int numVertexes, float* vertexes, float offsetX = 0, float offsetY = 0);
  CCPhysicsShape* addShape(cpShape* shape);
  CCArray* getShapes() const { return m_shapes; }
  void removeShapeAtIndex(int index);
  void removeShape(CCPhysicsShape* shape);
  void removeAllShape();
  void removeSelf(bool unbind = true);

  bool testBodyUsingBB(CCPhysicsBody* other);
  bool testBody(CCPhysicsBody* other);

  // After each world step: the bound node follows, and a sleep or wake
  // asked for inside the step takes effect.
  void update(float dt) override;

  // The world is going away: take the body and its shapes out of the space
  // and forget the world.
  void detachFromWorld();
  // A shape this body made is dying.
  void forgetShape(CCPhysicsShape* shape) { m_madeShapes.erase(shape); }

 private:
  CCPhysicsBody(CCPhysicsWorld* world, cpBody* body, bool ownsBody);
  static CCPhysicsBody* make(CCPhysicsWorld* world, cpBody* body, bool ownsBody);
  CCPhysicsShape* attach(cpShape* shape);
  static void limitedVelocityUpdate(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt);
  void collectShapesInSpace(std::vector<cpShape*>& shapes);
  bool isDynamic() const;
  bool worldIsLocked() const;
  void sleepNow();
  void syncNodeRotation(float degrees);

  CCPhysicsWorld* m_world;
  cpSpace* m_space;
  cpBody* m_body;
  bool m_ownsBody;
  CCArray* m_shapes;
  CCNode* m_node = nullptr;
  int m_tag = 0;
  std::string m_name;
  bool m_requestedSleep = false;
  physics_adapter::VelocityLimits m_limits;
  // Every shape this body made that is still alive, in the list or not.
  std::set<CCPhysicsShape*> m_madeShapes;
};

}  // namespace cocos2d
