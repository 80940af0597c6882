// A scene node that owns one chipmunk space. Once started it steps the
// space every frame, lets each body move its bound node, and then applies
// the additions and removals that arrived while the space was locked
// inside the step (from collision callbacks). Main thread only.
//
// The wrapper's numbers are floats, widened to chipmunk's doubles on the
// way in. Every call that would break one of chipmunk's own rules (which
// end the process) is refused with a log line instead.
#pragma once

#include <chipmunk/chipmunk.h>

#include <map>
#include <set>

#include "CCArray.h"
#include "CCNode.h"

namespace cocos2d {

class CCPhysicsBody;
class CCPhysicsCollisionProxy;
class CCPhysicsDebugNode;
class CCPhysicsShape;
class CCPhysicsVectorArray;
class CCPointArray;

class CCPhysicsWorld : public CCNode {
 public:
  static CCPhysicsWorld* create();
  static CCPhysicsWorld* create(float gravityX, float gravityY);
  ~CCPhysicsWorld() override;
  bool init() override;

  cpSpace* getSpace() const { return m_space; }
  CCPoint getGravity();
  void getGravity(float* x, float* y);
  void setGravity(float x, float y);
  float getDamping();
  void setDamping(float damping);
  float getIdleSpeedThreshold();
  void setIdleSpeedThreshold(float threshold);
  // True while chipmunk is inside a step (or a removal's callbacks).
  bool isLocked();

  // Body makers: a mass of 0 or below makes a static body. Each answers
  // the body, already added, or null (with a log line) for unusable numbers.
  CCPhysicsBody* createCircleBody(float mass, float radius, float offsetX = 0, float offsetY = 0);
  CCPhysicsBody* createBoxBody(float mass, float width, float height);
  CCPhysicsBody* createPolygonBody(float mass, int numVertexes, cpVect* vertexes, float offsetX = 0,
                                   float offsetY = 0);
  CCPhysicsBody* createPolygonBody(float mass, CCPointArray* vertexes, float offsetX = 0, float offsetY = 0);
  // vertexes: the stack position of a table of numbers in the engine's Lua state.
  CCPhysicsBody* createPolygonBody(float mass, int vertexes, float offsetX = 0, float offsetY = 0);
  CCPhysicsBody* createPolygonBody(float mass, CCPhysicsVectorArray* vertexes, float offsetX = 0,
                                   float offsetY = 0);

  CCArray* getAllBodies() const { return m_bodies; }
  void addBody(CCPhysicsBody* body);
  CCPhysicsBody* getBodyByTag(int tag);
  void removeBodyByTag(int tag, bool unbind = true);
  void removeBody(CCPhysicsBody* body, bool unbind = true);
  void removeAllBodies(bool unbind = true);
  CCPhysicsBody* getBodyByCpBody(cpBody* body);
  void addShape(CCPhysicsShape* shape);
  void removeShape(CCPhysicsShape* shape);

  void addCollisionScriptListener(int handler, int collisionTypeA, int collisionTypeB);
  void removeCollisionScriptListener(int collisionTypeA, int collisionTypeB);
  void removeAllCollisionListeners();
  CCArray* getCollisionListeners() const { return m_listeners; }

  CCPhysicsDebugNode* createDebugNode();

  void start();
  void stop();
  virtual void step(float dt);
  void update(float dt) override;
  void onExit() override;

  // Bodies made for this world register here while they live, so that a
  // world that dies first can detach them.
  void attachBody(CCPhysicsBody* body) { m_liveBodies.insert(body); }
  void forgetBody(CCPhysicsBody* body) { m_liveBodies.erase(body); }
  // A body that has just entered the space brings its waiting shapes in.
  void addWaitingShapes(CCPhysicsBody* body);

 private:
  // Keeps the world alive across a call that may run scripts.
  class Hold;
  CCPhysicsBody* finishBody(CCPhysicsBody* body, CCPhysicsShape* shape);
  CCPhysicsBody* makeBody(float mass, float moment);
  bool bodyInSpace(cpBody* body) const;
  void enterSpace(CCPhysicsBody* body);
  void leaveSpace(CCPhysicsBody* body);
  void forgetFromIndex(CCPhysicsBody* body, bool unbind);
  void flushPending();

  cpSpace* m_space = nullptr;
  std::map<cpBody*, CCPhysicsBody*> m_index;
  CCArray* m_bodies = nullptr;
  CCArray* m_removedBodies = nullptr;
  CCArray* m_removedShapes = nullptr;
  CCArray* m_addedBodies = nullptr;
  CCArray* m_addedShapes = nullptr;
  CCArray* m_listeners = nullptr;
  std::set<CCPhysicsBody*> m_liveBodies;
  bool m_destroying = false;
};

}  // namespace cocos2d
