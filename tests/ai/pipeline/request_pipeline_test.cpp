// The request pipeline between two threads, without Lua: order of answers,
// one worker, stopping in the middle of a long search, and where requests
// die. Built on its own so that it can also run under ThreadSanitizer
// (tools/tsan.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "AIRequestPipeline.h"
#include "AIStopFlag.h"

namespace {

using namespace std::chrono_literals;

// Records the thread on which every request is destroyed.
struct TrackedRequest : AIRequest {
    explicit TrackedRequest(std::vector<std::thread::id>* deaths) : deaths(deaths) {}
    ~TrackedRequest() override { deaths->push_back(std::this_thread::get_id()); }
    std::vector<std::thread::id>* deaths;
};

std::unique_ptr<AIRequest> request(int tag, int32_t cost) {
    auto r = std::make_unique<AIRequest>();
    r->level = tag;
    r->count = cost;
    return r;
}

// Waits until `count` results are there and takes them all.
std::vector<std::unique_ptr<AIResult>> collect(AIRequestPipeline& pipeline, size_t count) {
    std::vector<std::unique_ptr<AIResult>> results;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (results.size() < count && std::chrono::steady_clock::now() < deadline) {
        if (auto result = pipeline.takeResult()) {
            results.push_back(std::move(result));
        } else {
            std::this_thread::sleep_for(200us);
        }
    }
    return results;
}

TEST(AIRequestPipeline, AnswersInPostingOrderOnOneWorker) {
    std::atomic<int> running{0}, mostAtOnce{0};
    std::vector<std::thread::id> workers;  // written by the worker only, read after join
    AIRequestPipeline pipeline([&](const AIRequest& r, AIResult& out) {
        mostAtOnce = std::max(mostAtOnce.load(), ++running);
        workers.push_back(std::this_thread::get_id());
        std::this_thread::sleep_for(std::chrono::milliseconds(r.count));  // the request's cost
        out.rate = static_cast<float>(r.level);
        --running;
    });
    // An expensive request first; the cheap ones behind it still wait for it.
    const int32_t costs[] = {30, 0, 5, 0, 1};
    for (int tag = 0; tag < 5; ++tag) ASSERT_TRUE(pipeline.post(request(tag, costs[tag])));
    const auto results = collect(pipeline, 5);
    ASSERT_EQ(results.size(), 5u);
    for (int tag = 0; tag < 5; ++tag) {
        EXPECT_EQ(results[tag]->rate, static_cast<float>(tag));
        EXPECT_EQ(results[tag]->request->level, tag);  // the result carries its own request back
    }
    pipeline.stop();
    EXPECT_EQ(mostAtOnce.load(), 1);
    for (const auto& id : workers) EXPECT_EQ(id, workers.front());
    EXPECT_NE(workers.front(), std::this_thread::get_id());
}

TEST(AIRequestPipeline, StopEndsALongSearchAndRequestsDieOnTheOwningThread) {
    std::vector<std::thread::id> deaths;
    std::atomic<bool> searching{false};
    std::atomic<int> computed{0};
    {
        AIRequestPipeline pipeline([&](const AIRequest&, AIResult&) {
            ++computed;
            searching = true;
            while (!aiSearchStopped()) std::this_thread::yield();  // a search that only the stop flag ends
        });
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(pipeline.post(std::make_unique<TrackedRequest>(&deaths)));
        while (!searching) std::this_thread::yield();
        pipeline.stop();
        EXPECT_FALSE(aiSearchStopped());  // lowered again once the worker has left
        EXPECT_EQ(computed.load(), 1);
        EXPECT_EQ(pipeline.takeResult(), nullptr);  // the cut-short search answers nothing
        EXPECT_FALSE(pipeline.post(std::make_unique<TrackedRequest>(&deaths)));
        EXPECT_TRUE(deaths.size() == 1);  // only the refused post so far
    }
    ASSERT_EQ(deaths.size(), 4u);
    for (const auto& id : deaths) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(AIRequestPipeline, ThrowingComputationStillAnswersInOrder) {
    AIRequestPipeline pipeline([](const AIRequest& r, AIResult& out) {
        out.rate = 0.5f;
        if (r.level == 1) throw std::runtime_error("out of memory");
    });
    for (int tag = 0; tag < 3; ++tag) ASSERT_TRUE(pipeline.post(request(tag, 0)));
    const auto results = collect(pipeline, 3);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0]->rate, 0.5f);
    EXPECT_EQ(results[1]->rate, 0.0f);
    EXPECT_EQ(results[1]->request->level, 1);
    EXPECT_EQ(results[2]->rate, 0.5f);
}

// The real searches behind the pipeline, at small counts, one of each type.
TEST(AIRequestPipeline, RunsEveryRequestTypeOnTheWorker) {
    AIRequestPipeline pipeline;
    auto bid = std::make_unique<AIRequest>();
    dealRandomGame(bid->state);
    bid->type = AIRequestCallWinRate;
    bid->level = 2;
    bid->count = 50;
    auto lead = std::make_unique<AIRequest>();
    dealRandomGame(lead->state);
    setLandlord(lead->state, 0);
    lead->type = AIRequestLead;
    lead->level = 2;
    lead->count = 2;
    const CardMask leaderHand = lead->state.hands[lead->state.currentSeat()];
    auto deal = std::make_unique<AIRequest>();
    deal->type = AIRequestDeal;
    deal->level = 2;
    deal->count = 1;
    auto unknown = std::make_unique<AIRequest>();
    unknown->type = 7;
    ASSERT_TRUE(pipeline.post(std::move(bid)));
    ASSERT_TRUE(pipeline.post(std::move(lead)));
    ASSERT_TRUE(pipeline.post(std::move(deal)));
    ASSERT_TRUE(pipeline.post(std::move(unknown)));
    const auto results = collect(pipeline, 4);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_GE(results[0]->rate, 0.0f);
    EXPECT_LE(results[0]->rate, 1.0f);
    EXPECT_NE(results[1]->chosen, 0u);
    EXPECT_EQ(results[1]->chosen & ~leaderHand, 0u);
    const DealMasks& dealt = results[2]->deal;
    EXPECT_EQ(cardCount(dealt[0]) + cardCount(dealt[1]) + cardCount(dealt[2]), 51);
    EXPECT_EQ(cardCount(dealt[3]), 3);
    EXPECT_EQ(dealt[0] | dealt[1] | dealt[2] | dealt[3], kFullDeckMask);
    EXPECT_EQ(results[3]->rate, 0.0f);
    EXPECT_EQ(results[3]->chosen, 0u);
}

}  // namespace
