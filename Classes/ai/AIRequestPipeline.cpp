// The worker loop and the two locked queues.
#include "AIRequestPipeline.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <system_error>

#include "AIStopFlag.h"
#include "LegacyEngineInstall.h"
#include "ThreadRandom.h"

AIRequestPipeline::AIRequestPipeline(Executor executor) : executor_(std::move(executor)) {}

AIRequestPipeline::~AIRequestPipeline() {
    stop();
}

bool AIRequestPipeline::startWorker() {
    if (worker_.joinable()) return true;
    {
        std::lock_guard<std::mutex> lock(requestMutex_);
        if (stopRequested_) return false;
    }
    // The worker reads the engine seam without a lock: install the rule
    // engine's second instance before the thread exists.
    installSecondRevisionRuleEngine();
    try {
        worker_ = std::thread(&AIRequestPipeline::workerMain, this);
    } catch (const std::system_error& error) {
        std::printf("[ERROR] the search AI worker cannot start: %s\n", error.what());
        std::fflush(stdout);
        return false;
    }
    return true;
}

bool AIRequestPipeline::post(std::unique_ptr<AIRequest> request) {
    if (!request || !startWorker()) return false;
    {
        std::lock_guard<std::mutex> lock(requestMutex_);
        requests_.push_back(std::move(request));
    }
    requestReady_.notify_one();
    return true;
}

std::unique_ptr<AIResult> AIRequestPipeline::takeResult() {
    std::lock_guard<std::mutex> lock(resultMutex_);
    if (results_.empty()) return nullptr;
    std::unique_ptr<AIResult> result = std::move(results_.front());
    results_.pop_front();
    return result;
}

size_t AIRequestPipeline::queuedResultCount() {
    std::lock_guard<std::mutex> lock(resultMutex_);
    return results_.size();
}

void AIRequestPipeline::stop() {
    {
        std::lock_guard<std::mutex> lock(requestMutex_);
        stopRequested_ = true;
    }
    if (!worker_.joinable()) return;
    setAISearchStopped(true);
    requestReady_.notify_all();
    worker_.join();
    setAISearchStopped(false);
}

void AIRequestPipeline::computeInto(const AIRequest& request, AIResult& result) {
    // A failed computation still answers (with zero values), so the results
    // keep the posting order and no exception ends the worker.
    try {
        executor_(request, result);
    } catch (const std::exception& error) {
        std::printf("[ERROR] search AI request of type %d failed: %s\n", request.type, error.what());
        std::fflush(stdout);
        result.rate = 0.0f;
        result.chosen = 0;
        result.deal = {0, 0, 0, 0};
    }
}

void AIRequestPipeline::workerMain() {
    threadSrand(static_cast<unsigned>(std::time(nullptr)) + 1u);
    for (;;) {
        std::unique_ptr<AIRequest> request;
        {
            std::unique_lock<std::mutex> lock(requestMutex_);
            requestReady_.wait(lock, [this] { return stopRequested_ || !requests_.empty(); });
            if (stopRequested_) return;
            request = std::move(requests_.front());
            requests_.pop_front();
        }
        auto result = std::make_unique<AIResult>();
        computeInto(*request, *result);
        {
            // A search cut short by stop() answers nothing: the request goes
            // back to the front of its queue, to be destroyed by the owner.
            std::lock_guard<std::mutex> lock(requestMutex_);
            if (stopRequested_) {
                requests_.push_front(std::move(request));
                return;
            }
        }
        result->request = std::move(request);
        std::lock_guard<std::mutex> lock(resultMutex_);
        results_.push_back(std::move(result));
    }
}
