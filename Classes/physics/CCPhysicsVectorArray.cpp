/*
 * Turns point arrays, float arrays and Lua tables into one contiguous block of chipmunk vectors.
 * Each creator collects the vertices in a local vector and moves it into an autoreleased object
 * through make, the table reader without a state of its own asking the Lua engine for one.
 */
#include "CCPhysicsVectorArray.h"

extern "C" {
#include <lua.h>
}

#include "CCLuaEngine.h"
#include "CCPointArray.h"

namespace cocos2d {

CCPhysicsVectorArray* CCPhysicsVectorArray::make(std::vector<cpVect> vertices) {
  CCPhysicsVectorArray* array = new CCPhysicsVectorArray();
  array->m_vertices = std::move(vertices);
  array->autorelease();
  return array;
}

CCPhysicsVectorArray* CCPhysicsVectorArray::createFromCCPointArray(CCPointArray* points) {
  std::vector<cpVect> vertices;
  if (points != nullptr) {
    for (const CCPoint& point : points->getControlPoints()) vertices.push_back(cpv(point.x, point.y));
  }
  return make(std::move(vertices));
}

// The count is in points, not floats: 3 reads six values from xy. A count of zero or less gives an
// empty array.
CCPhysicsVectorArray* CCPhysicsVectorArray::createFromFloatArray(int count, const float* xy) {
  std::vector<cpVect> vertices;
  if (xy != nullptr) {
    for (int i = 0; i < count; ++i) vertices.push_back(cpv(xy[2 * i], xy[2 * i + 1]));
  }
  return make(std::move(vertices));
}

CCPhysicsVectorArray* CCPhysicsVectorArray::createFromLuaTable(int index) {
  CCLuaEngine* engine = CCLuaEngine::existingEngine();
  lua_State* L = engine ? engine->getLuaStack()->getLuaState() : nullptr;
  return createFromLuaTable(L, index);
}

CCPhysicsVectorArray* CCPhysicsVectorArray::createFromLuaTable(lua_State* L, int index) {
  if (L == nullptr || !lua_istable(L, index)) return make({});
  // A negative index counts from the top and would shift with each push below. With five entries
  // on the stack, -1 becomes 5.
  if (index < 0) index = lua_gettop(L) + index + 1;
  int count = 0;
  for (;;) {
    // Counting stops at the first nil, so entries after a gap are ignored.
    lua_rawgeti(L, index, count + 1);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!present) break;
    ++count;
  }
  // An odd count leaves a coordinate without a partner, and the whole table is rejected.
  if (count == 0 || count % 2 != 0) return make({});
  std::vector<cpVect> vertices(count / 2);
  for (int i = 0; i < count / 2; ++i) {
    lua_rawgeti(L, index, 2 * i + 1);
    lua_rawgeti(L, index, 2 * i + 2);
    // A number or a numeric string converts; anything else reads as 0.
    vertices[i] = cpv(static_cast<float>(lua_tonumber(L, -2)), static_cast<float>(lua_tonumber(L, -1)));
    lua_pop(L, 2);
  }
  return make(std::move(vertices));
}

}  // namespace cocos2d
