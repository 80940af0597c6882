// Draws the shapes (and constraints) of a chipmunk space with the engine's
// primitive-drawing node, so that a script can watch a world: every frame
// the node collects the space's current geometry, draws it and empties its
// buffer again. The node does not own the space: it is removed (or given a
// null space) before its world goes.
#pragma once

#include <chipmunk/chipmunk.h>

#include "CCDrawNode.h"

namespace cocos2d {

class CCPhysicsDebugNode : public CCDrawNode {
 public:
  static CCPhysicsDebugNode* create(cpSpace* space);

  cpSpace* getSpace() const { return m_space; }
  void setSpace(cpSpace* space) { m_space = space; }

  void draw() override;

 private:
  void drawShape(cpShape* shape);
  void drawConstraint(cpConstraint* constraint);

  cpSpace* m_space = nullptr;
};

}  // namespace cocos2d
