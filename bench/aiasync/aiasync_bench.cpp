// Search AI pipeline benchmark, measured on the main thread with the real
// LuaJIT state and a scheduler ticked like frames:
//  1. the cost per frame of posting requests from a script and delivering
//     answers to script callbacks while the worker always has work queued;
//  2. how long a cheap request waits when it is posted right behind an
//     expensive one, against the same cheap request on an idle worker.
//
// Usage: aiasync_bench [frames]   (default 600)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "CCLuaEngine.h"
#include "CCScheduler.h"
#include "LandAIAsync.h"
#include "LandAIAsyncLua.h"
#include "TickCount.h"

using namespace cocos2d;

namespace {

CCScheduler* g_scheduler = nullptr;
CCScheduler* benchScheduler() {
    return g_scheduler;
}

int g_answers = 0;
double g_lastAnswerAt = 0.0;
int onAnswer(lua_State*) {
    ++g_answers;
    g_lastAnswerAt = getTickCount();
    return 0;
}

lua_State* g_L = nullptr;

void runLua(const std::string& code) {
    if (luaL_dostring(g_L, code.c_str()) != 0) {
        std::fprintf(stderr, "lua: %s\n", lua_tostring(g_L, -1));
        std::exit(1);
    }
    lua_settop(g_L, 0);
}

void frame() {
    g_scheduler->update(1.0f / 60.0f);
}

struct Summary {
    double mean, p50, p99, max;
};

Summary summarize(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    double sum = 0.0;
    for (double v : values) sum += v;
    const auto at = [&](double q) { return values[static_cast<size_t>(q * (values.size() - 1))]; };
    return {sum / values.size(), at(0.5), at(0.99), values.back()};
}

void printSummary(const char* what, const Summary& s) {
    std::printf("  %-34s mean %8.4f  p50 %8.4f  p99 %8.4f  max %8.4f ms\n", what, s.mean, s.p50, s.p99, s.max);
}

// Frames until every posted request has been answered (bounded).
void drain() {
    const double start = getTickCount();
    while (pendingAIRequestCount() > 0 && getTickCount() - start < 60000.0) {
        frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// A lead question with a budget: chooseBestOut at the category-search level.
const char* const kLeadCall =
    "chooseBestOut(onAnswer, 2, 0, 0, "
    "{3,4,5,6,7,8,9,10,11,12,13,1,2,259,260,261,262,263,264,265}, 20, "
    "{266,267,268,269,257,258,515,516,517,518,519,520,521}, 13, "
    "{522,523,524,525,513,514,771,772,773,774,775,1025,1026}, 13, false, %d, 14)";

std::string leadCall(int budget) {
    char text[512];
    std::snprintf(text, sizeof text, kLeadCall, budget);
    return text;
}

void frameCostWhileSaturated(int frames) {
    std::printf("1. main-thread cost per frame, worker saturated (%d frames, 2 posts per frame)\n", frames);
    // Two leads per frame are more than the worker answers in a frame, so it
    // never runs dry, while answers keep arriving for the delivery to hand out.
    std::vector<double> postCost, deliverCost, frameCost;
    // Compiled once, as a script's own code would be.
    runLua("function postTwo() " + leadCall(6) + " " + leadCall(6) + " end");
    const int answersBefore = g_answers;
    for (int f = 0; f < frames; ++f) {
        const double t0 = getTickCount();
        lua_getglobal(g_L, "postTwo");
        if (lua_pcall(g_L, 0, 0, 0) != 0) {
            std::fprintf(stderr, "lua: %s\n", lua_tostring(g_L, -1));
            std::exit(1);
        }
        const double t1 = getTickCount();
        frame();
        const double t2 = getTickCount();
        postCost.push_back(t1 - t0);
        deliverCost.push_back(t2 - t1);
        frameCost.push_back(t2 - t0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the rest of a frame
    }
    printSummary("posting (2 script calls)", summarize(postCost));
    printSummary("delivery (scheduler pass)", summarize(deliverCost));
    printSummary("both", summarize(frameCost));
    std::printf("  answers delivered during the run: %d of %d posted (the worker never ran dry: %s)\n",
                g_answers - answersBefore, 2 * frames, pendingAIRequestCount() > 0 ? "yes" : "no");
    drain();
}

// Posts the cheap request (optionally behind an expensive one) and ticks
// frames until it is answered; answers the milliseconds from its post.
double cheapLatency(bool behindExpensive, double* expensiveMs) {
    const int before = g_answers;
    const double start = getTickCount();
    if (behindExpensive) runLua("luaGenerateCards(onAnswer, 2, 30, false, 2.0, 3.0)");
    const double posted = getTickCount();
    runLua("luaGenerateCards(onAnswer, 2, 0, false, 0.0, 1.0)");
    double expensiveDone = 0.0;
    while (g_answers < before + (behindExpensive ? 2 : 1)) {
        frame();
        if (behindExpensive && !expensiveDone && g_answers == before + 1) expensiveDone = g_lastAnswerAt;
        std::this_thread::yield();  // frames back to back: the wait measured is the worker's
    }
    if (expensiveMs) *expensiveMs = (expensiveDone ? expensiveDone : g_lastAnswerAt) - start;
    return g_lastAnswerAt - posted;
}

void waitBehindExpensive() {
    std::printf("2. a cheap request behind an expensive one (deal search of 30 tries, 30,000 playouts)\n");
    std::vector<double> idle, behind, expensive;
    for (int i = 0; i < 5; ++i) {
        idle.push_back(cheapLatency(false, nullptr));
        double e = 0.0;
        behind.push_back(cheapLatency(true, &e));
        expensive.push_back(e);
    }
    printSummary("cheap request, idle worker", summarize(idle));
    printSummary("cheap request behind expensive", summarize(behind));
    printSummary("expensive request itself", summarize(expensive));
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
    g_L = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    registerLandAIAsyncFunctions(g_L);
    lua_register(g_L, "onAnswer", onAnswer);
    g_scheduler = new CCScheduler();
    setAIDeliverySchedulerSource(benchScheduler);

    frameCostWhileSaturated(frames);
    waitBehindExpensive();

    setAIDeliverySchedulerSource(nullptr);
    g_scheduler->release();
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
    return 0;
}
