// Registers the scripts' network message classes (LuaDataPacker,
// LuaDataReader, LuaClientSocket) on a Lua state; part of the script API's
// registration, in that order.
#pragma once

struct lua_State;

void registerNetScriptClasses(lua_State* L);
