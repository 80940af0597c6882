// Comparing two plays and listing the plays of a hand that beat the table.
//
// The hint order is what players see, so it is fixed: the plays of the turn's
// own type (each step ordered by ascending key), then every bomb of the hand,
// then the rocket. Working lists are fixed 20-card arrays; nothing but the
// caller's prompt list is allocated.
#include "LandLogic.h"

#include <algorithm>

namespace {

// A small fixed-capacity card list.
struct CardList {
    CardWord cards[kMaxPlayCards] = {};
    int count = 0;

    void push(CardWord card) {
        if (count < kMaxPlayCards) cards[count++] = card;
    }
    void pushFirst(const CardGroup& group, int n) {
        for (int i = 0; i < n && i < group.count; ++i) push(group.cards[i]);
    }
};

// The hand without the given cards, each removed at its first occurrence.
CardList handWithout(const CardWord* hand, int handCount, const CardList& removed) {
    bool taken[kMaxPlayCards] = {};
    for (int r = 0; r < removed.count; ++r) {
        for (int i = 0; i < handCount; ++i) {
            if (!taken[i] && hand[i] == removed.cards[r]) {
                taken[i] = true;
                break;
            }
        }
    }
    CardList rest;
    for (int i = 0; i < handCount; ++i) {
        if (!taken[i]) rest.push(hand[i]);
    }
    return rest;
}

// Value lists of an analysis, lowest first, in the order kickers are sought:
// singles, pairs, triples, fours.
struct AscendingValues {
    LogicValue values[4][kMaxPlayCards] = {};
    int counts[4] = {};

    explicit AscendingValues(const CardAnalysis& a) {
        fill(0, a.singleValues, a.singleCount);
        fill(1, a.pairValues, a.pairCount);
        fill(2, a.threeValues, a.threeCount);
        fill(3, a.fourValues, a.fourCount);
    }

    const LogicValue* singles() const { return values[0]; }
    const LogicValue* pairs() const { return values[1]; }
    const LogicValue* triples() const { return values[2]; }
    const LogicValue* fours() const { return values[3]; }

private:
    void fill(int list, const LogicValue* descending, int n) {
        counts[list] = n;
        std::reverse_copy(descending, descending + n, values[list]);
    }
};

class PromptBuilder {
public:
    PromptBuilder(const CardWord* hand, int handCount, const CardAnalysis& analysis,
                  std::vector<PromptRecord>& prompts)
        : hand_(hand), handCount_(handCount), a_(analysis), asc_(analysis), out_(prompts) {}

    const AscendingValues& values() const { return asc_; }

    // One record per value above `above`, made of the group's first `take` cards.
    void valuesAbove(int list, int above, int take) {
        for (int i = 0; i < asc_.counts[list]; ++i) {
            const LogicValue value = asc_.values[list][i];
            if (value <= above) continue;
            CardList play;
            play.pushFirst(a_.findGroup(value), take);
            add(play, value);
        }
    }

    // Runs of `width` consecutive values, each held at least `perValue` times,
    // with tops above `above`, lowest top first; the run's cards (first
    // `perValue` of each value from the top down) go to `onWindow`.
    template <typename OnWindow>
    void windows(int width, int perValue, LogicValue above, OnWindow onWindow) {
        if (width <= 0) return;
        for (int top = width + 2; top <= kLogicAce; ++top) {
            if (top <= above) continue;
            CardList play;
            bool complete = true;
            for (int value = top; value > top - width && complete; --value) {
                const CardGroup& group = a_.findGroup(static_cast<LogicValue>(value));
                complete = group.count >= perValue;
                play.pushFirst(group, perValue);
            }
            if (complete) onWindow(play, static_cast<LogicValue>(top));
        }
    }

    // The hand without the play's cards, analysed.
    CardList rest(const CardList& play, CardAnalysis& restAnalysis) const {
        CardList rest = handWithout(hand_, handCount_, play);
        LandLogic::analyseCards(rest.cards, rest.count, restAnalysis);
        return rest;
    }

    // Appends up to `wanted` single kicker cards, one per value, seeking the
    // rest's singles, then pairs, triples and fours, lowest first, skipping
    // the values listed in `avoid`. True when all were found.
    static bool singleKickers(const CardAnalysis& rest, int wanted, const CardList& avoid,
                              CardList& play) {
        const AscendingValues asc(rest);
        int found = 0;
        for (int list = 0; list < 4 && found < wanted; ++list) {
            for (int i = 0; i < asc.counts[list] && found < wanted; ++i) {
                const LogicValue value = asc.values[list][i];
                if (holdsValue(avoid, value)) continue;
                play.push(rest.findGroup(value).cards[0]);
                ++found;
            }
        }
        return found == wanted;
    }

