// How the search AI writes down a play: ranks and counts, not cards.
//
// A play is a list of (rank index, count) pairs with its type, key and second
// value; which suits are used is decided only when it is applied to a hand
// (AIGameState::moveToMask). MoveRecord is the compact candidate kept in the
// search's lists; MoveOutputs is what every decision routine answers.
#pragma once

#include <cstdint>
#include <cstring>

#include "CardDefs.h"

// A real play uses at most 12 ranks (a straight); 13 leaves a spare.
constexpr int kMaxRecordPairs = 13;
// An answer may name every rank index once (a rule-engine answer is checked
// only after it has been written down).
constexpr int kMaxMovePairs = 15;

struct MoveRecord {
    uint8_t pairs[kMaxRecordPairs][2];
    uint8_t pairCount = 0;
    uint8_t type = CT_NONE;
    uint8_t key = 0;
    // Highest rank of a line; the kicker's rank of a three with one and the
    // pair's rank of a three with a pair; 0 otherwise.
    uint8_t second = 0;

    MoveRecord() = default;
    MoveRecord(const uint8_t (*source)[2], int count, int playType, int playKey, int playSecond)
        : pairCount(static_cast<uint8_t>(count)),
          type(static_cast<uint8_t>(playType)),
          key(static_cast<uint8_t>(playKey)),
          second(static_cast<uint8_t>(playSecond)) {
        std::memcpy(pairs, source, sizeof(pairs[0]) * count);
    }
};

struct MoveOutputs {
    uint8_t pairs[kMaxMovePairs][2] = {};
    int32_t pairCount = 0;
    int32_t type = CT_NONE;
    int32_t key = 0;
    int32_t second = 0;

    void addPair(int rank, int count) {
        pairs[pairCount][0] = static_cast<uint8_t>(rank);
        pairs[pairCount][1] = static_cast<uint8_t>(count);
        ++pairCount;
    }
    // Only the counts are reset: pairs past pairCount are never read.
    void setPass() {
        pairCount = 0;
        type = CT_NONE;
        key = 0;
        second = 0;
    }
    void setRecord(const MoveRecord& record) {
        pairCount = record.pairCount;
        std::memcpy(pairs, record.pairs, sizeof(pairs[0]) * record.pairCount);
        type = record.type;
        key = record.key;
        second = record.second;
    }
};
