// One sequence for start-up and the module switch, so both always register
// the same packages in the same order on the one Lua state.
#include "NativeApiRegistration.h"

extern "C" {
#include <lua.h>
int luaopen_cjson(lua_State* L);
}

#include "StartupServices.h"

void registerNativeApis(lua_State* L) {
    if (L != nullptr) {
        tolua_physics_open(L);
        luaopen_cjson(L);
        lua_setglobal(L, "cjson");
        registerScriptApi(L);
        registerPlatformScriptApi(L);
    }
    openLandAIAsync();  // uses the engine's own state
}
