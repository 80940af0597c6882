// How a script error that reaches native code is reported: to the scripts'
// global __G__TRACKBACK__ when they define one, else to the engine log. An
// error that ends a call from native code into the scripts (a scheduled
// function, a touch, tap or node event, script text run from native code)
// is also handed to the uncaught-error hook, so the program can decide what
// such an error means for the run; by default nothing more happens.
#pragma once

#include <string>

#include "tolua_fix.h"

namespace cocos2d {

// Pushes a message handler for lua_pcall that reports the error as above
// and leaves the error value unchanged, so the caller reads what the script
// raised. The traceback function is the one defined when the handler is
// pushed: a script that defines it during the call does not see its own
// error there.
void pushScriptErrorReporter(lua_State* L);

// The error value at `index` as text: a string or number as it is, anything
// else as Lua's own interpreter describes it ("(error object is a table value)").
std::string scriptErrorText(lua_State* L, int index);

// Called with the error text of every error that ends a call from native
// code into the scripts, after the error was reported. Null: nothing is called.
using UncaughtScriptErrorHook = void (*)(const std::string& error);
void setUncaughtScriptErrorHook(UncaughtScriptErrorHook hook);
bool uncaughtScriptErrorHookIsSet();
void reportUncaughtScriptError(const std::string& error);

}  // namespace cocos2d
