// Unloading script modules at a module switch; see ScriptModuleReset.h.
#include "ScriptModuleReset.h"

#include "CCLuaEngine.h"
#include "GameLog.h"
#include "ModuleName.h"

using namespace cocos2d;

namespace {

// Names are collected first and cleared in a second loop, so the walk over package.loaded is over
// before it changes. The singleton is cleared on the table itself, because a script may still hold
// that table after its package entry is gone.
const char kResetChunk[] = R"lua(
local system = {
  ["jit.util"] = true, ["jit"] = true, ["bit"] = true, ["package"] = true, ["io"] = true,
  ["_G"] = true, ["jit.opt"] = true, ["os"] = true, ["string"] = true, ["debug"] = true,
  ["coroutine"] = true, ["table"] = true, ["math"] = true,
}
local lobbyNetwork = {
  ["plaza.network.ConnectionClient"] = true, ["plaza.network.LogonClient"] = true,
  ["plaza.network.PlazaClient"] = true, ["plaza.network.RoomClient"] = true,
}
local names = {}
for name in pairs(package.loaded) do
  if not system[name] then names[#names + 1] = name end
end
for _, name in ipairs(names) do
  local module = package.loaded[name]
  if lobbyNetwork[name] and type(module) == "table" then module.singleton = nil end
  package.loaded[name] = nil
end
)lua";

}  // namespace

void unloadScriptModules() {
  if (CCLuaEngine* engine = CCLuaEngine::existingEngine()) engine->executeString(kResetChunk);
}

std::string scriptSwitchToModule(lua_State* L) {
  if (!L) return "";
  lua_getglobal(L, "g_SwitchToModule");
  std::string module;
  // Other types, nil included, leave the text empty. The text is copied before the pop, as Lua
  // guarantees the pointer only while the value is on the stack.
  if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    module.assign(text, length);
  }
  lua_pop(L, 1);
  // Emptiness is tested first, so an unset global is not logged as a refused name.
  if (!module.empty() && !isPlainFolderName(module)) {
    appLog("g_SwitchToModule: ignored, not a plain folder name");
    return "";
  }
  return module;
}
