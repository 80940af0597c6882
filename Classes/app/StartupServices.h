// The services of other subsystems that start-up and shutdown call, in the
// form start-up calls them. Until a subsystem lands, its service is an empty
// stand-in in StandIns.cpp; whoever lands the real one deletes the stand-in
// and moves the declaration to its own header (included from here).
#pragma once

#include <string>

#include "GifImageDecoder.h"
#include "LandAIAsyncLua.h"  // openLandAIAsync
#include "ModuleSwitch.h"
#include "PhysicsScriptPackage.h"  // tolua_physics_open
#include "SimpleAudioEngine.h"
#include "lua/DeviceOrientation.h"
#include "lua/KeyStrokeDelivery.h"
#include "lua/PlatformScriptApi.h"
#include "lua/ScriptApi.h"
#include "net/CCHTTPRequest.h"
#include "net/socket/LuaClientSocket.h"
#include "update/LoadingScreen.h"
#include "update/UpdaterScene.h"

struct lua_State;

namespace cocos2d {
class CCScene;
}

// Script engine: creates the Lua engine, makes it the engine's script engine
// and returns its Lua state (null while there is no script runtime).
lua_State* createScriptEngine();

// Crash reports: prepares the dump folder and installs the crash handler.
void installCrashHandler();

// Device messages to the scripts ("enterbg", "enterfg", ...).
void sendDeviceMsg(const std::string& message);

// Keeps frames drawn for a while on the running scene.
void redrawRunningSceneFor(float seconds);

