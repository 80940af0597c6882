// Start-up's script engine: the engine's default Lua engine, made the script
// engine of the script-engine manager (which owns it from then on), with the
// audio engine's class added beside the engine's own bindings.
#include "CCLuaEngine.h"
#include "StartupServices.h"

int tolua_SimpleAudioEngine_open(lua_State* L);

lua_State* createScriptEngine() {
    cocos2d::CCLuaEngine* engine = cocos2d::CCLuaEngine::defaultEngine();
    if (engine == nullptr) {
        return nullptr;
    }
    cocos2d::CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    lua_State* L = engine->getLuaStack()->getLuaState();
    tolua_SimpleAudioEngine_open(L);
    return L;
}
