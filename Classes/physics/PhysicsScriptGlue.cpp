/*
 * Carries script arguments into the physics wrapper: vertex tables become vector arrays, and layer
 * numbers become 32-bit masks.
 */
#include "PhysicsScriptGlue.h"

#include <cmath>

#include "CCPhysicsVectorArray.h"
#include "PhysicsInput.h"

namespace cocos2d {

CCPhysicsBody* createPolygonBody(CCPhysicsWorld* world, lua_State* L, float mass, int vertexes, float offsetX,
                                 float offsetY) {
  return world->createPolygonBody(mass, CCPhysicsVectorArray::createFromLuaTable(L, vertexes), offsetX, offsetY);
}

CCPhysicsShape* addPolygonShape(CCPhysicsBody* body, lua_State* L, int vertexes, float offsetX, float offsetY) {
  CCPhysicsVectorArray* array = CCPhysicsVectorArray::createFromLuaTable(L, vertexes);
  return body->addPolygonShape(array->getCount(), array->getVertexes(), offsetX, offsetY);
}

uint32_t layerMaskFromScript(double layers) {
  if (!std::isfinite(layers)) return 0xFFFFFFFFu;
  // Fractions are dropped and the range is clamped, so 5e9 gives 4294967295. The int64_t step then
  // keeps negatives defined: -1 becomes 0xFFFFFFFF.
  const double clamped = std::fmax(-2147483648.0, std::fmin(4294967295.0, std::trunc(layers)));
  return static_cast<uint32_t>(static_cast<int64_t>(clamped));
}

void setCollisionLayers(CCPhysicsBody* body, double layers) {
  // A non-finite number leaves the old mask in place, so the all-layers fallback of
  // layerMaskFromScript is not reached from here.
  if (physics_input::allFinite("setCollisionLayers", {layers})) body->setCollisionLayers(layerMaskFromScript(layers));
}

void setCollisionLayers(CCPhysicsShape* shape, double layers) {
  if (physics_input::allFinite("setCollisionLayers", {layers})) shape->setCollisionLayers(layerMaskFromScript(layers));
}

}  // namespace cocos2d
