// Tables, listers, the classifier and the follow rule of the search AI's card sets.
//
// The tables are constexpr: the compiler fills them, they live in read-only
// memory, and no thread can ever see one half built. The classifier decides
// with a fixed number of rank-set terms and table lookups, because the search
// classifies on every simulated move.
#include "CardMask.h"

namespace {

// Each count reuses the entry for i / 2, so the loop must go upwards: t[6] = 0 + t[3] = 2. Entry 0
// keeps its zero from the initialiser.
constexpr std::array<uint8_t, 65536> makePopcountTable() {
    std::array<uint8_t, 65536> t{};
    for (size_t i = 1; i < t.size(); ++i) t[i] = static_cast<uint8_t>((i & 1) + t[i / 2]);
    return t;
}

// Nine bytes hold the count and up to eight bit indices; the set 0b101 gives {2, 0, 2} and then
// zeros.
constexpr ByteTable<9, 256> makeRankListTable() {
    ByteTable<9, 256> t{};
    for (size_t i = 0; i < 256; ++i) {
        uint8_t n = 0;
        for (uint8_t bit = 0; bit < 8; ++bit) {
            if (i & (1u << bit)) t[i][1 + n++] = bit;
        }
        t[i][0] = n;
    }
    return t;
}

// Maximal runs of consecutive set bits at least minRun long, of every 12-bit set.
template <size_t Width>
constexpr ByteTable<Width, 4096> makeRunTable(int minRun) {
    // Width must be 1 + 2 * the most runs that fit in 12 bits with a gap between them. For minRun
    // 5, 3 and 2 that is 2, 3 and 4 runs, hence widths 5, 7 and 9. A smaller minRun needs a wider
    // entry.
    ByteTable<Width, 4096> t{};
    for (int set = 0; set < 4096; ++set) {
        int runs = 0;
        int bit = 0;
        while (bit < 12) {
            if (!(set & (1 << bit))) {
                ++bit;
                continue;
            }
            // The inner loop consumes the whole run, so a run is recorded once at full length and
            // bit ends just past it. Shorter windows inside a run are left to the callers.
            const int first = bit;
            while (bit < 12 && (set & (1 << bit))) ++bit;
            const int last = bit - 1;
            if (last - first + 1 >= minRun) {
                t[set][1 + 2 * runs] = static_cast<uint8_t>(first);
                t[set][2 + 2 * runs] = static_cast<uint8_t>(last);
                ++runs;
            }
        }
        t[set][0] = static_cast<uint8_t>(runs);
    }
    return t;
}

template <size_t Width>
void copyRuns(const std::array<uint8_t, Width>& entry, RunList& out) {
    out.count = entry[0];
    for (int i = 0; i < out.count; ++i) out.runs[i] = {entry[1 + 2 * i], entry[2 + 2 * i]};
}

// The single run of a table entry, when the entry holds exactly one.
template <size_t Width>
bool singleRun(const std::array<uint8_t, Width>& entry, int& first, int& last) {
    // first and last stay untouched on failure. Two separate runs also fail, so a play with a gap
    // in its line is not taken for a line.
    if (entry[0] != 1) return false;
    first = entry[1];
    last = entry[2];
    return true;
}

}  // namespace

// The extern declarations in the header give these constexpr definitions external linkage; without
// them each would be local to this translation unit.
constexpr std::array<uint8_t, 65536> popcountTable = makePopcountTable();
constexpr ByteTable<9, 256> rankListTable = makeRankListTable();
constexpr ByteTable<5, 4096> straightRunTable = makeRunTable<5>(5);
constexpr ByteTable<7, 4096> pairRunTable = makeRunTable<7>(3);
constexpr ByteTable<9, 4096> tripleRunTable = makeRunTable<9>(2);

void buildPopcountTable() {}

// Meant for a set with one rank. The upper byte is tested first, so a set spanning both bytes
// gives the lowest rank of the upper one: 0x0101 gives 8, not 0. An empty set gives 0, the same as
// rank 0, so callers test for empty beforehand.
int rankOfSet(uint16_t rankSet) {
    const uint8_t high = static_cast<uint8_t>(rankSet >> 8);
    if (high) return rankListTable[high][1] + 8;
    return rankListTable[rankSet & 0xFF][1];
}

// The low byte goes first and the high byte's indices are shifted by 8, which keeps the list
// ascending; the kicker listers rely on that order.
void listRanks(uint16_t rankSet, RankList& out) {
    const auto& low = rankListTable[rankSet & 0xFF];
    const auto& high = rankListTable[rankSet >> 8];
    out.count = 0;
    for (int i = 0; i < low[0]; ++i) out.ranks[out.count++] = low[1 + i];
    for (int i = 0; i < high[0]; ++i) out.ranks[out.count++] = static_cast<uint8_t>(high[1 + i] + 8);
}

