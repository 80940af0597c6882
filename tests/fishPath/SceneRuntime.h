// The engine without a window for the path tests: a running scene entered
// at once, the real scheduler driven with made-up frame times, the engine
// log captured, and the Lua engine with the program's API registered, so
// the tests can run Lua scripts that use the path classes.
#pragma once

#include <string>
#include <vector>

struct lua_State;

namespace cocos2d {
class CCScene;
}

class SceneRuntime {
 public:
  SceneRuntime();
  ~SceneRuntime();
  SceneRuntime(const SceneRuntime&) = delete;
  SceneRuntime& operator=(const SceneRuntime&) = delete;

  lua_State* state() const;
  // Runs a test script from tests/fishPath/lua; "" when it ran to its end,
  // else the error it raised.
  std::string runScript(const std::string& name);
  // Runs Lua text; "" or the error.
  std::string run(const std::string& chunk);

  // One main-loop pass of dt seconds: the scheduler, then the pool.
  static void frame(float dt);
  // Makes `scene` the running scene at once (no drawing needed).
  static void enterScene(cocos2d::CCScene* scene);
  static cocos2d::CCScene* runningScene();

  // Starts capturing the engine log (the constructor does too).
  static void captureLog();
  // The engine log lines since the last call.
  static std::vector<std::string> takeLog();
};
