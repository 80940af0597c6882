// registerPlatformScriptApi: declares the user types its functions test and
// push, then opens the generated unit pkg/PlatformApi.pkg.
#include "PlatformScriptApi.h"

#include "tolua_fix.h"

int tolua_PlatformApi_open(lua_State* L);

namespace {

const char* const kDeclaredTypes[] = {"CCTexture2D", "IPCLua", "ProcessLua", "LuaDataPacker", "CCSize",
                                      "CCObject",    "CCNode", "WordArtLua", "CCRect"};

}  // namespace

int registerPlatformScriptApi(lua_State* L) {
  tolua_open(L);
  for (const char* type : kDeclaredTypes) tolua_usertype(L, type);
  tolua_PlatformApi_open(L);
  return 1;
}
