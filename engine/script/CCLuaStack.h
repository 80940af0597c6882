// The one Lua state of the program and the calls native code makes into it:
// pushing arguments, running a stored function by its id, running script
// text, a global function or a module. Errors inside scripts go to the
// scripts' global __G__TRACKBACK__ when they define one, else to the engine
// log, and then to the uncaught-error hook (CCScriptErrorReport.h); they
// never unwind into the caller.
#pragma once

#include "CCObject.h"
#include "tolua_fix.h"

namespace cocos2d {

class CCLuaStack : public CCObject {
 public:
  static CCLuaStack* create();
  ~CCLuaStack() override;

  lua_State* getLuaState() { return m_state; }

  // Appends "<path>/?.lua" to package.path.
  void addSearchPath(const char* path);
  // Puts a module loader in front of the standard ones (after preload).
  void addLuaLoader(lua_CFunction func);

  void removeScriptObjectByCCObject(CCObject* pObj);
  void removeScriptHandler(int nHandler);
  // Stores the function of nHandler again under a new id.
  int reallocateScriptHandler(int nHandler);

  // Each answers the script's result as an integer (a number truncated, a
  // boolean 1 or 0, anything else 0), and 0 on error.
  int executeString(const char* codes);
  // Runs the module through `require`, so it is loaded once.
  int executeScriptFile(const char* filename);
  int executeGlobalFunction(const char* functionName);

  void clean();
  void pushInt(int intValue);
  void pushFloat(float floatValue);
  void pushBoolean(bool boolValue);
  void pushString(const char* stringValue);
  // Exactly `length` bytes (a negative length counts as 0).
  void pushString(const char* stringValue, int length);
  void pushNil();
  void pushCCObject(CCObject* objectValue, const char* typeName);
  // Pushes the function stored under nHandler; false (nothing pushed) when
  // there is none.
  bool pushFunctionByHandler(int nHandler);

  // Calls the function below its numArgs arguments on the stack.
  int executeFunction(int numArgs);
  // Calls the stored function with the numArgs values on top of the stack.
  int executeFunctionByHandler(int nHandler, int numArgs);
  // The same, keeping numResults results on top of the stack (true) or
  // reporting the error (false). The caller restores the stack height.
  bool callFunctionByHandler(int nHandler, int numArgs, int numResults);

  // Reports an error text like a script error (to __G__TRACKBACK__ or the log).
  void reportError(const char* message);

 protected:
  CCLuaStack() = default;
  bool init();

  lua_State* m_state = nullptr;
};

}  // namespace cocos2d
