// A program the scripts start and watch. Construction starts it from a
// Windows-style command line (split into an argument vector, never given to
// a shell) and tells the handler "succeeded" or "failed"; a poll every 0.2 s
// on the engine's scheduler reports ("terminated", exit code) once it ends.
// An object that is deleted or cleared stops being polled and its child,
// which keeps running, is reaped when it ends.
#pragma once

#include <sys/types.h>

#include "CCObject.h"
#include "LuaHandlerSlot.h"
#include "tolua_fix.h"

class ProcessLua : public cocos2d::CCObject {
 public:
  ProcessLua(const char* commandLine, LUA_FUNCTION handler);
  ~ProcessLua() override;

  // Ends the program (at once for 0 or less, else after waiting up to that
  // many milliseconds for it to end by itself) and reports "terminated".
  void terminate(int timeoutMs);
  // Forgets the program and the handler without any event.
  void clear();

  // One poll: reports the end of the program when it has ended.
  void poll();
  bool watching() const { return m_pid > 0; }

 private:
  void finish(unsigned int exitCode);
  void forgetChild();

  pid_t m_pid = -1;
  LuaHandlerSlot m_handler;
};
