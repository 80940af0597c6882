// The Lua state and the calls into it; see CCLuaStack.h.
#include "CCLuaStack.h"

#include <string>

#include "CCCommon.h"
#include "CCScriptErrorReport.h"
#include "Cocos2dxLuaLoader.h"
#include "EngineBindings.h"

extern "C" {
#include "lualib.h"
}

namespace cocos2d {

namespace {

// The scripts' print writes nothing: diagnostics go through `log`.
int silentPrint(lua_State*) { return 0; }

const char kTraceback[] = "__G__TRACKBACK__";

int resultAsInt(lua_State* L, int index) {
  if (lua_isnumber(L, index)) return static_cast<int>(lua_tointeger(L, index));
  if (lua_isboolean(L, index)) return lua_toboolean(L, index) ? 1 : 0;
  return 0;
}

// Runs the function below its numArgs arguments with a message handler
// inserted below it (left on the stack, under the results or the error). With
// an uncaught-error hook set, the handler is the reporting one, so the hook
// gets the error as the script raised it; without one it is the scripts'
// traceback function itself (or nil when there is none, and the error is
// logged here), so a script sees its tracebacks exactly as before and no
// call pays for the reporting. Out of memory and a failing handler never
// reach the handler, so they are logged here too.
int protectedCall(lua_State* L, int numArgs, int numResults) {
  if (uncaughtScriptErrorHookIsSet()) {
    pushScriptErrorReporter(L);
  } else {
    lua_getglobal(L, kTraceback);
  }
  lua_insert(L, -(numArgs + 2));
  const int handlerIndex = lua_gettop(L) - numArgs - 1;
  const bool handled = lua_isfunction(L, handlerIndex);
  const int status = lua_pcall(L, numArgs, numResults, handled ? handlerIndex : 0);
  if (status == 0) return 0;
  const std::string error = scriptErrorText(L, -1);
  if (!handled || status == LUA_ERRMEM || status == LUA_ERRERR) CCLog("[LUA ERROR] %s", error.c_str());
  reportUncaughtScriptError(error);
  return status;
}

}  // namespace

CCLuaStack* CCLuaStack::create() {
  CCLuaStack* stack = new CCLuaStack();
  stack->init();
  stack->autorelease();
  return stack;
}

CCLuaStack::~CCLuaStack() {
  if (m_state) lua_close(m_state);
  m_state = nullptr;
}

bool CCLuaStack::init() {
  m_state = luaL_newstate();
  luaL_openlibs(m_state);
  toluafix_open(m_state);
  lua_register(m_state, "print", silentPrint);
  registerEngineBindings(m_state);
  addLuaLoader(cocos2dx_lua_loader);
  return true;
}

void CCLuaStack::addSearchPath(const char* path) {
  lua_getglobal(m_state, "package");
  lua_getfield(m_state, -1, "path");
  std::string value = lua_tostring(m_state, -1) ? lua_tostring(m_state, -1) : "";
  value += ";";
  value += path ? path : "";
  value += "/?.lua";
  lua_pop(m_state, 1);
  lua_pushstring(m_state, value.c_str());
  lua_setfield(m_state, -2, "path");
  lua_pop(m_state, 1);
}

void CCLuaStack::addLuaLoader(lua_CFunction func) {
  if (!func) return;
  lua_getglobal(m_state, "package");
  lua_getfield(m_state, -1, "loaders");
  // Shift every loader from the second one up, then put ours second, right
  // after the preload loader.
  const int count = static_cast<int>(lua_objlen(m_state, -1));
  for (int i = count; i >= 2; --i) {
    lua_rawgeti(m_state, -1, i);
    lua_rawseti(m_state, -2, i + 1);
  }
  lua_pushcfunction(m_state, func);
  lua_rawseti(m_state, -2, 2);
  lua_pop(m_state, 2);
}

void CCLuaStack::removeScriptObjectByCCObject(CCObject* pObj) {
  if (pObj) toluafix_remove_ccobject_by_refid(m_state, pObj->m_nLuaID);
}

void CCLuaStack::removeScriptHandler(int nHandler) { toluafix_remove_function_by_refid(m_state, nHandler); }

int CCLuaStack::reallocateScriptHandler(int nHandler) {
  if (!pushFunctionByHandler(nHandler)) return 0;
  const int newHandler = toluafix_ref_function(m_state, -1, 0);
  lua_pop(m_state, 1);
  return newHandler;
}

void CCLuaStack::reportError(const char* message) {
  lua_getglobal(m_state, kTraceback);
  if (lua_isfunction(m_state, -1)) {
    lua_pushstring(m_state, message ? message : "");
    if (lua_pcall(m_state, 1, 0, 0) != 0) {
      CCLog("[LUA ERROR] %s", lua_tostring(m_state, -1) ? lua_tostring(m_state, -1) : "");
      lua_pop(m_state, 1);
    }
    return;
  }
  lua_pop(m_state, 1);
  CCLog("[LUA ERROR] %s", message ? message : "");
}

int CCLuaStack::executeString(const char* codes) {
  if (!codes) return 0;
  if (luaL_loadstring(m_state, codes) != 0) {
    const std::string message = scriptErrorText(m_state, -1);
    lua_pop(m_state, 1);
    reportError(message.c_str());
    reportUncaughtScriptError(message);
    return 0;
  }
  return executeFunction(0);
}

int CCLuaStack::executeScriptFile(const char* filename) {
  if (!filename) return 0;
  lua_getglobal(m_state, "require");
  lua_pushstring(m_state, filename);
  return executeFunction(1);
}

int CCLuaStack::executeGlobalFunction(const char* functionName) {
  lua_getglobal(m_state, functionName ? functionName : "");
  if (!lua_isfunction(m_state, -1)) {
    CCLog("[LUA ERROR] name '%s' does not represent a Lua function", functionName ? functionName : "");
    lua_pop(m_state, 1);
    return 0;
  }
  return executeFunction(0);
}

void CCLuaStack::clean() { lua_settop(m_state, 0); }

void CCLuaStack::pushInt(int intValue) { lua_pushinteger(m_state, intValue); }

void CCLuaStack::pushFloat(float floatValue) { lua_pushnumber(m_state, floatValue); }

void CCLuaStack::pushBoolean(bool boolValue) { lua_pushboolean(m_state, boolValue); }

void CCLuaStack::pushString(const char* stringValue) { lua_pushstring(m_state, stringValue ? stringValue : ""); }

void CCLuaStack::pushString(const char* stringValue, int length) {
  if (!stringValue || length < 0) length = 0;
  lua_pushlstring(m_state, stringValue ? stringValue : "", static_cast<size_t>(length));
}

void CCLuaStack::pushNil() { lua_pushnil(m_state); }

void CCLuaStack::pushCCObject(CCObject* objectValue, const char* typeName) {
  toluafix_pushusertype_ccobject(m_state, objectValue, objectValue, typeName);
}

bool CCLuaStack::pushFunctionByHandler(int nHandler) {
  toluafix_get_function_by_refid(m_state, nHandler);
  if (lua_isfunction(m_state, -1)) return true;
  lua_pop(m_state, 1);
  CCLog("[LUA ERROR] function refid '%d' does not reference a Lua function", nHandler);
  return false;
}

int CCLuaStack::executeFunction(int numArgs) {
  const int functionIndex = -(numArgs + 1);
  if (!lua_isfunction(m_state, functionIndex)) {
    CCLog("[LUA ERROR] value at stack [%d] is not a function", functionIndex);
    lua_pop(m_state, numArgs + 1);
    return 0;
  }
  // The message handler stays below the result or the error: two values to drop.
  const int result = protectedCall(m_state, numArgs, 1) == 0 ? resultAsInt(m_state, -1) : 0;
  lua_pop(m_state, 2);
  return result;
}

bool CCLuaStack::callFunctionByHandler(int nHandler, int numArgs, int numResults) {
  if (!pushFunctionByHandler(nHandler)) {
    lua_pop(m_state, numArgs);
    return false;
  }
  if (numArgs > 0) lua_insert(m_state, -(numArgs + 1));
  return protectedCall(m_state, numArgs, numResults) == 0;
}

int CCLuaStack::executeFunctionByHandler(int nHandler, int numArgs) {
  if (!pushFunctionByHandler(nHandler)) {
    lua_pop(m_state, numArgs);
    return 0;
  }
  if (numArgs > 0) lua_insert(m_state, -(numArgs + 1));
  return executeFunction(numArgs);
}

}  // namespace cocos2d
