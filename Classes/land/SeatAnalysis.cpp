// Seat analyses, watches and top holders (see SeatAnalysis.h).
#include "SeatAnalysis.h"

#include "EnginePlayClassifier.h"
#include "HandDecomposition.h"
#include "HandInventory.h"
#include "HandStrength.h"
#include "RoleViews.h"

#include <cstring>

namespace gameai {

namespace {

// Turns each seat's card list into five hand records, then reads from them which roles are nearly
// out of cards and who holds the top single, pair and triple. analyseSeat works by seat, while the
// note functions read the same records through the role views, so all seats concerned must be
// analysed and the views mapped beforehand. Results go into the work area as the rank found, or 0
// for none.
uint8_t higher(uint8_t a, uint8_t b) { return a > b ? a : b; }

// The holder's rec0 top when it is at least every rival's rec3 top, else its
// plan top (the last entry of its rec1 group) when that is; else 0. A rec0 top
// equal to one of the holder's first two planned bombs does not count.
uint8_t topHolder(const HandRecord& inventory, const HandRecord& plan, HandGroup group, uint8_t rivalTop,
                  bool skipBombRanks) {
    const uint8_t top = inventory.first(group);
    // Without the zero test, a top of 0 could match a bomb entry that is also 0 and count as a
    // bomb.
    const bool isBomb = skipBombRanks && top != 0 &&
                        (top == plan.first(hr::kBombs) || top == plan.at(hr::kBombs, 2));
    // A tie counts as holding the top, so both sides can be marked for the same rank.
    if (!isBomb && top >= rivalTop) return top;
    // If the inventory top 14 is a planned bomb, the plan's last entry is 12 and the rival has 10,
    // the answer is 12.
    const uint8_t planTop = plan.last(group);
    return planTop >= rivalTop ? planTop : 0;
}

}  // namespace

void analyseSeat(RuleEngineState& e, int seat) {
    const uint8_t* cards = seatCards(e, seat);
    const int n = seatCardCount(e, seat);
    HandRecord* rec = seatRecords(e, seat);
    // The preparation overwrites the input with rank keys, so the cards are loaded anew for each
    // pass. All passes build in the one workHandRecord, which must be copied out before the next
    // begins.
    loadAnalysisCards(e, cards, n);
    buildTopInventory(e);
    rec[0] = e.workHandRecord;
    loadAnalysisCards(e, cards, n);
    // landlordSeat must already be set when the seat is analysed, because the plan depends on this
    // flag.
    e.analysisIsLandlord = e.ai().landlordSeat == seat ? 1 : 0;
    decomposeHand(e);
    rec[4] = e.workHandRecord;
    loadAnalysisCards(e, cards, n);
    buildMultiplicityRecord(e);
    rec[2] = e.workHandRecord;
    loadAnalysisCards(e, cards, n);
    // These are copies by value, so edits to the working records leave rec0 and rec4 as analysed.
    rec[3] = rec[0];
    rec[1] = rec[4];
}

void padSeatCards(RuleEngineState& e) {
    for (int seat = 0; seat < 3; ++seat) {
        const int n = seatCardCount(e, seat);
        // A full list of 20 is skipped, and a count above 20 cannot produce a negative length.
        if (n < kSeatListSize) std::memset(seatCards(e, seat) + n, kEngineEmpty, static_cast<size_t>(kSeatListSize - n));
    }
}

void noteLandlordTopSingle(RuleEngineState& e) {
    AIObject& ai = e.ai();
    // Writing 0 in the other case also clears a mark left from an earlier decision.
    ai.landlordTopSingle = ai.landlordCardCount == 1 ? e.landlordRec[1]->first(hr::kSingles) : 0;
}

void noteLandlordLastPair(RuleEngineState& e) {
    AIObject& ai = e.ai();
    // Two cards need not match, so the value is taken from the plan's pair group and not from the
    // count alone.
    ai.landlordLastPair = ai.landlordCardCount == 2 ? e.landlordRec[1]->first(hr::kPairs) : 0;
}

void noteFarmerTopSingle(RuleEngineState& e) {
    AIObject& ai = e.ai();
    const uint8_t after = ai.afterLandlordCardCount == 1 ? e.afterLandlordRec[1]->first(hr::kSingles) : 0;
    const uint8_t before = ai.beforeLandlordCardCount == 1 ? e.beforeLandlordRec[1]->first(hr::kSingles) : 0;
    // A farmer with more cards contributes 0 and drops out; if both are on their last card, 5 and
    // 12 give 12.
    ai.farmerTopSingle = higher(after, before);
}

void noteFarmerLastPair(RuleEngineState& e) {
    AIObject& ai = e.ai();
    const uint8_t after = ai.afterLandlordCardCount == 2 ? e.afterLandlordRec[1]->first(hr::kPairs) : 0;
    const uint8_t before = ai.beforeLandlordCardCount == 2 ? e.beforeLandlordRec[1]->first(hr::kPairs) : 0;
    ai.farmerLastPair = higher(after, before);
}

void noteTopHolders(RuleEngineState& e) {
    AIObject& ai = e.ai();
    const HandRecord& l0 = *e.landlordRec[0];
    const HandRecord& a0 = *e.afterLandlordRec[0];
    const HandRecord& b0 = *e.beforeLandlordRec[0];

    const uint8_t lSingle = l0.first(hr::kSingles);
    const uint8_t aSingle = a0.first(hr::kSingles);
    const uint8_t bSingle = b0.first(hr::kSingles);
    // The landlord must match both farmers, but each farmer is measured only against the landlord,
    // since the farmers are partners. With landlord 12, after 12 and before 9, the landlord and
    // the after seat are both marked 12 and the before seat gets 0.
    ai.landlordHoldsTopSingle = (lSingle >= aSingle && lSingle >= bSingle) ? lSingle : 0;
    ai.beforeLandlordTopSingle = bSingle >= lSingle ? bSingle : 0;
    ai.afterLandlordTopSingle = aSingle >= lSingle ? aSingle : 0;

    struct Kind {
        HandGroup group;
        bool skipBombRanks;
        uint8_t* landlord;
        uint8_t* before;
        uint8_t* after;
    };
    // Pairs and triples share one loop through pointers to their result fields; only triples leave
    // out planned bomb ranks.
    const Kind kinds[2] = {
        {hr::kPairs, false, &ai.landlordHoldsTopPair, &ai.beforeLandlordTopPair, &ai.afterLandlordTopPair},
        {hr::kTriples, true, &ai.landlordHoldsTopTriple, &ai.beforeLandlordTopTriple,
         &ai.afterLandlordTopTriple},
    };
    for (const Kind& k : kinds) {
        // Rival tops come from the working copy rec3, while a holder's own top is read from rec0.
        const uint8_t lWork = e.landlordRec[3]->first(k.group);
        const uint8_t aWork = e.afterLandlordRec[3]->first(k.group);
        const uint8_t bWork = e.beforeLandlordRec[3]->first(k.group);
        *k.landlord = topHolder(l0, *e.landlordRec[1], k.group, higher(aWork, bWork), k.skipBombRanks);
        *k.before = topHolder(b0, *e.beforeLandlordRec[1], k.group, lWork, k.skipBombRanks);
        *k.after = topHolder(a0, *e.afterLandlordRec[1], k.group, lWork, k.skipBombRanks);
    }
}

void copyCardsUnmarked(uint8_t* destination, const uint8_t* source, int n) {
    // A negative count would become a huge one in the uint16_t cast below; -1 would turn into
    // 65535.
    if (n <= 0) return;
    // The mark is cleared before sorting so that it cannot affect a card's place: 0x85 is sorted
    // as 0x05.
    for (int i = 0; i < n; ++i) destination[i] = static_cast<uint8_t>(source[i] & 0x7F);
    sortHandCards(destination, static_cast<uint16_t>(n));
}

}  // namespace gameai