void listSingleRanks(CardMask m, RankList& out) { listRanks(anyRanks(m), out); }
void listPairRanks(CardMask m, RankList& out) { listRanks(pairRanks(m), out); }
void listTripleRanks(CardMask m, RankList& out) { listRanks(tripleRanks(m), out); }
void listFourRanks(CardMask m, RankList& out) { listRanks(fourRanks(m), out); }

// The mask drops the 2 and the jokers and also keeps the index below 4096, the size of the run
// tables.
void listStraightRuns(CardMask m, RunList& out) {
    copyRuns(straightRunTable[anyRanks(m) & kLineRanks], out);
}
void listPairRuns(CardMask m, RunList& out) { copyRuns(pairRunTable[pairRanks(m) & kLineRanks], out); }
void listTripleRuns(CardMask m, RunList& out) {
    copyRuns(tripleRunTable[tripleRanks(m) & kLineRanks], out);
}

bool hasRocket(CardMask m, uint32_t& flag) {
    flag = holdsRocket(m) ? 1 : 0;
    return flag != 0;
}

namespace {

// Every main rank of mainSet with every other rank of kickerSet.
void listMainWithOneKicker(uint16_t mainSet, uint16_t kickerSet, std::vector<RankCombo>& out) {
    RankList mains, kickers;
    listRanks(mainSet, mains);
    listRanks(kickerSet, kickers);
    for (int i = 0; i < mains.count; ++i) {
        for (int k = 0; k < kickers.count; ++k) {
            // A rank held three times is also in the single and pair sets, so the main rank has to
            // be skipped here or it would serve as its own kicker.
            if (kickers.ranks[k] != mains.ranks[i]) out.push_back({mains.ranks[i], {kickers.ranks[k], 0}});
        }
    }
}

// Every main rank of mainSet with every two distinct other ranks of kickerSet.
void listMainWithTwoKickers(uint16_t mainSet, uint16_t kickerSet, std::vector<RankCombo>& out) {
    RankList mains;
    listRanks(mainSet, mains);
    for (int i = 0; i < mains.count; ++i) {
        RankList kickers;
        // Taking the main rank out first leaves only valid kickers, and b starting after a lists
        // each choice once: kicker ranks 4, 5 and 6 give 4-5, 4-6 and 5-6.
        listRanks(static_cast<uint16_t>(kickerSet & ~(1u << mains.ranks[i])), kickers);
        for (int a = 0; a < kickers.count; ++a) {
            for (int b = a + 1; b < kickers.count; ++b) {
                out.push_back({mains.ranks[i], {kickers.ranks[a], kickers.ranks[b]}});
            }
        }
    }
}

// Every window of every triple run with every choice of window-length kicker
// ranks from kickerSet outside the window, in lexicographic order.
void listThreeLineWithKickers(CardMask m, uint16_t kickerSet, int maxWindow,
                              std::vector<ThreeLineCombo>& out) {
    RunList runs;
    listTripleRuns(m, runs);
    for (int r = 0; r < runs.count; ++r) {
        const RankRun run = runs.runs[r];
        // s stops before run.last, so a window spans at least two triples; a lone triple is not a
        // line.
        for (int s = run.first; s < run.last; ++s) {
            for (int e = s + 1; e <= run.last; ++e) {
                const int length = e - s + 1;
                if (length > maxWindow) continue;
                // Bits s to e: for s = 2 and e = 4, 0b11111 without 0b00011 leaves 0b11100.
                const uint16_t window = static_cast<uint16_t>(((2u << e) - 1u) & ~((1u << s) - 1u));
                RankList candidates;
                listRanks(static_cast<uint16_t>(kickerSet & ~window), candidates);
                // With fewer candidates than triples there is no choice to list, and the first
                // pick would index past the filled part of the list.
                if (candidates.count < length) continue;
                // Positions of the chosen candidates, advanced like an odometer.
                int pick[5];
                for (int i = 0; i < length; ++i) pick[i] = i;
                while (true) {
                    ThreeLineCombo combo{static_cast<uint8_t>(s), static_cast<uint8_t>(e), {0, 0, 0, 0, 0}};
                    for (int i = 0; i < length; ++i) combo.kickers[i] = candidates.ranks[pick[i]];
                    out.push_back(combo);
                    // Finds the rightmost position not yet at its highest value, raises it and
                    // restarts those after it just above. With four candidates and a length of 2,
                    // {0, 3} is followed by {1, 2}, and after {2, 3} i drops below 0 and the loop
                    // ends.
                    int i = length - 1;
                    while (i >= 0 && pick[i] == candidates.count - length + i) --i;
                    if (i < 0) break;
                    ++pick[i];
                    for (int j = i + 1; j < length; ++j) pick[j] = pick[j - 1] + 1;
                }
            }
        }
    }
}

}  // namespace

