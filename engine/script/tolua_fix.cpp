// Object and function bookkeeping between tolua++ and the engine; see
// tolua_fix.h. All tables live in the Lua registry under names of our own.
#include "tolua_fix.h"

#include <exception>
#include <string>

#include "CCObject.h"

namespace {

const char kRefidPointers[] = "toluafix_refid_ptr";
const char kRefidTypes[] = "toluafix_refid_type";
const char kRefidFunctions[] = "toluafix_refid_function";

int s_nextFunctionRefid = 0;
int s_nextObjectRefid = 0;

void pushRegistryTable(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_rawget(L, LUA_REGISTRYINDEX);
}

void createRegistryTable(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_newtable(L);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// Pushes tolua++'s pointer-to-datum table that serves `type`: the class's
// own when it has one, else the shared one.
void pushUbox(lua_State* L, const char* type) {
  luaL_getmetatable(L, type);
  if (lua_istable(L, -1)) {
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (lua_istable(L, -1)) return;
  }
  lua_pop(L, 1);
  lua_pushstring(L, "tolua_ubox");
  lua_rawget(L, LUA_REGISTRYINDEX);
}

}  // namespace

void toluafix_open(lua_State* L) {
  createRegistryTable(L, kRefidPointers);
  createRegistryTable(L, kRefidTypes);
  createRegistryTable(L, kRefidFunctions);
}

void toluafix_pushusertype_ccobject(lua_State* L, cocos2d::CCObject* object, void* ptr, const char* type) {
  if (!object || !ptr) {
    lua_pushnil(L);
    return;
  }
  luaL_getmetatable(L, type);
  const bool known = lua_istable(L, -1);
  lua_pop(L, 1);
  if (!known) {
    // tolua++ would push nothing for an unregistered type.
    lua_pushnil(L);
    return;
  }
  // A script id recorded in another (closed) state is not known here: the
  // object gets a fresh one so this state can clear its datum on death.
  if (object->m_nLuaID) {
    pushRegistryTable(L, kRefidPointers);
    lua_pushinteger(L, object->m_nLuaID);
    lua_rawget(L, -2);
    const bool recorded = !lua_isnil(L, -1);
    lua_pop(L, 2);
    if (!recorded) object->m_nLuaID = 0;
  }
  if (!object->m_nLuaID) {
    object->m_nLuaID = ++s_nextObjectRefid;
    pushRegistryTable(L, kRefidPointers);
    lua_pushinteger(L, object->m_nLuaID);
    lua_pushlightuserdata(L, ptr);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    pushRegistryTable(L, kRefidTypes);
    lua_pushinteger(L, object->m_nLuaID);
    lua_pushstring(L, type);
    lua_rawset(L, -3);
    lua_pop(L, 1);
  }
  tolua_pushusertype(L, ptr, type);
}

void toluafix_remove_ccobject_by_refid(lua_State* L, int refid) {
  if (!refid) return;
  const int top = lua_gettop(L);
  pushRegistryTable(L, kRefidPointers);
  lua_pushinteger(L, refid);
  lua_rawget(L, -2);
  void* ptr = lua_touserdata(L, -1);
  lua_pop(L, 1);
  lua_pushinteger(L, refid);
  lua_pushnil(L);
  lua_rawset(L, -3);
  lua_pop(L, 1);

  pushRegistryTable(L, kRefidTypes);
  lua_pushinteger(L, refid);
  lua_rawget(L, -2);
  std::string type = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
  lua_pop(L, 1);
  lua_pushinteger(L, refid);
  lua_pushnil(L);
  lua_rawset(L, -3);
  lua_pop(L, 1);

  if (ptr && !type.empty()) {
    pushUbox(L, type.c_str());
    if (lua_istable(L, -1)) {
      lua_pushlightuserdata(L, ptr);
      lua_rawget(L, -2);
      if (lua_isuserdata(L, -1)) *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
      lua_pop(L, 1);
      lua_pushlightuserdata(L, ptr);
      lua_pushnil(L);
      lua_rawset(L, -3);
    }
  }
  lua_settop(L, top);
}

int toluafix_ref_function(lua_State* L, int lo, int def) {
  if (!lua_isfunction(L, lo)) return 0;
  const int refid = ++s_nextFunctionRefid;
  pushRegistryTable(L, kRefidFunctions);
  lua_pushinteger(L, refid);
  lua_pushvalue(L, lo < 0 ? lo - 2 : lo);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  return refid;
}

void toluafix_get_function_by_refid(lua_State* L, int refid) {
  pushRegistryTable(L, kRefidFunctions);
  lua_pushinteger(L, refid);
  lua_rawget(L, -2);
  lua_remove(L, -2);
}

void toluafix_remove_function_by_refid(lua_State* L, int refid) {
  if (!refid) return;
  pushRegistryTable(L, kRefidFunctions);
  lua_pushinteger(L, refid);
  lua_pushnil(L);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

int toluafix_function_count(lua_State* L) {
  pushRegistryTable(L, kRefidFunctions);
  int count = 0;
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    ++count;
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return count;
}

int toluafix_isfunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
  if (lua_gettop(L) >= (lo < 0 ? -lo : lo) && lua_isfunction(L, lo)) return 1;
  err->index = lo;
  err->array = 0;
  err->type = "LUA_FUNCTION";
  return 0;
}

int tolua_isluafunction(lua_State* L, int lo, int def, tolua_Error* err) {
  return toluafix_isfunction(L, lo, "LUA_FUNCTION", def, err);
}

int tolua_toluafunction(lua_State* L, int lo, int def) { return toluafix_ref_function(L, lo, def); }

int tolua_totable(lua_State* L, int lo, int def) { return lo < 0 ? lua_gettop(L) + lo + 1 : lo; }

int toluafix_call_guarded(lua_State* L, lua_CFunction function) {
  std::string what;
  try {
    return function(L);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (const char* text) {
    what = text ? text : "";
  } catch (const std::string& text) {
    what = text;
  }
  // No catch-all: LuaJIT raises Lua errors as foreign exceptions through C++
  // frames, and those must keep unwinding to their protected call. A C++
  // exception of another type is turned into a Lua error by LuaJIT's own
  // protected call ("C++ exception").
  return luaL_error(L, "C++ exception: %s", what.c_str());
}
