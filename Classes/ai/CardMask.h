// The search AI's card set and the constant tables it is read through.
//
// A hand, a bottom or a play is one 64-bit value: bit (suit * 16 + rank index)
// per card, rank index 0..12 = 3..K, A, 2, the small joker at bit 61 and the
// big joker at bit 62. Splitting the value into four 16-bit suit layers turns
// "which ranks are held once, twice, three or four times" into a handful of
// OR/AND terms, and the tables below turn a rank set into counts, rank lists
// and runs with one lookup each. The tables are computed by the compiler, so
// they exist before any thread starts and are never written afterwards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CardDefs.h"

using CardMask = uint64_t;

constexpr int kRankCount = 15;            // rank indices 0..14
constexpr int kRankTwo = 12;
constexpr int kRankSmallJoker = 13;
constexpr int kRankBigJoker = 14;
constexpr int kSmallJokerBit = 61;
constexpr int kBigJokerBit = 62;
constexpr CardMask kRocketMask = (CardMask(1) << kSmallJokerBit) | (CardMask(1) << kBigJokerBit);
constexpr uint16_t kLineRanks = 0x0FFF;   // 3..A: the 2 and the jokers never join a line
// Every card of the deck: ranks 0..12 in each suit, and the two jokers.
constexpr CardMask kFullDeckMask = 0x1FFFULL | (0x1FFFULL << 16) | (0x1FFFULL << 32) |
                                   (0x1FFFULL << 48) | kRocketMask;

constexpr CardMask cardBit(int suit, int rank) { return CardMask(1) << (suit * 16 + rank); }

// --- rank sets -------------------------------------------------------------------

inline uint16_t layerA(CardMask m) { return static_cast<uint16_t>(m); }
inline uint16_t layerB(CardMask m) { return static_cast<uint16_t>(m >> 16); }
inline uint16_t layerC(CardMask m) { return static_cast<uint16_t>(m >> 32); }
inline uint16_t layerD(CardMask m) { return static_cast<uint16_t>(m >> 48); }

inline uint16_t anyRanks(CardMask m) {
    return layerA(m) | layerB(m) | layerC(m) | layerD(m);
}
inline uint16_t pairRanks(CardMask m) {
    const uint16_t a = layerA(m), b = layerB(m), c = layerC(m), d = layerD(m);
    return static_cast<uint16_t>(((a | b | c) & d) | ((b | c) & a) | (b & c));
}
inline uint16_t tripleRanks(CardMask m) {
    const uint16_t a = layerA(m), b = layerB(m), c = layerC(m), d = layerD(m);
    return static_cast<uint16_t>(((((b | c) & d) | (b & c)) & a) | (b & c & d));
}
inline uint16_t fourRanks(CardMask m) {
    return layerA(m) & layerB(m) & layerC(m) & layerD(m);
}
inline bool holdsRocket(CardMask m) { return (m & kRocketMask) == kRocketMask; }

// --- tables ----------------------------------------------------------------------

template <size_t Width, size_t Entries>
using ByteTable = std::array<std::array<uint8_t, Width>, Entries>;

// Set bits of every 16-bit value.
extern const std::array<uint8_t, 65536> popcountTable;
// Per 8-bit value: bit count, then the set bit indices ascending, zero padded.
extern const ByteTable<9, 256> rankListTable;
// Per 12-bit line set: number of maximal runs at least 5 / 3 / 2 long, then one
// (first, last) pair per run, ascending, zero padded.
extern const ByteTable<5, 4096> straightRunTable;
extern const ByteTable<7, 4096> pairRunTable;
extern const ByteTable<9, 4096> tripleRunTable;

// The tables are built by the compiler; kept as an entry point for the code
// that registers the script functions, which asks for them to be ready.
void buildPopcountTable();

inline int rankCount(uint16_t rankSet) { return popcountTable[rankSet]; }
inline int cardCount(CardMask m) {
    return popcountTable[layerA(m)] + popcountTable[layerB(m)] + popcountTable[layerC(m)] +
           popcountTable[layerD(m)];
}
// Lowest rank index of a non-empty rank set.
inline int lowestRank(uint16_t rankSet) { return __builtin_ctz(rankSet); }
// Ranks strictly above a key (every rank for a negative key).
inline uint16_t ranksAbove(int key) {
    if (key < 0) return 0xFFFF;
    if (key >= 15) return 0;
    return static_cast<uint16_t>(~((2u << key) - 1u));
}

// --- listers ---------------------------------------------------------------------

struct RankRun {
    uint8_t first;
    uint8_t last;
    int length() const { return last - first + 1; }
};
// Up to four runs come out of one table entry.
struct RunList {
    int count = 0;
    RankRun runs[4];
};
// Up to 16 rank indices, ascending.
struct RankList {
    int count = 0;
    uint8_t ranks[16];
};

// A main rank with one or two kicker ranks.
struct RankCombo {
    uint8_t main;
    uint8_t kickers[2];
};
// A three line start..end with one kicker rank per triple.
struct ThreeLineCombo {
    uint8_t start;
    uint8_t end;
    uint8_t kickers[5];
    int length() const { return end - start + 1; }
};

int rankOfSet(uint16_t rankSet);
void listRanks(uint16_t rankSet, RankList& out);
void listSingleRanks(CardMask m, RankList& out);
void listPairRanks(CardMask m, RankList& out);
void listTripleRanks(CardMask m, RankList& out);
void listFourRanks(CardMask m, RankList& out);
void listStraightRuns(CardMask m, RunList& out);
void listPairRuns(CardMask m, RunList& out);
void listTripleRuns(CardMask m, RunList& out);
bool hasRocket(CardMask m, uint32_t& flag);

// Combination listers. Their outputs grow on the heap, so no hand overflows a
// buffer; they run when a request builds its candidates, never per playout.
// Each appends to the vector it is given.
void listThreeWithOne(CardMask m, std::vector<RankCombo>& out);
void listThreeWithPair(CardMask m, std::vector<RankCombo>& out);
void listThreeLineWithOnes(CardMask m, std::vector<ThreeLineCombo>& out);
void listThreeLineWithPairs(CardMask m, std::vector<ThreeLineCombo>& out);
void listFourWithTwo(CardMask m, std::vector<RankCombo>& out);
void listFourWithTwoPairs(CardMask m, std::vector<RankCombo>& out);

// --- plays -----------------------------------------------------------------------

// Play type of a card set; key and second are written only where the type has
// them (callers start both at 0).
CardType classifyCardMask(CardMask m, int32_t& key, int32_t& second);
// Whether a play (type, key, second) beats the last one.
bool canFollowPlay(int lastType, int lastKey, int lastSecond, int newType, int newKey, int newSecond);
// count cards of one rank from a hand, suits 0..3; all 64 bits when the hand
// holds fewer (a value no caller can apply), 0 for count 0.
CardMask pickRankCards(CardMask hand, uint8_t rank, int8_t count);
// Cards of a play from its type and the pair count of its record.
int cardCountOfPlay(int type, int pairCount);
