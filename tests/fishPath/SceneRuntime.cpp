/*
 * Runs the engine for tests by calling the scheduler, the autorelease pool and the scene switch
 * directly. The constructor sends log lines to a process-wide buffer, installs the Lua engine,
 * registers the API with four extra Lua globals and enters a scene if none is running. Tests then
 * advance time with frame(), from C++ or from Lua, and both ways drive the same director. The
 * destructor takes these singletons down again, so two runtimes must not overlap: the first to go
 * would remove the other's scene and script engine.
 */
#include "SceneRuntime.h"

#include "CCAutoreleasePool.h"
#include "CCCommon.h"
#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "CCScene.h"
#include "CCScheduler.h"
#include "CScheduleNode.h"
#include "DirectorScenes.h"
#include "NodeBinder.h"
#include "ObjController.h"
#include "PhysicsScriptPackage.h"
#include "PathController.h"
#include "CPathBuilder.h"
#include "ScriptApi.h"
#include "TestFiles.h"

extern "C" {
#include "lauxlib.h"
}

using namespace cocos2d;

namespace {

std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}

void recordLog(const char* line) { logLines().push_back(line); }

// The director's scene switch is normally taken when a frame is drawn;
// these tests have no window to draw in.
struct SceneSwitch : CCDirector {
  using CCDirector::setNextScene;
};

// Lua frame(dt, count): count defaults to 1 and loses its fraction, so 2.9 runs two frames, and
// zero or less runs none.
int frameLua(lua_State* L) {
  const int count = static_cast<int>(luaL_optnumber(L, 2, 1));
  for (int i = 0; i < count; ++i) SceneRuntime::frame(static_cast<float>(luaL_checknumber(L, 1)));
  return 0;
}

int takeLogLua(lua_State* L) {
  lua_newtable(L);
  int index = 0;
  for (const std::string& line : SceneRuntime::takeLog()) {
    lua_pushstring(L, line.c_str());
    lua_rawseti(L, -2, ++index);
  }
  return 1;
}

int runningSceneLua(lua_State* L) {
  CCLuaEngine::defaultEngine()->getLuaStack()->pushCCObject(SceneRuntime::runningScene(), "CCScene");
  return 1;
}

// newScene(): enters a fresh running scene (what a module switch does).
int newSceneLua(lua_State* L) {
  CCScene* scene = CCScene::create();
  // This only queues the scene; the switch is taken by enterScene on the next line.
  CCDirector::sharedDirector()->replaceScene(scene);
  SceneRuntime::enterScene(scene);
  return 0;
}

}  // namespace

void SceneRuntime::captureLog() { CCSetLogSink(recordLog); }

SceneRuntime::SceneRuntime() {
  captureLog();
  CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
  lua_State* L = state();
  // As start-up does: the physics package first, then the program's API.
  tolua_physics_open(L);
  registerScriptApi(L);
  lua_register(L, "frame", frameLua);
  lua_register(L, "takeLog", takeLogLua);
  lua_register(L, "runningScene", runningSceneLua);
  lua_register(L, "newScene", newSceneLua);
  if (runningScene() == nullptr) {
    CCScene* scene = CCScene::create();
    CCDirector::sharedDirector()->runWithScene(scene);
    enterScene(scene);
  }
  // Drops what set-up logged, so a test's first takeLog() starts with its own lines.
  takeLog();
}

// The singletons go before the scenes they may be attached to. The pool is emptied while the
// script engine is still set, and the log sink goes last so that teardown lines are still
// captured.
SceneRuntime::~SceneRuntime() {
  PathController::clear();
  NodeBinder::clear();
  ObjController::clear();
  CScheduleNode::freeInstance();
  CPathBuilder::freeInstance();
  // The next test finds the director without scenes, as a new process has it.
  leaveAllScenes();
  CCPoolManager::sharedPoolManager()->pop();
  CCScriptEngineManager::sharedManager()->removeScriptEngine();
  CCSetLogSink(nullptr);
}

lua_State* SceneRuntime::state() const { return CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState(); }

std::string SceneRuntime::run(const std::string& chunk) {
  lua_State* L = state();
  std::string failure;
  // A chunk that does not compile is never called. Either failure leaves one error value on the
  // stack, whose text is copied before the pop because Lua owns it.
  if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
    const char* message = lua_tostring(L, -1);
    failure = message != nullptr ? message : "error without text";
    lua_pop(L, 1);
  }
  return failure;
}

std::string SceneRuntime::runScript(const std::string& name) {
  lua_State* L = state();
  const std::string path = sourcePath("tests/fishPath/lua/" + name);
  std::string failure;
  if (luaL_loadfile(L, path.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
    const char* message = lua_tostring(L, -1);
    failure = message != nullptr ? message : "error without text";
    lua_pop(L, 1);
  }
  // A full collection, after failures too, so finalizers of objects the script dropped have run
  // before the caller looks at reference counts or the log.
  lua_gc(L, LUA_GCCOLLECT, 0);
  return failure;
}

void SceneRuntime::frame(float dt) {
  CCDirector::sharedDirector()->getScheduler()->update(dt);
  CCPoolManager::sharedPoolManager()->pop();
}

// The scene must already be queued with runWithScene or replaceScene, as the switch takes the
// director's pending scene. Naming the member through SceneSwitch gives access to it while the
// pointer still fits a plain CCDirector.
void SceneRuntime::enterScene(CCScene* scene) {
  CCDirector* director = CCDirector::sharedDirector();
  (director->*(&SceneSwitch::setNextScene))();
}

CCScene* SceneRuntime::runningScene() { return CCDirector::sharedDirector()->getRunningScene(); }

std::vector<std::string> SceneRuntime::takeLog() {
  std::vector<std::string> lines;
  lines.swap(logLines());
  return lines;
}
