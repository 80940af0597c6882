// Group duels and the straight duel (see GroupDuels.h).
#include "GroupDuels.h"

#include <algorithm>

namespace gameai {

namespace {

// Plays two lists of entries against each other and leaves the outcome in the engine's result
// bytes. The append helpers load lists A and B, then one of the two duel functions consumes them.
// Both functions zero the same three counters first, so a caller must store one result before
// running the next duel. The rank duel works on sorted copies and leaves the lists as loaded,
// while the straight duel writes list B back sorted.
constexpr int kDuelListSize = 16;

// Shifts the later entries down, which keeps a sorted list sorted; index must lie in 0..n-1, since
// n drops by one regardless.
void removeAt(uint8_t* list, int& n, int index) {
    for (int i = index; i + 1 < n; ++i) list[i] = list[i + 1];
    --n;
}

}  // namespace

void duelListAppendA(RuleEngineState& e, uint8_t value) {
    if (e.duelListACount < kDuelListSize) e.duelListA[e.duelListACount++] = value;
}

void duelListAppendB(RuleEngineState& e, uint8_t value) {
    if (e.duelListBCount < kDuelListSize) e.duelListB[e.duelListBCount++] = value;
}

void runDuel(RuleEngineState& e) {
    e.duelExchanges = 0;
    e.duelTopPlays = 0;
    e.duelLowMarks = 0;
    int na = std::min<int>(e.duelListACount, kDuelListSize);
    int nb = std::min<int>(e.duelListBCount, kDuelListSize);
    if (na == 0 || nb == 0) return;
    uint8_t a[kDuelListSize];
    uint8_t b[kDuelListSize];
    std::copy(e.duelListA, e.duelListA + na, a);
    std::copy(e.duelListB, e.duelListB + nb, b);
    std::sort(a, a + na);
    std::sort(b, b + nb);

    int below = 0;
    for (int i = 0; i < na; ++i)
        if (a[i] < b[nb - 1]) ++below;
    // The loop below adds at most one per A entry removed, so the count stays under 16 and cannot
    // disturb bit 7.
    if (below >= 2) e.duelLowMarks = 0x80;

    // Every pass either breaks or removes one B entry, so the loop ends.
    while (na > 0 && nb > 0) {
        const uint8_t aHigh = a[na - 1];
        const uint8_t bHigh = b[nb - 1];
        if (aHigh > bHigh) {
            // The role leads high and forces the opponents to spend their best.
            if (na == 1 || bHigh <= a[0]) break;
            // The guard ensures a[0] < bHigh, so i stops at the highest A entry not above bHigh
            // and i + 1 is the lowest one that beats it. With A {5, 9, 14} and B {7, 10}, i is 1
            // and j finds 10; 10, 14 and 5 go, leaving 9 against 7.
            int i = na - 2;
            while (i > 0 && bHigh < a[i]) --i;
            int j = 0;
            while (b[j] < a[i]) ++j;
            ++e.duelExchanges;
            ++e.duelTopPlays;
            removeAt(b, nb, j);
            // The higher index goes first, because removing a[0] would shift it.
            removeAt(a, na, i + 1);
            removeAt(a, na, 0);
        } else if (aHigh == bHigh) {
            removeAt(b, nb, nb - 1);
            if (na == 1) break;
            ++e.duelExchanges;
            if (na == 2) break;
            removeAt(a, na, 0);
            ++e.duelLowMarks;
        } else {
            if (na == 1) {
                ++e.duelExchanges;
                break;
            }
            // bHigh > aHigh bounds this search, which picks the lowest B entry that still wins.
            int j = 0;
            while (b[j] <= aHigh) ++j;
            ++e.duelExchanges;
            removeAt(b, nb, j);
            removeAt(a, na, na - 1);
            ++e.duelLowMarks;
        }
    }
}

void runStraightDuel(RuleEngineState& e) {
    e.duelExchanges = 0;
    e.duelTopPlays = 0;
    e.duelLowMarks = 0;
    // Pairs: (length, top). The B list is sorted by top, then by length.
    const int nb = std::min<int>(e.duelListBCount, kDuelListSize) / 2 * 2;
    // Rounding to an even count drops a length without its top: 5 bytes give 2 pairs.
    const int na = std::min<int>(e.duelListACount, kDuelListSize) / 2 * 2;
    struct Straight {
        uint8_t length, top;
    };
    Straight b[kDuelListSize / 2];
    const int bPairs = nb / 2;
    for (int k = 0; k < bPairs; ++k) b[k] = {e.duelListB[2 * k], e.duelListB[2 * k + 1]};
    // Insertion sort: stable, and no temporary buffer on the heap.
    for (int i = 1; i < bPairs; ++i) {
        const Straight s = b[i];
        int j = i;
        while (j > 0 && (b[j - 1].top > s.top || (b[j - 1].top == s.top && b[j - 1].length > s.length))) {
            b[j] = b[j - 1];
            --j;
        }
        b[j] = s;
    }
    for (int k = 0; k < bPairs; ++k) {
        e.duelListB[2 * k] = b[k].length;
        e.duelListB[2 * k + 1] = b[k].top;
    }
    const int aPairs = na / 2;
    // Without opposing straights nothing is lost, but the flags still tell
    // how many straights the role holds.
    if (aPairs == 0) return;

    auto beaten = [&](const uint8_t length, const uint8_t top) {
        for (int k = 0; k < bPairs; ++k)
            if (b[k].top > top && b[k].length >= length) return true;
        return false;
    };
    const uint8_t len1 = e.duelListA[0];
    const uint8_t top1 = e.duelListA[1];
    if (aPairs == 1) {
        e.straightDuelFlag1 = 0;
        e.straightDuelFlag2 = 0xFF;
        if (beaten(len1, top1)) {
            ++e.duelExchanges;
            e.straightDuelFlag1 = 0xFF;
        }
        return;
    }
    e.straightDuelFlag1 = 0;
    e.straightDuelFlag2 = 0;
    const uint8_t len2 = e.duelListA[2];
    const uint8_t top2 = e.duelListA[3];
    // Tops are unsigned, so -1 can stand for "no answer"; otherwise t becomes the highest top that
    // beats the first straight.
    int t = -1;
    for (int k = 0; k < bPairs; ++k)
        if (b[k].top > top1 && b[k].length >= len1 && b[k].top > t) t = b[k].top;
    if (t >= 0) {
        ++e.duelExchanges;
        e.straightDuelFlag1 = 0xFF;
        // With A (5, 9), (5, 13) and B (5, 11), t is 11 and 13 regains the lead, so flag 2 stays
        // 0.
        if (len2 == len1 && top2 > t) {
            ++e.duelTopPlays;
            return;
        }
    }
    if (beaten(len2, top2)) {
        ++e.duelExchanges;
        e.straightDuelFlag2 = 0xFF;
    }
    if (t >= 0 && e.duelExchanges == 2) ++e.duelLowMarks;
}

}  // namespace gameai
