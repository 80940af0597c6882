// The second rule-engine instance and its two entry points (see LegacyEngine.h).
#include "LegacyEngine.h"

#include <algorithm>
#include <cstring>

#include "PlayChoice.h"

namespace gameai {

namespace {
// Size in bytes of the answer buffer; callers must supply at least this much room, because the
// whole block is cleared before the arguments are checked.
constexpr int kAnswerSize = 20;
}

RuleEngineState& legacyEngineState() {
    // Built on the first call and kept for the life of the process, so each entry point below
    // works on the same object.
    static RuleEngineState state(Revision::Second);
    return state;
}

int createAIObjectLegacy() {
    RuleEngineState& e = legacyEngineState();
    // Assigning over the existing object keeps its address, so references obtained earlier from
    // legacyEngineState still point at the live state.
    e = RuleEngineState(Revision::Second);
    return createAIObject(e);
}

void clearAIObjectLegacy() { clearAIObject(legacyEngineState()); }

void chooseOutCardsLegacy(const EngineCard* myCards, uint8_t myCount, const EngineCard* prevSeatCards,
                          uint8_t prevSeatCount, const EngineCard* nextSeatCards, uint8_t nextSeatCount,
                          const EngineCard* lastPlayCards, uint8_t lastPlayCount, uint8_t lastMoverSeat,
                          uint8_t landlordSeat, uint8_t control, EngineCard landlordPassedSingle,
                          EngineCard* outCards, uint8_t* outCount) {
    // Done ahead of the guard below, so a rejected call leaves a well-formed pass instead of cards
    // from the caller's previous move.
    std::memset(outCards, 0, kAnswerSize);
    *outCount = 0;
    RuleEngineState& e = legacyEngineState();
    // Seats are unsigned, so testing the upper bound alone covers the whole 0..2 range.
    if (!e.hasWorkArea() || lastMoverSeat > 2 || landlordSeat > 2) return;
    // The mark is handed over as a card; the routines compare it as a rank key.
    const uint8_t passedSingleKey = engineCardKey(landlordPassedSingle);
    OutCardsRequest request{};
    request.myCards = myCards;
    request.myCount = myCount;
    request.prevSeatCards = prevSeatCards;
    request.prevSeatCount = prevSeatCount;
    request.nextSeatCards = nextSeatCards;
    request.nextSeatCount = nextSeatCount;
    request.lastPlayCards = lastPlayCards;
    request.lastPlayCount = lastPlayCount;
    request.lastMoverSeat = lastMoverSeat;
    request.landlordSeat = landlordSeat;
    request.landlordCautionFlag = control;
    request.landlordPassedSingle = passedSingleKey;
    chooseOutCards(e, request, outCards, outCount);
}

}  // namespace gameai
