// A binary result for the scripts: pushed as one Lua string of exact length
// (zero bytes included), or as nil when there is no data.
#pragma once

#include <string>

#include "tolua_fix.h"

struct LuaBytes {
  bool present = false;
  std::string bytes;

  static LuaBytes none() { return {}; }
  static LuaBytes of(const void* data, size_t size) {
    return {true, std::string(static_cast<const char*>(data), size)};
  }
};

// The push the generated bindings call for a LuaBytes result.
inline void tolua_pushluabytes(lua_State* L, const LuaBytes& value) {
  if (value.present)
    lua_pushlstring(L, value.bytes.data(), value.bytes.size());
  else
    lua_pushnil(L);
}
