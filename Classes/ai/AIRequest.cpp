// The dispatch of one request by type and level.
#include "AIRequest.h"

#include "AILevels.h"

void executeAIRequest(const AIRequest& request, AIResult& result) {
    switch (request.type) {
    case AIRequestCallWinRate:
        result.rate = estimateWinRateAtLevel(request.state, request.level, request.count, request.known);
        break;
    case AIRequestLead:
    // Both types run the same code. Whether the answer leads or follows depends on the status in
    // the request's state, not on the request type.
    case AIRequestFollow: {
        MoveOutputs move;
        chooseMoveAtLevel(request.state, request.level, request.count, request.known, move);
        result.chosen = chosenCards(request.state, move);
        break;
    }
    case AIRequestDeal:
        // For a deal, count is the number of deals to try and the two rates bound the accepted
        // range.
        result.deal = generateDealInRange(request.level, request.count, request.known, request.minRate,
                                          request.maxRate);
        break;
    default:
        break;
    }
}
