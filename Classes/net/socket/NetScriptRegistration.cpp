// The packer and reader come from the generated unit (pkg/NetScript.pkg);
// the socket class is bound by hand (LuaClientSocketBinding.cpp).
#include "NetScriptRegistration.h"

int tolua_NetScript_open(lua_State* L);
void registerLuaClientSocketClass(lua_State* L);

void registerNetScriptClasses(lua_State* L) {
    tolua_NetScript_open(L);
    registerLuaClientSocketClass(L);
}
