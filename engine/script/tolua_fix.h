// The glue between tolua++ and the engine's reference-counted objects, and
// the table of Lua functions that native code holds by id.
//
// Objects: an engine object reaches Lua as one tolua++ user datum at a time.
// The first push gives the object a script id (its m_nLuaID) and records, in
// registry tables keyed by that id, the pointer and the type name it was
// pushed as; later pushes find the same user datum through tolua++'s
// pointer-to-datum table. When the object dies, its user datum is pointed at
// null (so a script that kept it gets "invalid 'self'" instead of touching
// freed memory) and its records are dropped.
//
// Functions: a Lua function given to native code is stored under a rising
// integer id; the id stays valid until released by
// toluafix_remove_function_by_refid.
#pragma once

extern "C" {
#include "lua.h"
}
#include "tolua++.h"

namespace cocos2d {
class CCObject;
}

// The type of a Lua function parameter in .pkg units: the handler id.
typedef int LUA_FUNCTION;

// Creates the registry tables; once per Lua state, before any other call.
void toluafix_open(lua_State* L);

// Pushes an engine object as a user datum of `type` (nil for null). `ptr` is
// the object's address as the binding code casts it (the tolua++ key);
// `object` the same object seen as CCObject.
void toluafix_pushusertype_ccobject(lua_State* L, cocos2d::CCObject* object, void* ptr, const char* type);

// The form the generated bindings call: keeps the static type so the upcast
// to CCObject is done by the compiler, whatever the class layout.
template <class T>
inline void toluafix_pushccobject(lua_State* L, T* object, const char* type) {
  toluafix_pushusertype_ccobject(L, const_cast<cocos2d::CCObject*>(static_cast<const cocos2d::CCObject*>(object)),
                                 const_cast<void*>(static_cast<const void*>(object)), type);
}

// Forgets the user datum of a dying object (by its script id).
void toluafix_remove_ccobject_by_refid(lua_State* L, int refid);

// Stores the function at stack index `lo` and answers its new id (0 when the
// value there is not a function).
int toluafix_ref_function(lua_State* L, int lo, int def);
// Pushes the function stored under `refid`, or nil.
void toluafix_get_function_by_refid(lua_State* L, int refid);
void toluafix_remove_function_by_refid(lua_State* L, int refid);
// How many functions are stored (for tests of handler bookkeeping).
int toluafix_function_count(lua_State* L);

// Argument test for a Lua function parameter; on failure the expected type
// is reported as "LUA_FUNCTION".
int toluafix_isfunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err);

// Names the generated bindings use for a LUA_FUNCTION parameter.
int tolua_isluafunction(lua_State* L, int lo, int def, tolua_Error* err);
int tolua_toluafunction(lua_State* L, int lo, int def);

// The type of a table parameter in .pkg units: its stack position, so the
// native side reads the table where it lies (tolua_istable checks it).
typedef int LUA_TABLE;
int tolua_totable(lua_State* L, int lo, int def);

// Wraps a generated binding so that no C++ exception leaves it: a standard
// exception or a text exception becomes a Lua error naming what was thrown,
// while Lua's own errors (which unwind through C++ frames in LuaJIT) pass on
// untouched.
int toluafix_call_guarded(lua_State* L, lua_CFunction function);
template <lua_CFunction F>
int toluafix_guarded(lua_State* L) {
  return toluafix_call_guarded(L, F);
}
