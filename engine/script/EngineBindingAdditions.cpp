// Functions added to generated engine classes after the bindings are open:
// each finds its class table in the registry and is added only when the
// class is bound.
#include "EngineBindingAdditions.h"

#include "CCTableViewCell.h"
#include "tolua_fix.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// CCTableViewCell:new() -> a plain cell, autoreleased like one from create.
int tableViewCellNew(lua_State* L) {
  tolua_Error err;
  if (!tolua_isusertable(L, 1, "CCTableViewCell", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
    tolua_error(L, "#ferror in function 'new'.", &err);
    return 0;
  }
  CCTableViewCell* cell = new CCTableViewCell();
  cell->autorelease();
  toluafix_pushccobject(L, cell, "CCTableViewCell");
  return 1;
}

void addMethod(lua_State* L, const char* className, const char* name, lua_CFunction function) {
  luaL_getmetatable(L, className);
  if (lua_istable(L, -1)) {
    lua_pushstring(L, name);
    lua_pushcfunction(L, function);
    lua_rawset(L, -3);
  }
  lua_pop(L, 1);
}

}  // namespace

void registerEngineBindingAdditions(lua_State* L) { addMethod(L, "CCTableViewCell", "new", tableViewCellNew); }
