// The services of other subsystems that start-up and shutdown call, in the
// form start-up calls them; each is declared in its own header, included here.
#pragma once

#include <string>

#include "CrashHandler.h"  // installCrashHandler
#include "DeviceMessages.h"  // sendDeviceMsg
#include "DeviceOrientation.h"
#include "GifImageDecoder.h"
#include "KeyStrokeDelivery.h"
#include "LandAIAsyncLua.h"  // openLandAIAsync
#include "ModuleSwitch.h"
#include "PhysicsScriptPackage.h"  // tolua_physics_open
#include "PlatformScriptApi.h"
#include "RedrawAction.h"  // redrawRunningSceneFor
#include "ScriptApi.h"
#include "SimpleAudioEngine.h"
#include "CCHTTPRequest.h"
#include "LuaClientSocket.h"
#include "LoadingScreen.h"
#include "UpdaterScene.h"

struct lua_State;

namespace cocos2d {
class CCScene;
}

// Script engine: creates the Lua engine, makes it the engine's script engine
// and returns its Lua state (null while there is no script runtime).
lua_State* createScriptEngine();

