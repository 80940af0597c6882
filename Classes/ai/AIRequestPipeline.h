// The two queues between the main thread and the search AI's one worker.
//
// Requests are taken strictly in posting order by a single worker thread, so
// results come out in the same order whatever each one costs. The worker
// sleeps on a condition variable while the request queue is empty; it is
// started by the first post and runs until stop(), which raises the search
// stop flag (so a long search ends between two games), wakes it and joins it.
// Neither lock is held while a request is computed. Requests and results
// still queued when the pipeline is destroyed are destroyed with it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "AIRequest.h"

class AIRequestPipeline {
public:
    using Executor = std::function<void(const AIRequest&, AIResult&)>;

    // The executor computes one result on the worker (executeAIRequest by default).
    explicit AIRequestPipeline(Executor executor = executeAIRequest);
    ~AIRequestPipeline();
    AIRequestPipeline(const AIRequestPipeline&) = delete;
    AIRequestPipeline& operator=(const AIRequestPipeline&) = delete;

    // Starts the worker unless it runs already; false (with an "[ERROR]" line
    // on standard output) when it cannot be started or has been stopped.
    bool startWorker();
    // Queues the request and wakes the worker; false, and nothing queued,
    // when the worker cannot run.
    bool post(std::unique_ptr<AIRequest> request);
    // The oldest finished result, or null.
    std::unique_ptr<AIResult> takeResult();
    size_t queuedResultCount();

    // Raises the stop flag, wakes the worker and waits for it to leave.
    // Queued requests stay queued and are never computed.
    void stop();

private:
    void workerMain();
    void computeInto(const AIRequest& request, AIResult& result);

    Executor executor_;
    std::mutex requestMutex_;
    std::condition_variable requestReady_;
    std::deque<std::unique_ptr<AIRequest>> requests_;
    bool stopRequested_ = false;  // guarded by requestMutex_

    std::mutex resultMutex_;
    std::deque<std::unique_ptr<AIResult>> results_;

    std::thread worker_;  // started and joined by the owning thread only
};
