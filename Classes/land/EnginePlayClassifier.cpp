// Play classification and card sort of the rule engine (see EnginePlayClassifier.h).
#include "EnginePlayClassifier.h"

#include <utility>

namespace gameai {

namespace {

constexpr int kMaxPlay = 20;
constexpr int kTopBelow = 15;  // no line reaches the 2 or a joker

// Sorted keys with bounds-checked reads: a position past the end reads -1,
// which equals no key.
struct Keys {
    const uint8_t* b;
    int n;
    int at(int i) const { return (i >= 0 && i < n) ? b[i] : -1; }
    bool runAt(int i) const { return i + 2 < n && b[i] == b[i + 1] && b[i + 1] == b[i + 2]; }
    bool pairAt(int i) const { return i + 1 < n && b[i] == b[i + 1]; }
};

constexpr EnginePlay kNoShape{EPT_NONE, 0};

bool isStraight(const Keys& k) {
    if (k.n > 12) return false;
    for (int i = 0; i < k.n; ++i) {
        if (k.b[i] >= kTopBelow) return false;
        if (i > 0 && k.b[i] != k.b[i - 1] + 1) return false;
    }
    return true;
}

bool isPairLine(const Keys& k) {
    if (k.n % 2 != 0 || k.b[0] != k.b[1]) return false;
    for (int p = 0; p < k.n / 2; ++p) {
        const int v = k.b[2 * p];
        if (k.b[2 * p + 1] != v || v >= kTopBelow) return false;
        if (p > 0 && v != k.b[2 * p - 2] + 1) return false;
    }
    return true;
}

// m consecutive triples from position start, the top below the 2; the key is the top.
bool tripleLineAt(const Keys& k, int start, int m, uint8_t& key) {
    const int x = k.at(start);
    if (x < 0) return false;
    for (int t = 0; t < m; ++t) {
        const int v = x + t;
        if (v >= kTopBelow) return false;
        for (int c = 0; c < 3; ++c) {
            if (k.at(start + 3 * t + c) != v) return false;
        }
    }
    key = static_cast<uint8_t>(x + m - 1);
    return true;
}

// Skips whole pairs from the front until the first run; false when a card
// outside a pair comes first or more than maxPairs pairs stand before the run.
bool skipPairsToRun(const Keys& k, int maxPairs, int& i, int& pairs) {
    i = 0;
    pairs = 0;
    while (!k.runAt(i)) {
        if (!k.pairAt(i) || ++pairs > maxPairs) return false;
        i += 2;
    }
    return true;
}

// Pairs after the line until `total` pairs are counted in all.
bool pairsUntil(const Keys& k, int i, int pairs, int total) {
    for (; pairs < total; ++pairs, i += 2) {
        if (!k.pairAt(i)) return false;
    }
    return true;
}

// Type 8: up to two single kickers, or one pair as the first thing skipped,
// before two consecutive triples.
bool twoTriplesWithSingles(const Keys& k, uint8_t& key) {
    int i = 0;
    int skipped = 0;
    while (i < k.n) {
        if (k.runAt(i)) {
            const int x = k.b[i];
            if (x + 1 >= kTopBelow) return false;
            for (int c = 3; c < 6; ++c) {
                if (k.at(i + c) != x + 1) return false;
            }
            key = static_cast<uint8_t>(x + 1);
            return true;
        }
        if (k.pairAt(i)) {
            if (skipped != 0) return false;
            skipped += 2;
            i += 2;
        } else {
            skipped += 1;
            i += 1;
        }
        if (skipped > 2) return false;
    }
    return false;
}

// Type 11: a four with two pairs (the pairs may be a second four).
bool fourWithTwoPairs(const Keys& k, uint8_t& key) {
    int i, pairs;
    if (!skipPairsToRun(k, 2, i, pairs)) return false;
    const int x = k.b[i];
    if (k.at(i + 3) != x) return false;
    if (!pairsUntil(k, i + 4, pairs, 2)) return false;
    key = static_cast<uint8_t>(x);
    return true;
}

// Type 10: exactly two consecutive triples with two pairs.
bool twoTriplesWithPairs(const Keys& k, uint8_t& key) {
    int i, pairs;
    if (!skipPairsToRun(k, 2, i, pairs)) return false;
    const int x = k.b[i];
    if (k.at(i + 3) == x || x + 1 >= kTopBelow) return false;
    for (int c = 3; c < 6; ++c) {
        if (k.at(i + c) != x + 1) return false;
    }
    if (k.at(i + 6) == x + 1) return false;
    if (!pairsUntil(k, i + 6, pairs, 2)) return false;
    key = static_cast<uint8_t>(x + 1);
    return true;
}

// Types 14 and 16: m triples at the first run with m pairs around them.
bool tripleLineWithPairs(const Keys& k, int m, uint8_t& key) {
    int i, pairs;
    if (!skipPairsToRun(k, m, i, pairs)) return false;
    uint8_t top;
    if (!tripleLineAt(k, i, m, top)) return false;
    if (!pairsUntil(k, i + 3 * m, pairs, m)) return false;
    key = top;
    return true;
}

// Types 12 and 15: m triples with m single kickers. A pair may be skipped only
// while at most pairLimit cards were skipped, a run that does not lead into the
// line only while at most runLimit were (it counts as three).
bool tripleLineWithSingles(const Keys& k, int m, int pairLimit, int runLimit, uint8_t& key) {
    int i = 0;
    int skipped = 0;
    while (i < k.n) {
        if (k.runAt(i)) {
            if (k.at(i + 3) == k.b[i] + 1) return tripleLineAt(k, i, m, key);
            if (skipped > runLimit) return false;
            skipped += 3;
            i += 3;
        } else if (k.pairAt(i)) {
            if (skipped > pairLimit) return false;
            skipped += 2;
            i += 2;
        } else {
            skipped += 1;
            i += 1;
        }
        if (skipped > m) return false;
    }
    return false;
}

// Type 20: five consecutive triples with five single kickers, no two equal.
bool fiveTriplesWithSingles(const Keys& k, uint8_t& key) {
    int i = 0;
    while (i + 1 < k.n && k.b[i] != k.b[i + 1]) ++i;
    if (i > 5) return false;
    uint8_t top;
    if (!tripleLineAt(k, i, 5, top)) return false;
    for (int j = i + 15; j < k.n; ++j) {
        if (k.b[j] == k.b[j - 1]) return false;
    }
    key = top;
    return true;
}

EnginePlay sixCards(const Keys& k) {
    const uint8_t* b = k.b;
    uint8_t key;
    if (tripleLineAt(k, 0, 2, key)) return {EPT_TRIPLE_LINE2, key};
    if (b[0] == b[1] && b[1] == b[2]) {
        if (b[3] == b[0] && b[4] != b[5]) return {EPT_FOUR_TWO, b[0]};
        return kNoShape;
    }
    if (b[1] == b[2] && b[2] == b[3] && b[3] == b[4]) return {EPT_FOUR_TWO, b[1]};
    if (b[2] == b[3] && b[3] == b[4] && b[4] == b[5] && b[0] != b[1]) return {EPT_FOUR_TWO, b[2]};
    return kNoShape;
}

EnginePlay fiveToTwenty(const Keys& k) {
    const uint8_t* b = k.b;
    const int n = k.n;
    if (isStraight(k)) return {EPT_STRAIGHT, b[n - 1]};
    if (isPairLine(k)) return {EPT_PAIR_LINE, b[n - 1]};
    uint8_t key = 0;
    switch (n) {
        case 5:
            if (b[0] == b[1] && b[1] == b[2]) {
                return b[3] == b[4] ? EnginePlay{EPT_TRIPLE_PAIR, b[0]} : kNoShape;
            }
            if (b[0] == b[1] && b[2] == b[3] && b[3] == b[4]) return {EPT_TRIPLE_PAIR, b[2]};
            return kNoShape;
        case 6:
            return sixCards(k);
        case 8:
            if (twoTriplesWithSingles(k, key)) return {EPT_TRIPLE_LINE2_SINGLES, key};
            if (fourWithTwoPairs(k, key)) return {EPT_FOUR_TWO_PAIRS, key};
            return kNoShape;
        case 9:
            if (tripleLineAt(k, 0, 3, key)) return {EPT_TRIPLE_LINE3, key};
            return kNoShape;
        case 10:
            if (twoTriplesWithPairs(k, key)) return {EPT_TRIPLE_LINE2_PAIRS, key};
            return kNoShape;
        case 12:
            if (tripleLineAt(k, 0, 4, key)) return {EPT_TRIPLE_LINE4, key};
            if (tripleLineWithSingles(k, 3, 1, 0, key)) return {EPT_TRIPLE_LINE3_SINGLES, key};
            return kNoShape;
        case 15:
            if (tripleLineAt(k, 0, 5, key)) return {EPT_TRIPLE_LINE5, key};
            if (tripleLineWithPairs(k, 3, key)) return {EPT_TRIPLE_LINE3_PAIRS, key};
            return kNoShape;
        case 16:
            if (tripleLineWithSingles(k, 4, 2, 1, key)) return {EPT_TRIPLE_LINE4_SINGLES, key};
            return kNoShape;
        case 20:
            if (tripleLineWithPairs(k, 4, key)) return {EPT_TRIPLE_LINE4_PAIRS, key};
            if (fiveTriplesWithSingles(k, key)) return {EPT_TRIPLE_LINE5_SINGLES, key};
            return kNoShape;
        default:
            return kNoShape;
    }
}

uint8_t sortKeyOf(uint8_t c) { return static_cast<uint8_t>((c << 4) | ((c >> 4) & 7)); }

}  // namespace

EnginePlay classifySortedKeys(const uint8_t* b, int n) {
    if (n <= 0 || n > kMaxPlay) return kNoShape;
    const Keys k{b, n};
    switch (n) {
        case 1:
            return {EPT_SINGLE, b[0]};
        case 2:
            if (b[0] == b[1]) return {EPT_PAIR, b[0]};
            if (b[0] == kEngineSmallJoker && b[1] == kEngineBigJoker) return {EPT_ROCKET, b[0]};
            return kNoShape;
        case 3:
            return (b[0] == b[1] && b[1] == b[2]) ? EnginePlay{EPT_TRIPLE, b[0]} : kNoShape;
        case 4:
            if (b[0] == b[1] && b[1] == b[2]) {
                return {b[3] == b[0] ? EPT_BOMB : EPT_TRIPLE_SINGLE, b[0]};
            }
            if (b[1] == b[2] && b[2] == b[3]) return {EPT_TRIPLE_SINGLE, b[1]};
            return kNoShape;
        default:
            return fiveToTwenty(k);
    }
}

void classifyPlayBuffer(RuleEngineState& e) {
    uint8_t* b = e.playBuffer;
    const int n = e.playBufferCount < kPlayBufferSize ? e.playBufferCount : kPlayBufferSize;
    for (int i = 0; i < n; ++i) b[i] = engineCardKey(b[i]);
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (b[j] < b[i]) std::swap(b[i], b[j]);
        }
    }
    const EnginePlay play = classifySortedKeys(b, e.playBufferCount);
    e.classifiedType = play.type;
    e.classifiedKey = play.key;
}

void sortHandCards(uint8_t* cards, uint16_t count) {
    if (count < 2) return;
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const bool emptyI = (cards[i] & 0x80) != 0;
            const bool emptyJ = (cards[j] & 0x80) != 0;
            bool swap;
            if (emptyI && !emptyJ) swap = true;
            else if (!emptyI && emptyJ) swap = false;
            else swap = sortKeyOf(cards[i]) > sortKeyOf(cards[j]);
            if (swap) std::swap(cards[i], cards[j]);
        }
    }
}

void sortSeatCards(RuleEngineState& e) {
    AIObject& ai = e.ai();
    sortHandCards(ai.myCards, ai.myCardCount < kSeatListSize ? ai.myCardCount : kSeatListSize);
    sortHandCards(ai.nextSeatCards,
                  ai.nextSeatCardCount < kSeatListSize ? ai.nextSeatCardCount : kSeatListSize);
    sortHandCards(ai.prevSeatCards,
                  ai.prevSeatCardCount < kSeatListSize ? ai.prevSeatCardCount : kSeatListSize);
}

}  // namespace gameai
