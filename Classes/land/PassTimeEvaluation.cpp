// Pass-time evaluation (see PassTimeEvaluation.h).
#include "PassTimeEvaluation.h"

#include "BeatTests.h"
#include "EnginePlayClassifier.h"
#include "RoleViews.h"
#include "SeatAnalysis.h"

#include <cstring>

namespace gameai {

namespace {
// Negative counts become 0 and counts above the limit are cut to it, which bounds both copies
// below.
int clampCount(int n, int limit) { return n < 0 ? 0 : (n > limit ? limit : n); }
}  // namespace

uint8_t evaluateSuanPassTime(RuleEngineState& e, const uint8_t* cards, int count, const uint8_t* lastPlayCards,
                             int lastPlayCount) {
    AIObject& ai = e.ai();
    count = clampCount(count, kSeatListSize);
    lastPlayCount = clampCount(lastPlayCount, kSeatListSize);
    // The copy is skipped for an empty hand, so cards may then be null.
    if (count > 0) std::memcpy(ai.nextSeatCards, cards, static_cast<size_t>(count));
    ai.nextSeatCardCount = static_cast<uint8_t>(count);
    padSeatCards(e);
    if (lastPlayCount > 0) std::memcpy(e.playBuffer, lastPlayCards, static_cast<size_t>(lastPlayCount));
    e.playBufferCount = static_cast<uint8_t>(lastPlayCount);
    classifyPlayBuffer(e);
    // The classifier leaves its result in e. It is copied to ai as the play to beat before the
    // hand is judged, and the role mapping follows once the new card count is stored.
    ai.lastPlayType = e.classifiedType;
    ai.lastPlayKey = e.classifiedKey;
    ai.lastPlayInfo[0] = e.playBufferCount;
    mapRecordsToRoles(e);
    mapCardCountsToRoles(e);
    analyseNextSeat(e);
    return nextSeatCannotBeat(e) ? 1 : 0;
}

}  // namespace gameai
