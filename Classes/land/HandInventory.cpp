// Top inventory and multiplicity record (see HandInventory.h).
#include "HandInventory.h"

#include "HandRecord.h"
#include "RankTablePasses.h"

#include <algorithm>
#include <initializer_list>

namespace gameai {

namespace {

// Lists what a hand contains without taking cards out of the counts, so one card can appear in
// several groups. Both builders start with prepareAnalysis and append to workHandRecord. The top
// inventory alternates between marking runs in the flag rows and listing their highest ranks, and
// each lister must follow its marker. The multiplicity record needs only the counts and lists
// ranks in ascending order.
constexpr int kInventoryLimit = 5;
constexpr int kMultiplicityLimit = 10;

// The first index from the A downward, over `span` indices, whose flags match.
template <class Match>
int highestMarked(int span, Match match) {
    for (int i = kLastRunIndex; i > kLastRunIndex - span; --i) {
        if (match(i)) return i;
    }
    return -1;
}

void listTripleLineTops(RuleEngineState& e) {
    const uint8_t* flags = rankRow(e, kTripleLineFlags);
    HandRecord& rec = e.workHandRecord;
    static constexpr HandGroup kGroups[4] = {hr::kTripleLine2, hr::kTripleLine3, hr::kTripleLine4,
                                             hr::kTripleLine5};
    for (int cls = 0; cls < 4; ++cls) {
        // A longer line also contains the shorter ones, so each class accepts its own bit and all
        // higher ones: class 2 gives 0x0F & 0x3C = 0x0C.
        const uint8_t mask = static_cast<uint8_t>(0x0F & (0x0F << cls));  // bits cls..3
        // The span shrinks by one per class, since the top of a longer line cannot lie as low.
        const int i = highestMarked(11 - cls, [&](int r) { return (flags[r] & mask) != 0; });
        if (i >= 0) rec.append(kGroups[cls], rankKeyOfIndex(i));
    }
}

void listPairLineTops(RuleEngineState& e) {
    const uint8_t* countFlags = rankRow(e, kCountFlags);
    const uint8_t* lineFlags = rankRow(e, kPairLineFlags);
    HandRecord& rec = e.workHandRecord;
    struct Class {
        int span;
        uint8_t countMask;
        uint8_t lineMask;
        HandGroup group;
    };
    static constexpr Class kClasses[4] = {{10, 0xE0, 0x03, hr::kPairLine3},
                                          {9, 0xC0, 0x03, hr::kPairLine4},
                                          {8, 0x80, 0x03, hr::kPairLine5},
                                          {7, 0x00, 0x03, hr::kPairLine6}};
    // The masks widen in the same way: 0xE0 accepts lines of 3, 4 or 5 pairs, and 0x03 adds those
    // of six and more.
    for (const Class& c : kClasses) {
        const int i = highestMarked(c.span, [&](int r) {
            return (countFlags[r] & c.countMask) != 0 || (lineFlags[r] & c.lineMask) != 0;
        });
        if (i >= 0) rec.append(c.group, rankKeyOfIndex(i));
    }
    const int top = highestMarked(6, [&](int r) { return (lineFlags[r] & 0x02) != 0; });
    if (top >= 0) {
        // The top is known, so the length is counted downward until the flag ends.
        int length = 0;
        while (top - length >= 0 && (lineFlags[top - length] & 0x02)) ++length;
        rec.bytes[hr::kLongPairLineCount] = 1;
        rec.bytes[hr::kLongPairLineLength] = static_cast<uint8_t>(length);
        rec.bytes[hr::kLongPairLineTop] = rankKeyOfIndex(top);
        // The long line already matched the three-pair class above, so this adds a second entry,
        // never higher than the first.
        rec.append(hr::kPairLine3, rankKeyOfIndex(top));
    }
}

void listTopGroups(RuleEngineState& e) {
    const uint8_t* c = rankCounts(e);
    HandRecord& rec = e.workHandRecord;
    for (int i = kTwoIndex; i >= 0 && rec.tripleCount() < kInventoryLimit; --i) {
        if (c[i] == 3) rec.append(hr::kTriples, rankKeyOfIndex(i));
    }
    // A triple is listed as a pair too, and below as three singles; ranks held four times are left
    // out of all three lists.
    for (int i = kTwoIndex; i >= 0 && rec.pairCount() < kInventoryLimit; --i) {
        if (c[i] == 2 || c[i] == 3) rec.append(hr::kPairs, rankKeyOfIndex(i));
    }
    // The limit is checked per rank, not per card: with four singles listed, a triple still adds
    // three and gives seven, which the group can hold.
    for (int i = kBigJokerIndex; i >= 0 && rec.singleCount() < kInventoryLimit; --i) {
        if (c[i] < 1 || c[i] > 3) continue;
        for (int k = 0; k < c[i]; ++k) rec.append(hr::kSingles, rankKeyOfIndex(i));
    }
}

}  // namespace

void buildTopInventory(RuleEngineState& e) {
    prepareAnalysis(e);
    markPairRunStarts(e);
    markTripleRunStarts(e);
    markStraightCandidates(e);
    HandRecord& rec = e.workHandRecord;
    // A top of 0 means that no straight was found.
    if (e.straightCandidateTop != 0) rec.appendStraight(e.straightCandidateLength, e.straightCandidateTop);

    // The flags again from the untouched counts; the record keeps the straight.
    prepareRankTable(e);
    const uint8_t* c = rankCounts(e);
    for (int i = 0; i <= kTwoIndex; ++i) {
        if (c[i] == 4) rec.append(hr::kBombs, rankKeyOfIndex(i));
    }
    if (c[kSmallJokerIndex] == kBothJokersCount) rec.append(hr::kRocket, kEngineSmallJoker);

    // Bombs count as triples here, although they are listed above as well, because the inventory
    // does not split the hand.
    markTripleOrBombRunCover(e);
    listTripleLineTops(e);
    refreshCountFlags(e);
    markPairOrMoreRunCover(e);
    listPairLineTops(e);
    listTopGroups(e);
}

void buildMultiplicityRecord(RuleEngineState& e) {
    prepareAnalysis(e);
    const uint8_t* c = rankCounts(e);
    HandRecord& rec = e.workHandRecord;
    for (int i = 0; i <= kTwoIndex; ++i) {
        if (c[i] == 3) rec.append(hr::kTriples, rankKeyOfIndex(i));
    }
    // Collects ranks holding each listed count in turn, keeps the first ten
    // and writes them ascending.
    auto listAscending = [&](HandGroup group, std::initializer_list<int> counts) {
        uint8_t ranks[kRankIndexCount * 3];
        int n = 0;
        for (int want : counts) {
            // The limit spans all wanted counts, so earlier counts have priority. With eight ranks
            // held once and four held twice, the singles list keeps the eight and the two lowest
            // of the four.
            for (int i = 0; i < kRankIndexCount && n < kMultiplicityLimit; ++i) {
                if (c[i] == want) ranks[n++] = rankKeyOfIndex(i);
            }
        }
        // Ranks were gathered count by count, so they need sorting to ascend across the whole
        // list.
        std::sort(ranks, ranks + n);
        for (int k = 0; k < n; ++k) rec.append(group, ranks[k]);
    };
    listAscending(hr::kPairs, {2, 3});
    // Each rank has one count and so is entered once here, unlike in the top inventory, which
    // repeats it per card.
    listAscending(hr::kSingles, {1, 2, 3});
}

}  // namespace gameai
