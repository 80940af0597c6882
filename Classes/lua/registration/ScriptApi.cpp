// registerScriptApi: declares the user types that the API's argument tests
// and pushes refer to, then opens the generated binding unit
// (pkg/ScriptApi.pkg), whose functions follow tolua++'s conventions for
// argument tests and error texts.
#include "ScriptApi.h"

#include "DeviceMessages.h"
#include "PlatformServices.h"
#include "ScriptScreenshots.h"
#include "tolua_fix.h"
#include "LandLuaFunctions.h"
#include "RuleEngineLua.h"
#include "NetScriptRegistration.h"

int tolua_ScriptApi_open(lua_State* L);
int tolua_ScriptText_open(lua_State* L);
int tolua_Net_open(lua_State* L);
int tolua_FishPath_open(lua_State* L);
int tolua_SWF_open(lua_State* L);
int tolua_Cooperation_open(lua_State* L);
int tolua_ScriptGraphics_open(lua_State* L);
int tolua_ShaderSprite_open(lua_State* L);
int tolua_PageScrollView_open(lua_State* L);
int tolua_Device_open(lua_State* L);

namespace {

const char* const kDeclaredTypes[] = {
    "HttpDownloadNode", "CCTexture2D",  "Path2D",          "CCBezierBy",     "PageScrollView",    "CCScrollView",
    "CCNode",           "CCDictionary", "ccBezierConfig",  "CScheduleNode",  "QuadraticBezierPath2D", "size_t",
    "CCPhysicsBody",    "ccColor3B",    "CCRect",          "LuaDataReader",  "ObjController",     "Point2D",
    "PathTask",         "LuaDataPacker", "CCSize",         "ccColor4B",      "SpecialSprite",     "LuaSWFAnimation",
    "CPathBuilder",     "NodeBinder",   "CCLabelTTF",      "PathController", "CCMenu",            "CCImage",
    "DirectionBezierBy", "LuaClientSocket", "Vector2",     "DirectionBezierTo", "CCSprite",       "ComplexPath2D",
    "CCSpriteFrame",    "CCHTTPRequest", "CCObject",
};

void tellScriptsClose() {
  sendDeviceMsg("close");
}

}  // namespace

int registerScriptApi(lua_State* L) {
  tolua_open(L);
  for (const char* type : kDeclaredTypes) tolua_usertype(L, type);
  tolua_ScriptApi_open(L);
  tolua_ScriptText_open(L);
  tolua_Cooperation_open(L);
  tolua_ScriptGraphics_open(L);
  // Two results (the path and whether it was written): bound by hand.
  lua_register(L, "saveScreenshot", saveScreenshotLua);
  tolua_Device_open(L);
  // The update path's quit tells the scripts as their own quit does.
  setQuitNotice(tellScriptsClose);
  registerNetScriptClasses(L);
  tolua_Net_open(L);
  tolua_FishPath_open(L);
  tolua_PageScrollView_open(L);
  tolua_ShaderSprite_open(L);
  tolua_SWF_open(L);
  // The card rules and the rule engine register plain C functions of their
  // own, so they can also be tested on a bare Lua state.
  registerCardRuleFunctions(L);
  registerRuleEngineFunctions(L);
  return 1;
}
