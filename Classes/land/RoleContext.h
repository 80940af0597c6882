// RoleContext: everything one role's analyses and pickers read, gathered once.
//
// The engine keeps its per-role results in separately named work-area fields
// (the landlord's duel table, the after-farmer's safe singles, ...). Most
// routines exist once per role and differ only in which of those fields they
// touch, so instead of three copies each routine takes a RoleContext built
// from the role number: 0 landlord, 1 the farmer after it, 2 the farmer before
// it. The context only points into the work area; it holds no state.
#pragma once

#include "RuleEngineState.h"

#include <cstdint>

namespace gameai {

enum Role : uint8_t { kLandlord = 0, kAfterFarmer = 1, kBeforeFarmer = 2 };

struct RoleContext {
    int role;
    HandRecord* plan;       // rec1, the working plan the routines read and edit
    HandRecord* inventory;  // rec0
    HandRecord* multi;      // rec2
    HandRecord* work;       // rec3
    HandRecord* planCopy;   // rec4
    uint8_t* duel;          // 30-byte duel table
    uint8_t* straightFlags; // two bytes
    uint8_t* safeSingles;   // count, then a 1-based list
    uint8_t* safePairs;
    uint8_t* singleKickers;
    uint8_t* pairKickers;
    uint8_t* twosFlag;
    uint8_t* outlook;       // three bytes
    uint8_t* topSingle;     // top holder of the role (rank or 0)
    uint8_t* topPair;
    uint8_t* topTriple;
    uint8_t cardCount;
    // The opponents' one-card and two-card keys as this role sees them.
    uint8_t opponentTopSingle;
    uint8_t opponentLastPair;

    bool isLandlord() const { return role == kLandlord; }
};

RoleContext roleContext(RuleEngineState& e, int role);

// Duel-table groups in table order; group g occupies bytes 3 + 3g .. 5 + 3g.
enum DuelGroup : uint8_t {
    kDuelSingles = 0,
    kDuelPairs,
    kDuelTriples,
    kDuelPairLine3,
    kDuelPairLine4,
    kDuelPairLine5,
    kDuelTripleLine2,
    kDuelTripleLine3,
    kDuelStraights,
};
inline uint8_t duelExchangesOf(const uint8_t* table, int group) { return table[3 + 3 * group]; }
inline uint8_t duelTopPlaysOf(const uint8_t* table, int group) { return table[4 + 3 * group]; }
inline uint8_t duelLowMarksOf(const uint8_t* table, int group) { return table[5 + 3 * group]; }
inline uint8_t duelTotalExchanges(const uint8_t* table) { return table[0]; }
inline uint8_t duelTotalTopPlays(const uint8_t* table) { return table[1]; }

// bombCount + rocketCount of a record.
inline int bombsOf(const HandRecord& r) { return r.bombCount() + r.rocketCount(); }
// countHandsOfRecord of a role's plan.
int handsOfRole(RuleEngineState& e, int role);
inline HandRecord& planOf(RuleEngineState& e, int role) {
    return role == kLandlord ? *e.landlordRec[1] : role == kAfterFarmer ? *e.afterLandlordRec[1]
                                                                        : *e.beforeLandlordRec[1];
}
inline uint8_t roleCardCount(const AIObject& ai, int role) {
    return role == kLandlord ? ai.landlordCardCount
                             : role == kAfterFarmer ? ai.afterLandlordCardCount : ai.beforeLandlordCardCount;
}
// 4 x 4-triple lines + 3 x 3-triple lines + 2 x 2-triple lines + triples.
int kickerSlots(const HandRecord& r);
// True when any farmer holds exactly n cards.
bool aFarmerHolds(const AIObject& ai, int n);

}  // namespace gameai
