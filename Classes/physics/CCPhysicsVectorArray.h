// The vertex lists that scripts pass (a point array, a Lua table of numbers
// {x1, y1, x2, y2, ...} or a float array) as one chipmunk vertex block. An
// unusable input gives an empty array, never an error.
#pragma once

#include <chipmunk/chipmunk.h>

#include <vector>

#include "CCObject.h"

struct lua_State;

namespace cocos2d {

class CCPointArray;

class CCPhysicsVectorArray : public CCObject {
 public:
  static CCPhysicsVectorArray* createFromCCPointArray(CCPointArray* points);
  static CCPhysicsVectorArray* createFromFloatArray(int count, const float* xy);
  // Reads the table at the stack position of the engine's Lua state.
  static CCPhysicsVectorArray* createFromLuaTable(int index);
  // The same on a given Lua state; the stack is left as it was.
  static CCPhysicsVectorArray* createFromLuaTable(lua_State* L, int index);

  int getCount() const { return static_cast<int>(m_vertices.size()); }
  cpVect* getVertexes() { return m_vertices.empty() ? nullptr : m_vertices.data(); }

 private:
  static CCPhysicsVectorArray* make(std::vector<cpVect> vertices);
  std::vector<cpVect> m_vertices;
};

}  // namespace cocos2d
