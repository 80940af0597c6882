// What the physics script package needs beside the classes themselves:
// the table forms of the polygon makers (read on the calling Lua state),
// the layer mask as scripts write it, and the package's registration.
#pragma once

#include "CCArray.h"
#include "CCNode.h"
#include "CCPhysicsBody.h"
#include "CCPhysicsCollisionEvent.h"
#include "CCPhysicsDebugNode.h"
#include "CCPhysicsShape.h"
#include "CCPhysicsVector.h"
#include "CCPhysicsWorld.h"
#include "CCPointArray.h"
#include "PhysicsScriptPackage.h"
#include "tolua_fix.h"

namespace cocos2d {

// vertexes: the stack position of a table {x1, y1, x2, y2, ...}.
CCPhysicsBody* createPolygonBody(CCPhysicsWorld* world, lua_State* L, float mass, int vertexes, float offsetX,
                                 float offsetY);
CCPhysicsShape* addPolygonShape(CCPhysicsBody* body, lua_State* L, int vertexes, float offsetX, float offsetY);

// Scripts write a layer mask as a signed 32-bit number (-1 for every
// layer) or as an unsigned one; both give the same 32 bits.
uint32_t layerMaskFromScript(double layers);
void setCollisionLayers(CCPhysicsBody* body, double layers);
void setCollisionLayers(CCPhysicsShape* shape, double layers);

}  // namespace cocos2d
