// openLandAIAsync: the registration on the engine's own Lua state, kept apart
// from the functions themselves because it is the one place that reaches the
// director (tests register on their own state and give their own scheduler).
#include "CCDirector.h"
#include "LandAIAsync.h"
#include "LandAIAsyncLua.h"
#include "LuaHandlerSlot.h"

namespace {

cocos2d::CCScheduler* directorScheduler() {
    return cocos2d::CCDirector::sharedDirector()->getScheduler();
}

}  // namespace

void openLandAIAsync() {
    setAIDeliverySchedulerSource(directorScheduler);
    if (lua_State* L = LuaHandlerSlot::currentLuaState()) registerLandAIAsyncFunctions(L);
    buildPopcountTable();
}