void listThreeWithOne(CardMask m, std::vector<RankCombo>& out) {
    listMainWithOneKicker(tripleRanks(m), anyRanks(m), out);
}
void listThreeWithPair(CardMask m, std::vector<RankCombo>& out) {
    listMainWithOneKicker(tripleRanks(m), pairRanks(m), out);
}
// The limit of 5 matches the fixed arrays pick and kickers; raising it needs both enlarged. Five
// triples with five singles are already 20 cards.
void listThreeLineWithOnes(CardMask m, std::vector<ThreeLineCombo>& out) {
    listThreeLineWithKickers(m, anyRanks(m), 5, out);
}
// Four triples with four pairs make 20 cards, as many as five triples with singles.
void listThreeLineWithPairs(CardMask m, std::vector<ThreeLineCombo>& out) {
    listThreeLineWithKickers(m, pairRanks(m), 4, out);
}
void listFourWithTwo(CardMask m, std::vector<RankCombo>& out) {
    listMainWithTwoKickers(fourRanks(m), anyRanks(m), out);
}
void listFourWithTwoPairs(CardMask m, std::vector<RankCombo>& out) {
    listMainWithTwoKickers(fourRanks(m), pairRanks(m), out);
}

// The tests run from special to general and the order matters, because a four also shows up in the
// triple and pair sets. key gets the main rank or the start of a line, second the end of a line;
// other results leave them as the caller set them.
CardType classifyCardMask(CardMask m, int32_t& key, int32_t& second) {
    const int n = cardCount(m);
    if (n > kMaxPlayCards) return CT_ERROR;
    if (n == 0) return CT_NONE;
    const uint16_t any = anyRanks(m);
    const uint16_t pairs = pairRanks(m);
    const uint16_t triples = tripleRanks(m);
    const uint16_t fours = fourRanks(m);
    int first = 0, last = 0;

    if (n == 1) {
        key = rankOfSet(any);
        return CT_SINGLE;
    }
    if (n == 2) {
        if (holdsRocket(m)) return CT_ROCKET;
        if (!pairs) return CT_ERROR;
        key = rankOfSet(pairs);
        return CT_DOUBLE;
    }
    if (n == 3) {
        if (!triples) return CT_ERROR;
        key = rankOfSet(triples);
        return CT_THREE_SAME;
    }
    if (n == 4) {
        // Must come before the triple test, since four of a rank also sets its triple bit.
        if (fours) {
            key = rankOfSet(fours);
            return CT_BOMB;
        }
        if (triples && (any & ~triples)) {
            key = rankOfSet(triples);
            return CT_THREE_SAME_ONE;
        }
    }
    // The straight table holds only runs of five or more, so four cards cannot match it; with five
    // cards a match uses all of them.
    if (n == 4 || n == 5) {
        if (singleRun(straightRunTable[any & kLineRanks], first, last)) {
            key = first;
            second = last;
            return CT_SINGLE_LINE;
        }
        if (triples && (pairs & ~triples)) {
            key = rankOfSet(triples);
            return CT_THREE_SAME_TWO;
        }
    }
    // A run as long as the card count leaves no room for a duplicate or a stray card. Twelve line
    // ranks cap a straight at 12 cards.
    if (n < 13 && singleRun(straightRunTable[any & kLineRanks], first, last) && last - first + 1 == n) {
        key = first;
        second = last;
        return CT_SINGLE_LINE;
    }
    // Run length times two equals n, so every card belongs to the line: 334455 gives key 0, second
    // 2. A pair run below three ranks is not in the table.
    if (n % 2 == 0 && singleRun(pairRunTable[pairs & kLineRanks], first, last) &&
        last - first + 1 == n / 2) {
        key = first;
        second = last;
        return CT_DOUBLE_LINE;
    }
    // Tested before the kicker form, so 333444555666 is a line of four triples rather than three
    // triples with 666 as kickers.
    if (n % 3 == 0 && singleRun(tripleRunTable[triples & kLineRanks], first, last) &&
        last - first + 1 == n / 3) {
        key = first;
        second = last;
        return CT_THREE_SAME_LINE;
    }
    // The run must be exactly n / 4 long; the remaining cards are the single kickers and may share
    // a rank, as in 333444555 with 777. A four anywhere rules this type out.
    if (n % 4 == 0 && !fours && singleRun(tripleRunTable[triples & kLineRanks], first, last) &&
        last - first + 1 == n / 4) {
        key = first;
        second = last;
        return CT_THREE_SAME_LINE_ONE;
    }
    // Fours are removed first so that a four next to the run does not lengthen it. In 3334445555
    // the run is 3 to 4 and the 5s supply both pairs: 0 + 2 * 1 = 10 / 5.
    if (n % 5 == 0 &&
        singleRun(tripleRunTable[static_cast<uint16_t>(triples & ~fours) & kLineRanks], first, last) &&
        last - first + 1 == n / 5) {
        // A four among the kickers counts as two pairs.
        const int exactlyTwice = rankCount(static_cast<uint16_t>(pairs & ~triples));
        if (exactlyTwice + 2 * rankCount(fours) == n / 5) {
            key = first;
            second = last;
            return CT_THREE_SAME_LINE_TWO;
        }
    }
    // The other two cards are free: two singles, a pair or both jokers all qualify.
    if (n == 6 && fours) {
        key = rankOfSet(fours);
        return CT_FOUR_SAME_ONE;
    }
    // Two other ranks must hold pairs, so 33334444 fails here and ends as CT_ERROR.
    if (n == 8 && fours && rankCount(static_cast<uint16_t>(pairs & ~fours)) == 2) {
        key = rankOfSet(fours);
        return CT_FOUR_SAME_TWO;
    }
    return CT_ERROR;
}