    // Appends up to `wanted` kicker pairs, walking the rest's groups from 3 up
    // to the 2; a four gives two pairs. True when all were found.
    static bool pairKickers(const CardAnalysis& rest, int wanted, CardList& play) {
        int found = 0;
        for (LogicValue value = 3; value <= kLogicTwo && found < wanted; ++value) {
            if (value == 15) continue;
            const CardGroup& group = rest.findGroup(value);
            if (group.count >= 2) {
                play.push(group.cards[0]);
                play.push(group.cards[1]);
                ++found;
            }
            if (group.count == 4 && found < wanted) {
                play.push(group.cards[2]);
                play.push(group.cards[3]);
                ++found;
            }
        }
        return found == wanted;
    }

    void add(const CardList& play, LogicValue key) {
        PromptRecord record;
        std::copy(play.cards, play.cards + play.count, record.cards);
        record.key = key;
        record.count = play.count;
        out_.push_back(record);
    }

    const CardAnalysis& analysis() const { return a_; }

private:
    static bool holdsValue(const CardList& list, LogicValue value) {
        for (int i = 0; i < list.count; ++i) {
            if (logicValueOf(list.cards[i]) == value) return true;
        }
        return false;
    }

    const CardWord* hand_;
    int handCount_;
    const CardAnalysis& a_;
    AscendingValues asc_;
    std::vector<PromptRecord>& out_;
};

constexpr int kSingles = 0, kPairs = 1, kTriples = 2, kFours = 3;

// Every triple above T, taken from the triples and then from the fours, with
// the rest of the hand after it: `withKicker` adds the kicker to the play and
// says whether there was one; a rest shorter than `restNeeded` has none.
template <class WithKicker>
void promptTriplesWithKicker(PromptBuilder& b, LogicValue above, int restNeeded, WithKicker withKicker) {
    for (int list : {kTriples, kFours}) {
        const AscendingValues& asc = b.values();
        for (int i = 0; i < asc.counts[list]; ++i) {
            const LogicValue value = asc.values[list][i];
            if (value <= above) continue;
            CardList play;
            play.pushFirst(b.analysis().findGroup(value), 3);
            CardAnalysis ra;
            const CardList rest = b.rest(play, ra);
            if (rest.count < restNeeded) continue;
            if (withKicker(play, rest, ra)) b.add(play, value);
        }
    }
}

// Triple with one kicker: the lowest single of the rest, else a card of its
// lowest pair, triple or four.
void promptThreeWithOne(PromptBuilder& b, LogicValue above) {
    promptTriplesWithKicker(b, above, 1, [](CardList& play, const CardList& rest, const CardAnalysis& ra) {
        const AscendingValues restAsc(ra);
        CardWord kicker = rest.cards[rest.count - 1];
        for (int k = 0; k < 4; ++k) {
            if (restAsc.counts[k] > 0) {
                kicker = ra.findGroup(restAsc.values[k][0]).cards[0];
                break;
            }
        }
        play.push(kicker);
        return true;
    });
}

// Triple with a kicker pair: the lowest pair of the rest, else of its lowest
// triple, else of its lowest four.
void promptThreeWithTwo(PromptBuilder& b, LogicValue above) {
    promptTriplesWithKicker(b, above, 2, [](CardList& play, const CardList&, const CardAnalysis& ra) {
        const AscendingValues restAsc(ra);
        for (int k = kPairs; k <= kFours; ++k) {
            if (restAsc.counts[k] > 0) {
                play.pushFirst(ra.findGroup(restAsc.values[k][0]), 2);
                return true;
            }
        }
        return false;
    });
}

void promptLineWithOnes(PromptBuilder& b, int n, LogicValue above) {
    const int m = n / 4;
    b.windows(m, 3, above, [&](CardList play, LogicValue top) {
        CardAnalysis ra;
        const CardList rest = b.rest(play, ra);
        if (rest.count < m) return;
        // A kicker of a value already in the line would turn that triple into
        // a four, which is no play at all; such values are not offered.
        const CardList line = play;
        if (PromptBuilder::singleKickers(ra, m, line, play)) b.add(play, top);
    });
}

void promptLineWithPairs(PromptBuilder& b, int n, LogicValue above) {
    const int m = n / 5;
    b.windows(m, 3, above, [&](CardList play, LogicValue top) {
        CardAnalysis ra;
        b.rest(play, ra);
        if (PromptBuilder::pairKickers(ra, m, play)) b.add(play, top);
    });
}

void promptFourWithOnes(PromptBuilder& b, LogicValue above) {
    const AscendingValues& asc = b.values();
    for (int i = 0; i < asc.counts[kFours]; ++i) {
        const LogicValue value = asc.fours()[i];
        if (value <= above) continue;
        CardList play;
        play.pushFirst(b.analysis().findGroup(value), 4);
        CardAnalysis ra;
        const CardList rest = b.rest(play, ra);
        if (rest.count < 2) continue;
        if (PromptBuilder::singleKickers(ra, 2, CardList(), play)) b.add(play, value);
    }
}

void promptFourWithPairs(PromptBuilder& b, LogicValue above) {
    const AscendingValues& asc = b.values();
    for (int i = 0; i < asc.counts[kFours]; ++i) {
        const LogicValue value = asc.fours()[i];
        if (value <= above) continue;
        CardList play;
        play.pushFirst(b.analysis().findGroup(value), 4);
        CardAnalysis ra;
        b.rest(play, ra);
        if (PromptBuilder::pairKickers(ra, 2, play)) b.add(play, value);
    }
}

void promptsOfTurnType(PromptBuilder& b, const CardTypeResult& turn, int n, int handCount) {
    const LogicValue t = turn.key;
    const auto addWindow = [&](CardList play, LogicValue top) { b.add(play, top); };
    switch (turn.type) {
        case CT_SINGLE:
            for (int list : {kSingles, kPairs, kTriples, kFours}) b.valuesAbove(list, t, 1);
            break;
        case CT_DOUBLE:
            for (int list : {kPairs, kTriples, kFours}) b.valuesAbove(list, t, 2);
            break;
        case CT_THREE_SAME:
            for (int list : {kTriples, kFours}) b.valuesAbove(list, t, 3);
            break;
        case CT_SINGLE_LINE:
            if (handCount >= n) b.windows(n, 1, t, addWindow);
            break;
        case CT_DOUBLE_LINE:
            if (handCount >= n) b.windows(n / 2, 2, t, addWindow);
            break;
        case CT_THREE_SAME_LINE:
            b.windows(n / 3, 3, t, addWindow);
            break;
        case CT_THREE_SAME_ONE:
            promptThreeWithOne(b, t);
            break;
        case CT_THREE_SAME_TWO:
            promptThreeWithTwo(b, t);
            break;
        case CT_THREE_SAME_LINE_ONE:
            promptLineWithOnes(b, n, t);
            break;
        case CT_THREE_SAME_LINE_TWO:
            promptLineWithPairs(b, n, t);
            break;
        case CT_FOUR_SAME_ONE:
            promptFourWithOnes(b, t);
            break;
        case CT_FOUR_SAME_TWO:
            promptFourWithPairs(b, t);
            break;
        case CT_BOMB:
            b.valuesAbove(kFours, t, 4);
            break;
        default:  // CT_ERROR, CT_NONE, 14, CT_ROCKET: nothing of the same type
            break;
    }
}

}  // namespace

