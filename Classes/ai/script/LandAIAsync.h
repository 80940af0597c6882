// The search AI as the scripts see it: requests posted on the main thread,
// answered on the worker, and handed back to the scripts' callbacks on the
// main thread by a selector on the engine's scheduler.
//
// The selector is scheduled only while requests are pending, so an idle AI
// costs nothing per frame, and each frame it delivers results for at most
// about 16 ms (measured after each callback), so a burst of answers never
// stalls a frame by more than one callback beyond that. Results reach the
// scripts in posting order. A callback whose Lua state has been replaced
// since it was stored is skipped; its request is still consumed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "AIRequest.h"
#include "CCObject.h"
#include "LuaHandlerSlot.h"

namespace cocos2d {
class CCScheduler;
}

// A request posted by a script: the callback travels with it and is released
// when the request is destroyed on the main thread after delivery.
struct ScriptAIRequest : AIRequest {
    LuaHandlerSlot handler;
};

// Queues a request for the handler (a function reference id, owned from now
// on) and wakes the worker. False, with nothing queued and the handler
// released, when the worker cannot run or there is no scheduler to deliver on.
bool postAIRequest(const AIGameState& state, int32_t level, int handler, int32_t type, bool known, int32_t count,
                   float minRate, float maxRate);

// Whether a request could be posted now: the worker runs (it is started here
// on first use) and a scheduler is there to deliver on. Failures are logged.
bool landAIAsyncReady();

// The target of the delivery selector: one instance for the whole process.
class LandAIAsyncCallback : public cocos2d::CCObject {
public:
    void deliverResults(float dt);
};

LandAIAsyncCallback* landAIAsyncCallback();
// Requests posted and not yet delivered.
int pendingAIRequestCount();
// Results the worker has finished that wait for delivery.
size_t finishedAIResultCount();

// Where the delivery selector is scheduled: the director's scheduler in the
// program (installed by openLandAIAsync); tests and tools give their own.
using AISchedulerSource = cocos2d::CCScheduler* (*)();
void setAIDeliverySchedulerSource(AISchedulerSource source);

// The millisecond clock of the delivery budget (null: getTickCount).
using AIDeliveryClock = double (*)();
void setAIDeliveryClock(AIDeliveryClock clock);

// Each frame's delivery ends once this much time has passed.
constexpr double kAIDeliveryBudgetMs = 16.0;
