// Start-up's script engine: the engine's default Lua engine, made the script
// engine of the script-engine manager (which owns it from then on).
#include "CCLuaEngine.h"
#include "StartupServices.h"

lua_State* createScriptEngine() {
    cocos2d::CCLuaEngine* engine = cocos2d::CCLuaEngine::defaultEngine();
    if (engine == nullptr) {
        return nullptr;
    }
    cocos2d::CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    return engine->getLuaStack()->getLuaState();
}