int LandLogic::compareCards(CardWord* firstCards, CardWord* nextCards, int firstCount,
                            int nextCount, CardTypeResult& firstResult,
                            CardTypeResult& nextResult) {
    getCardType(nextCards, nextCount, nextResult);
    getCardType(firstCards, firstCount, firstResult);
    const uint8_t first = firstResult.type;
    const uint8_t next = nextResult.type;

    if (first == CT_ERROR || next == CT_ERROR) return kCompareInvalid;
    if (next == CT_NONE) return kCompareFirstStands;
    if (first == CT_NONE) return kCompareNextBeats;
    if (first == CT_ROCKET) return kCompareFirstStands;
    if (next == CT_ROCKET) return kCompareNextBeats;
    if (first == CT_BOMB) {
        if (next != CT_BOMB) return kCompareFirstStands;
    } else if (next == CT_BOMB) {
        return kCompareNextBeats;
    }
    if (first != next || firstCount != nextCount) return kCompareNotComparable;
    return nextResult.key > firstResult.key ? kCompareNextBeats : kCompareFirstStands;
}

int LandLogic::compareCards(CardWord* firstCards, CardWord* nextCards, int firstCount,
                            int nextCount) {
    CardTypeResult firstResult;
    CardTypeResult nextResult;
    return compareCards(firstCards, nextCards, firstCount, nextCount, firstResult, nextResult);
}

bool LandLogic::getPrompts(CardWord* handCards, int handCount, CardWord* turnCards,
                           int turnCount, std::vector<PromptRecord>& prompts) {
    prompts.clear();
    handCount = std::max(handCount, 0);
    turnCount = std::max(turnCount, 0);
    if (handCount > kMaxPlayCards || turnCount > kMaxPlayCards) return false;

    // A hand with more than four cards of one value is hinted from what its
    // analysis grouped before it stopped.
    CardAnalysis hand;
    analyseCards(handCards, handCount, hand);
    CardTypeResult turn;
    getCardType(turnCards, turnCount, turn);

    PromptBuilder builder(handCards, handCount, hand, prompts);
    promptsOfTurnType(builder, turn, turnCount, handCount);

    if (turn.type == CT_ROCKET) return !prompts.empty();
    if (turn.type != CT_BOMB) builder.valuesAbove(kFours, -1, 4);  // every four
    const CardGroup& small = hand.findGroup(kLogicSmallJoker);
    const CardGroup& big = hand.findGroup(kLogicBigJoker);
    if (small.count == 1 && big.count == 1) {
        CardList rocket;
        rocket.push(big.cards[0]);
        rocket.push(small.cards[0]);
        builder.add(rocket, kLogicBigJoker);
    }
    return !prompts.empty();
}
