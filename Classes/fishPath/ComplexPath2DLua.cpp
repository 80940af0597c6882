// The script face of the compound path: reading the node list and start
// point tables of init, and the point table that solve answers.
#include <string>

#include "CCCommon.h"
#include "ComplexPath2D.h"
#include "LuaArgChecks.h"

using namespace cocos2d;

namespace {

// A field read by raw key access; a missing or non-number value reads 0.
float rawNumberField(lua_State* L, int table, const char* key) {
  lua_pushstring(L, key);
  lua_rawget(L, table);
  const float value = static_cast<float>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return value;
}

// The {x, y} table under `key` of the table at `table`; false when the field
// is not a table.
bool rawPointField(lua_State* L, int table, const char* key, Vector2& out) {
  lua_pushstring(L, key);
  lua_rawget(L, table);
  const bool isTable = lua_istable(L, -1);
  if (isTable) {
    const int point = lua_gettop(L);
    out = Vector2(rawNumberField(L, point, "x"), rawNumberField(L, point, "y"));
  }
  lua_pop(L, 1);
  return isTable;
}

// Node i of the list, when it is a table holding the three point tables.
bool readNode(lua_State* L, int list, int i, PathNode& node) {
  lua_rawgeti(L, list, i);
  const int entry = lua_gettop(L);
  bool complete = lua_istable(L, entry);
  if (complete) {
    lua_pushstring(L, "type");
    lua_rawget(L, entry);
    node.type = truncateToInt32(lua_tonumber(L, -1));
    lua_pop(L, 1);
    node.delta = rawNumberField(L, entry, "delta");
    complete = rawPointField(L, entry, "control1", node.control1) &&
               rawPointField(L, entry, "control2", node.control2) && rawPointField(L, entry, "anchor", node.anchor);
  }
  lua_pop(L, 1);
  return complete;
}

}  // namespace

void ComplexPath2D::init(lua_State* L, lua_Object segmentList, lua_Object startPoint) {
  std::vector<PathNode> nodeList;
  if (lua_istable(L, segmentList)) {
    const int count = static_cast<int>(lua_objlen(L, segmentList));
    for (int i = 1; i <= count; ++i) {
      PathNode node;
      if (readNode(L, segmentList, i, node)) {
        nodeList.push_back(node);
      } else {
        CCLog("ComplexPath2D init: node %d is not a table with control1, control2 and anchor; skipped", i);
      }
    }
  } else {
    CCLog("ComplexPath2D init: the node list is not a table");
  }
  Vector2 startAt;
  if (lua_istable(L, startPoint)) {
    startAt = Vector2(rawNumberField(L, startPoint, "x"), rawNumberField(L, startPoint, "y"));
  } else {
    CCLog("ComplexPath2D init: the start point is not a table; starting at (0, 0)");
  }
  build(nodeList, startAt, false);
}

lua_Object ComplexPath2D::solve(lua_State* L, float u) {
  Vector2 out;
  getPoint(u, out);
  lua_createtable(L, 0, 2);
  lua_pushnumber(L, out.x);
  lua_setfield(L, -2, "x");
  lua_pushnumber(L, out.y);
  lua_setfield(L, -2, "y");
  return lua_gettop(L);
}
