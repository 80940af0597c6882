// Delivers an asynchronous texture load to its Lua function, on the main
// thread where the texture cache calls its targets.
#include "CCTextureAsyncScriptHandler.h"

#include "CCLuaEngine.h"
#include "CCTextureCache.h"
#include "LuaStackHeight.h"

namespace cocos2d {

CCTextureAsyncScriptHandler* CCTextureAsyncScriptHandler::create(int nHandler) {
    CCTextureAsyncScriptHandler* handler = new CCTextureAsyncScriptHandler(nHandler);
    handler->autorelease();
    return handler;
}

void CCTextureAsyncScriptHandler::loaded(CCObject* texture) {
    CCLuaEngine* engine = CCLuaEngine::existingEngine();
    if (!engine || !m_nHandler) return;
    CCLuaStack* stack = engine->getLuaStack();
    LuaStackHeight height(stack);
    if (texture) {
        stack->pushCCObject(texture, "CCTexture2D");
    } else {
        stack->pushNil();
    }
    stack->executeFunctionByHandler(m_nHandler, 1);
}

void CCTextureCache::addImageAsyncLua(const char* path, int nHandler) {
    if (!nHandler) return;
    addImageAsync(path, CCTextureAsyncScriptHandler::create(nHandler),
                  callfuncO_selector(CCTextureAsyncScriptHandler::loaded));
}

}  // namespace cocos2d
