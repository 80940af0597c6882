// One question to the search AI and its answer, as they travel between the
// main thread and the worker.
//
// A request belongs to the thread that holds its pointer: the poster until it
// is queued, the worker while it is computed, and the main thread again once
// its result is queued (the result carries it back, so it is destroyed where
// it was made). Whoever posts for the scripts derives from AIRequest to add
// the callback; the worker never looks past these fields.
#pragma once

#include <cstdint>
#include <memory>

#include "AIGameState.h"
#include "DealGeneration.h"

enum AIRequestType : int32_t {
    AIRequestCallWinRate = 0,
    AIRequestLead = 1,
    AIRequestFollow = 2,
    AIRequestDeal = 3,
};

struct AIRequest {
    virtual ~AIRequest() = default;

    // The position the scripts described; deal generation ignores it.
    AIGameState state;
    int32_t level = 0;
    int32_t type = AIRequestCallWinRate;
    // The hidden hands in the state are the real ones (else re-dealt before every game).
    bool known = false;
    // Simulations (win rate), budget (lead, follow) or deals to try.
    int32_t count = 0;
    float minRate = 0.0f;
    float maxRate = 1.0f;
};

struct AIResult {
    std::unique_ptr<AIRequest> request;
    float rate = 0.0f;      // win rate
    CardMask chosen = 0;    // cards to play; 0 = pass
    DealMasks deal = {0, 0, 0, 0};  // seats 0, 1, 2 and the bottom
};

// Computes the answer the request's type and level select into the result's
// fields (a type outside 0..3 leaves them zero). Runs on the worker.
void executeAIRequest(const AIRequest& request, AIResult& result);
