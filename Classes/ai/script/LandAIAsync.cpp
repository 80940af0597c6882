// The process-wide pipeline of the scripts' requests and the per-frame delivery.
//
// The pipeline and the selector's target are made once and never destroyed:
// the scheduler may still hold the target when the process exits, and the
// requests left in the queues hold Lua references that must not be released
// while the script engine is being torn down. At exit only the worker is
// stopped (its searches end between two games) and joined.
#include "LandAIAsync.h"

#include <cstdio>
#include <cstdlib>

#include "AIRequestPipeline.h"
#include "CCLuaEngine.h"
#include "CCScheduler.h"
#include "LandAIAsyncLua.h"
#include "LegacyEngine.h"
#include "TickCount.h"

using namespace cocos2d;

namespace {

AIRequestPipeline* s_pipeline = nullptr;
LandAIAsyncCallback* s_callback = nullptr;
AISchedulerSource s_schedulerSource = nullptr;
AIDeliveryClock s_clock = nullptr;
CCScheduler* s_scheduledOn = nullptr;  // where the selector runs while requests are pending
int s_pending = 0;

void stopWorkerAtExit() {
    if (s_pipeline) s_pipeline->stop();
}

AIRequestPipeline& pipeline() {
    if (!s_pipeline) {
        // Exit handlers and static destructors run in the reverse order of
        // their registration, so what the searches use and destroy at exit
        // (the rule engine's second instance) is made before the hook that
        // stops the worker: its destructor then runs after the worker has left.
        gameai::legacyEngineState();
        s_pipeline = new AIRequestPipeline();
        std::atexit(stopWorkerAtExit);
    }
    return *s_pipeline;
}

double now() {
    return s_clock ? s_clock() : getTickCount();
}

CCScheduler* deliveryScheduler() {
    return s_schedulerSource ? s_schedulerSource() : nullptr;
}

CCLuaStack* currentLuaStack() {
    CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (!engine || engine->getScriptType() != kScriptTypeLua) return nullptr;
    return static_cast<CCLuaEngine*>(engine)->getLuaStack();
}

void scheduleDelivery(CCScheduler* scheduler) {
    s_scheduledOn = scheduler;
    scheduler->scheduleSelector(schedule_selector(LandAIAsyncCallback::deliverResults), landAIAsyncCallback(), 0.0f,
                                false);
}

void unscheduleDelivery() {
    if (s_scheduledOn) {
        s_scheduledOn->unscheduleSelector(schedule_selector(LandAIAsyncCallback::deliverResults),
                                          landAIAsyncCallback());
    }
    s_scheduledOn = nullptr;
}

// Pushes the answer and calls the script; nothing when the handler is gone.
void callScript(AIResult& result) {
    auto& request = static_cast<ScriptAIRequest&>(*result.request);
    const int handler = request.handler.get();
    CCLuaStack* stack = currentLuaStack();
    if (!handler || !stack) return;
    lua_State* L = stack->getLuaState();
    int argumentCount = 0;
    switch (request.type) {
    case AIRequestCallWinRate:
        lua_pushnumber(L, result.rate);
        argumentCount = 1;
        break;
    case AIRequestLead:
    case AIRequestFollow:
        pushCardMaskToLua(L, result.chosen);
        argumentCount = 1;
        break;
    case AIRequestDeal:
        for (CardMask cards : result.deal) pushCardMaskToLua(L, cards);
        argumentCount = 4;
        break;
    default:
        return;
    }
    stack->executeFunctionByHandler(handler, argumentCount);
}

}  // namespace

LandAIAsyncCallback* landAIAsyncCallback() {
    if (!s_callback) s_callback = new LandAIAsyncCallback();
    return s_callback;
}

int pendingAIRequestCount() {
    return s_pending;
}

size_t finishedAIResultCount() {
    return s_pipeline ? s_pipeline->queuedResultCount() : 0;
}

void setAIDeliverySchedulerSource(AISchedulerSource source) {
    s_schedulerSource = source;
}

void setAIDeliveryClock(AIDeliveryClock clock) {
    s_clock = clock;
}

bool landAIAsyncReady() {
    if (!pipeline().startWorker()) return false;
    if (!deliveryScheduler()) {
        std::printf("[ERROR] the search AI has no scheduler to deliver its results on\n");
        std::fflush(stdout);
        return false;
    }
    return true;
}

bool postAIRequest(const AIGameState& state, int32_t level, int handler, int32_t type, bool known, int32_t count,
                   float minRate, float maxRate) {
    auto request = std::make_unique<ScriptAIRequest>();
    request->state = state;
    request->level = level;
    request->type = type;
    request->known = known;
    request->count = count;
    request->minRate = minRate;
    request->maxRate = maxRate;
    request->handler.set(handler);
    if (!landAIAsyncReady()) return false;  // the request dies here, releasing the handler

    if (s_pending == 0) scheduleDelivery(deliveryScheduler());
    ++s_pending;
    if (pipeline().post(std::move(request))) return true;
    if (--s_pending == 0) unscheduleDelivery();
    return false;
}

void LandAIAsyncCallback::deliverResults(float) {
    const double start = now();
    while (std::unique_ptr<AIResult> result = pipeline().takeResult()) {
        callScript(*result);
        result.reset();  // destroys the request, releasing its handler
        if (--s_pending <= 0) {
            s_pending = 0;
            unscheduleDelivery();
        }
        if (now() - start > kAIDeliveryBudgetMs) return;
    }
}
