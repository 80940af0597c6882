// The play choice entry, role dispatch and the keys-to-cards step (see PlayChoice.h).
#include "PlayChoice.h"

#include "EnginePlayClassifier.h"
#include "FollowDispatch.h"
#include "LandLogic.h"
#include "LeadRoutines.h"
#include "PlanAnalysis.h"
#include "PlayBufferWriter.h"
#include "RoleContext.h"
#include "RoleViews.h"
#include "SeatAnalysis.h"

#include <algorithm>
#include <cstring>

namespace gameai {

namespace {

constexpr int kMaxCards = kSeatListSize;

void loadSeat(uint8_t* list, uint8_t& count, const uint8_t* cards, uint8_t n) {
    const int m = std::min<int>(n, kMaxCards);
    if (m > 0 && cards) std::memcpy(list, cards, static_cast<size_t>(m));
    count = static_cast<uint8_t>(m > 0 && cards ? m : 0);
}

// Key of a farmer's or the landlord's last card, read from the card list.
uint8_t lastCardKey(uint8_t card) { return (card & 0x40) ? static_cast<uint8_t>(card & 0x7F) : static_cast<uint8_t>(card & 0x0F); }

// A deal only ever takes cards out of the three hands, so a choice that sees
// more cards than the one before it belongs to a new deal: the one-card keys
// of the old deal are dropped before anything reads them.
void startNewDealWhenCardsGrew(RuleEngineState& e) {
    AIObject& ai = e.ai();
    const int total = ai.myCardCount + ai.prevSeatCardCount + ai.nextSeatCardCount;
    if (total > e.previousChoiceCardTotal) ai.farmerTopSingle = ai.landlordTopSingle = 0;
    e.previousChoiceCardTotal = static_cast<uint8_t>(total);
}

// One-card keys from the card lists, for the decompositions to read. A key
// whose seat does not hold exactly one card keeps the value it had: within a
// deal the decompositions still see the last card a seat was down to.
void noteOneCardKeys(RuleEngineState& e) {
    AIObject& ai = e.ai();
    if (ai.afterLandlordCardCount == 1 || ai.beforeLandlordCardCount == 1) ai.farmerTopSingle = 0;
    if (ai.afterLandlordCardCount == 1) ai.farmerTopSingle = lastCardKey(e.afterLandlordCards[0]);
    if (ai.beforeLandlordCardCount == 1) {
        const uint8_t card = e.beforeLandlordCards[0];
        if (card & 0x40) ai.farmerTopSingle = static_cast<uint8_t>(card & 0x7F);
        else if ((card & 0x0F) > ai.farmerTopSingle) ai.farmerTopSingle = card & 0x0F;
    }
    if (ai.landlordCardCount == 1) ai.landlordTopSingle = lastCardKey(e.landlordCards[0]);
}

// The card rules' verdict on the final cards: a lead must be a valid play, a
// follow must beat the play to beat (type, card count and key).
bool cardRulesAccept(const RuleEngineState& e, const uint8_t* cards, int count) {
    CardWord mine[kMaxCards];
    CardWord last[kMaxCards];
    for (int i = 0; i < count; ++i) mine[i] = unpackCardByte(engineToPackedCard(cards[i]));
    const int lastCount = e.ai().lastMoverSeat == 0 ? 0 : std::min<int>(e.lastPlayCardCount, kMaxCards);
    for (int i = 0; i < lastCount; ++i) last[i] = unpackCardByte(engineToPackedCard(e.lastPlayCards[i]));
    return LandLogic::compareCards(last, mine, lastCount, count) == kCompareNextBeats;
}

void playFirstCard(AIObject& ai) {
    std::memset(ai.outCards, 0, kPlayBufferSize);
    ai.outCards[0] = static_cast<uint8_t>(ai.myCards[0] & 0x7F);
    ai.outCardCount = 1;
}

}  // namespace

bool followTypeStands(const AIObject& ai, uint8_t type, uint8_t key) {
    if (type >= 1 && type <= 20) return type == ai.lastPlayType && key > ai.lastPlayKey;
    if (type == EPT_BOMB)
        return (ai.lastPlayType != EPT_BOMB && ai.lastPlayType != EPT_ROCKET) ||
               (ai.lastPlayType == EPT_BOMB && key > ai.lastPlayKey);
    return type == EPT_ROCKET;
}

void updateAfterPlay(RuleEngineState& e) {
    mapRecordsToRoles(e);
    noteFarmerLastPair(e);
    noteFarmerTopSingle(e);
    noteLandlordLastPair(e);
    noteLandlordTopSingle(e);
    analyseAllRolePlans(e);
}

bool pickChosenCards(RuleEngineState& e) {
    AIObject& ai = e.ai();
    ai.outCardCount = 0;
    const int n = std::min<int>(ai.myCardCount, kMaxCards);
    std::memset(e.playBuffer, 0, sizeof e.playBuffer);
    copyCardsUnmarked(e.playBuffer, ai.myCards, n);
    for (int i = 0; i < kPlayBufferSize; ++i) {
        const uint8_t k = ai.outCards[i];
        if (k == 0) {
            std::memcpy(e.playBuffer, ai.outCards, kPlayBufferSize);
            e.playBufferCount = ai.outCardCount;
            classifyPlayBuffer(e);
            return e.classifiedType == EPT_NONE;
        }
        int found = -1;
        for (int j = 0; j < n; ++j) {
            const uint8_t card = e.playBuffer[j];
            if (card == kEngineEmpty) continue;
            const uint8_t key = engineCardKey(card);
            if (key == k || key == kEngineBigJoker) {
                found = j;
                break;
            }
        }
        if (found < 0 || ai.outCardCount >= kMaxCards) return true;
        ai.outCards[i] = e.playBuffer[found];
        e.playBuffer[found] = kEngineEmpty;
        ++ai.outCardCount;
    }
    return true;
}

void choosePlayByRole(RuleEngineState& e) {
    AIObject& ai = e.ai();
    roleFromLandlordSeat(e);
    std::memset(ai.outCards, 0, kPlayBufferSize);
    ai.outCardCount = 0;
    const bool leading = ai.lastMoverSeat == 0;
    if (leading) chooseLeadPlay(e);
    else chooseFollowPlay(e);
    if (!leading && playBufferEmpty(e)) return;

    e.playBufferCount = static_cast<uint8_t>(playKeyCount(e));
    classifyPlayBuffer(e);
    if (!leading) {
        if (!followTypeStands(ai, e.classifiedType, e.classifiedKey)) {
            clearPlayBuffer(e);
            return;
        }
    } else if (e.classifiedType == EPT_NONE) {
        clearPlayBuffer(e);
        e.playBuffer[0] = engineCardKey(ai.myCards[0]);
        e.playBufferCount = 1;
        classifyPlayBuffer(e);
    }
    std::memcpy(ai.outCards, e.playBuffer, kPlayBufferSize);
    if (pickChosenCards(e)) {
        std::memset(ai.outCards, 0, kPlayBufferSize);
        if (leading) playFirstCard(ai);
        else ai.outCardCount = 0;
    }
}

bool chooseOutCards(RuleEngineState& e, const OutCardsRequest& q, uint8_t outCards[20], uint8_t* outCount) {
    std::memset(outCards, 0, kMaxCards);
    *outCount = 0;
    if (q.lastMoverSeat > 2 || q.landlordSeat > 2 || !e.hasWorkArea()) return false;
    AIObject& ai = e.ai();
    loadSeat(ai.myCards, ai.myCardCount, q.myCards, q.myCount);
    loadSeat(ai.prevSeatCards, ai.prevSeatCardCount, q.prevSeatCards, q.prevSeatCount);
    loadSeat(ai.nextSeatCards, ai.nextSeatCardCount, q.nextSeatCards, q.nextSeatCount);
    padSeatCards(e);
    startNewDealWhenCardsGrew(e);
    if (ai.myCardCount == 0) return true;  // an empty hand has nothing to play

    ai.lastMoverSeat = q.lastMoverSeat;
    ai.landlordSeat = q.landlordSeat;
    ai.landlordCautionFlag = q.landlordCautionFlag;
    ai.landlordPassedSingle = q.landlordPassedSingle;

    const int lastCount = q.lastPlayCards ? std::min<int>(q.lastPlayCount, kMaxCards) : 0;
    clearPlayBuffer(e);
    if (lastCount > 0) std::memcpy(e.playBuffer, q.lastPlayCards, static_cast<size_t>(lastCount));
    std::memcpy(e.lastPlayCards, e.playBuffer, kMaxCards);
    e.lastPlayCardCount = static_cast<uint8_t>(lastCount);
    e.playBufferCount = static_cast<uint8_t>(lastCount);
    if (ai.lastMoverSeat > 0) {
        classifyPlayBuffer(e);
        ai.lastPlayType = e.classifiedType;
        ai.lastPlayKey = e.classifiedKey;
        ai.lastPlayInfo[0] = e.playBufferCount;
    }

    mapRecordsToRoles(e);
    mapCardCountsToRoles(e);
    noteOneCardKeys(e);
    mapRecordsToRoles(e);
    analyseNextSeat(e);
    analysePrevSeat(e);
    analyseMySeat(e);
    updateAfterPlay(e);
    choosePlayByRole(e);

    const int n = std::min<int>(ai.outCardCount, kMaxCards);
    if (n > 0 && !cardRulesAccept(e, ai.outCards, n)) {
        if (ai.lastMoverSeat == 0) playFirstCard(ai);
        else std::memset(ai.outCards, 0, kPlayBufferSize), ai.outCardCount = 0;
    }
    const int final = std::min<int>(ai.outCardCount, kMaxCards);
    std::memcpy(outCards, ai.outCards, static_cast<size_t>(final));
    *outCount = static_cast<uint8_t>(final);
    return true;
}

}  // namespace gameai