namespace {
bool isLineType(int type) {
    return type == CT_SINGLE_LINE || type == CT_DOUBLE_LINE || type == CT_THREE_SAME_LINE ||
           type == CT_THREE_SAME_LINE_ONE || type == CT_THREE_SAME_LINE_TWO;
}
}  // namespace

// Nothing follows a rocket. Bombs are settled before the same-type comparison, because they beat
// other types whatever the keys.
bool canFollowPlay(int lastType, int lastKey, int lastSecond, int newType, int newKey, int newSecond) {
    if (lastType < 0 || lastType > CT_ROCKET || lastType == CT_ERROR || lastType == CT_NONE ||
        lastType == 14 || lastType == CT_ROCKET) {
        return false;
    }
    if (lastType == CT_BOMB) {
        if (newType == CT_ROCKET) return true;
        return newType == CT_BOMB && newKey > lastKey;
    }
    if (newType == CT_BOMB || newType == CT_ROCKET) return true;
    if (newType != lastType || newKey <= lastKey) return false;
    // Lines must also span equally many ranks: after 0..4, 1..5 beats it (4 == 4) but 1..6 does
    // not (5 != 4).
    return !isLineType(lastType) || newSecond - newKey == lastSecond - lastKey;
}

// The count is checked before the rank, so a count of 0 gives 0 even for an invalid rank.
CardMask pickRankCards(CardMask hand, uint8_t rank, int8_t count) {
    if (count <= 0) return 0;
    if (rank >= kRankCount) return ~CardMask(0);
    // The rank's card in every suit; suit 0 is the lowest bit, so taking the
    // lowest bits first takes the suits in order 0..3.
    CardMask column = hand & (0x0001000100010001ULL << rank);
    CardMask picked = 0;
    for (int taken = 0; taken < count; ++taken) {
        if (!column) return ~CardMask(0);
        // Isolates the lowest set bit, and the XOR below removes it so the next pass finds the
        // next suit. A rank held in suits 1 and 3 yields those two cards for count 2 and the
        // all-ones failure value for count 3.
        const CardMask lowest = column & (~column + 1);
        picked |= lowest;
        column ^= lowest;
    }
    return picked;
}

int cardCountOfPlay(int type, int pairCount) {
    switch (type) {
        case CT_SINGLE: return 1;
        case CT_SINGLE_LINE: return pairCount;
        case CT_DOUBLE:
        case CT_ROCKET: return 2;
        case CT_DOUBLE_LINE: return 2 * pairCount;
        case CT_THREE_SAME: return 3;
        case CT_THREE_SAME_ONE:
        case CT_BOMB: return 4;
        case CT_THREE_SAME_TWO: return 5;
        case CT_THREE_SAME_LINE: return 3 * pairCount;
        // Half of the pairs are triples and half are kickers, so 4 pairs mean two triples with two
        // singles: 2 * 4 = 8 cards.
        case CT_THREE_SAME_LINE_ONE: return (pairCount / 2) * 4;
        case CT_THREE_SAME_LINE_TWO: return (pairCount / 2) * 5;
        case CT_FOUR_SAME_ONE: return 6;
        case CT_FOUR_SAME_TWO: return 8;
        // Types without cards count as 0, which makes them lose ties on card count in the category
        // search.
        default: return 0;
    }
}
