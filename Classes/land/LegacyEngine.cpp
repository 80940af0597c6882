// The second rule-engine instance and its two entry points (see LegacyEngine.h).
#include "LegacyEngine.h"

#include <algorithm>
#include <cstring>

#if __has_include("PlayChoice.h")
#include "PlayChoice.h"
#define LEGACY_ENGINE_HAS_PLAY_CHOICE 1
#endif

namespace gameai {

namespace {
constexpr int kAnswerSize = 20;
}

RuleEngineState& legacyEngineState() {
    static RuleEngineState state(Revision::Second);
    return state;
}

int createAIObjectLegacy() {
    RuleEngineState& e = legacyEngineState();
    e = RuleEngineState(Revision::Second);
    return createAIObject(e);
}

void clearAIObjectLegacy() { clearAIObject(legacyEngineState()); }

void chooseOutCardsLegacy(const EngineCard* myCards, uint8_t myCount, const EngineCard* prevSeatCards,
                          uint8_t prevSeatCount, const EngineCard* nextSeatCards, uint8_t nextSeatCount,
                          const EngineCard* lastPlayCards, uint8_t lastPlayCount, uint8_t lastMoverSeat,
                          uint8_t landlordSeat, uint8_t control, EngineCard landlordPassedSingle,
                          EngineCard* outCards, uint8_t* outCount) {
    std::memset(outCards, 0, kAnswerSize);
    *outCount = 0;
    RuleEngineState& e = legacyEngineState();
    if (!e.hasWorkArea() || lastMoverSeat > 2 || landlordSeat > 2) return;
    // The mark is handed over as a card; the routines compare it as a rank key.
    const uint8_t passedSingleKey = engineCardKey(landlordPassedSingle);
#ifdef LEGACY_ENGINE_HAS_PLAY_CHOICE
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
#else
    // Until the play choice is linked in: the choice's own fall-backs, the
    // first card of the hand when leading and a pass when following.
    (void)prevSeatCards, (void)prevSeatCount, (void)nextSeatCards, (void)nextSeatCount;
    (void)lastPlayCards, (void)lastPlayCount, (void)control, (void)passedSingleKey;
    if (lastMoverSeat == 0 && myCount > 0 && myCards) {
        outCards[0] = myCards[0];
        *outCount = 1;
    }
#endif
}

}  // namespace gameai
