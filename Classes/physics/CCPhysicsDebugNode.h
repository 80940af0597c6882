// Draws the shapes (and constraints) of a chipmunk space with the engine's
// primitive-drawing node, so that a script can watch a world: every frame
// the node collects the space's current geometry, draws it and empties its
// buffer again. A node made for a world keeps that world (and so its space)
// alive for as long as the node lives, since a script may keep the node in
// its scene and drop the world; the world holds nothing of the node. A node
// made for a bare space does not own it: it is removed (or given a null
// space) before the space goes.
#pragma once

#include <chipmunk/chipmunk.h>

#include "CCDrawNode.h"

namespace cocos2d {

class CCPhysicsWorld;

class CCPhysicsDebugNode : public CCDrawNode {
 public:
  static CCPhysicsDebugNode* create(cpSpace* space);
  // Draws the world's space and holds a reference to the world.
  static CCPhysicsDebugNode* createForWorld(CCPhysicsWorld* world);
  ~CCPhysicsDebugNode() override;

  cpSpace* getSpace() const { return m_space; }
  void setSpace(cpSpace* space) { m_space = space; }

  void draw() override;

 private:
  void drawShape(cpShape* shape);
  void drawConstraint(cpConstraint* constraint);

  cpSpace* m_space = nullptr;
  CCPhysicsWorld* m_world = nullptr;  // retained; null for a bare space
};

}  // namespace cocos2d
