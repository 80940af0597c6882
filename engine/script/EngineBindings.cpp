// Opens every generated engine binding unit, base classes first; see
// EngineBindings.h.
#include "EngineBindings.h"

int tolua_CCObject_open(lua_State* L);
int tolua_CCGeometry_open(lua_State* L);
int tolua_ccTypes_open(lua_State* L);
int tolua_CCArray_open(lua_State* L);
int tolua_CCScheduler_open(lua_State* L);
int tolua_CCFileUtils_open(lua_State* L);
int tolua_CCUserDefault_open(lua_State* L);

void registerEngineBindings(lua_State* L) {
  tolua_CCObject_open(L);
  tolua_CCGeometry_open(L);
  tolua_ccTypes_open(L);
  tolua_CCArray_open(L);
  tolua_CCScheduler_open(L);
  tolua_CCFileUtils_open(L);
  tolua_CCUserDefault_open(L);
}
