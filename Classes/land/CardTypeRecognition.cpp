// Play-type recognition: the ordered shape rules applied to an analysis, and
// the positional shape test of a play already in canonical order.
//
// The rules are tried in a fixed order and the first that fits decides, so the
// order of the checks below is part of the behaviour, not a matter of style.
#include "LandLogic.h"

#include <algorithm>

namespace {

// Each value exactly one below the one before it.
bool isConsecutiveDescending(const LogicValue* values, int count) {
    // Lists of zero or one value pass without a comparison, so callers check the length
    // themselves. The values 9, 8, 7 pass; 9, 7, 6 fails at the first step because 7 + 1 is not 9.
    for (int i = 1; i < count; ++i) {
        if (values[i] + 1 != values[i - 1]) return false;
    }
    return true;
}

bool contains(const LogicValue* values, int count, LogicValue value) {
    return std::find(values, values + count, value) != values + count;
}

// Writes the canonical cards of a play into the result record.
class PlayWriter {
public:
    // Writing starts at position 0, so the record has to be reset before a writer is made for it;
    // recognise does this first. Cards are appended in call order, which is how triples and fours
    // end up in front of their kickers.
    explicit PlayWriter(CardTypeResult& result) : result_(result) {}

    void group(const CardGroup& group) {
        for (int i = 0; i < group.count; ++i) card(group.cards[i]);
    }
    void card(CardWord word) {
        // Words beyond the capacity of the record are dropped silently.
        if (size_ < kMaxPlayCards) result_.cards[size_++] = word;
    }
    void all(const CardWord* cards, int count) {
        for (int i = 0; i < count; ++i) card(cards[i]);
    }

private:
    CardTypeResult& result_;
    int size_ = 0;
};

// An empty play is recorded as CT_NONE but still returns false, so a caller that must tell it from
// an invalid play reads result.type, as compareCards does.
bool finish(CardTypeResult& result, CardType type, LogicValue key) {
    result.type = type;
    result.key = key;
    return type != CT_ERROR && type != CT_NONE;
}

bool fail(CardTypeResult& result) {
    std::fill(std::begin(result.cards), std::end(result.cards), CardWord(0));
    return finish(result, CT_ERROR, 0);
}

// Works from the group counts of the analysis: plays made of one group size come first, then the
// mixed shapes. The key is the highest value of the main group, never a kicker, so 5 5 5 9 has key
// 5. Each success path writes the cards through PlayWriter before finish sets type and key.
bool recognise(CardWord* cards, int count, CardTypeResult& result, bool withWild,
               LogicValue wildValue) {
    result = CardTypeResult();
    if (count < 0) count = 0;
    CardAnalysis a{CardAnalysis::Unset()};
    // Runs before the empty test, and nothing may read the analysis until it has succeeded.
    if (!LandLogic::analyseCards(cards, count, a)) return fail(result);
    if (count == 0) return finish(result, CT_NONE, 0);

    PlayWriter out(result);
    // These flags only say which group sizes are absent; the number of groups is checked inside
    // each branch.
    const bool onlySingles = a.pairCount == 0 && a.threeCount == 0 && a.fourCount == 0;
    const bool onlyPairs = a.singleCount == 0 && a.threeCount == 0 && a.fourCount == 0;
    const bool onlyTriples = a.singleCount == 0 && a.pairCount == 0 && a.fourCount == 0;

    if (onlySingles) {
        if (count == 1) {
            out.card(cards[0]);
            return finish(result, CT_SINGLE, a.singleValues[0]);
        }
        if (count == 2) {
            // The value lists run from high to low, so the big joker has to be the first of the
            // two. Two different singles form no other play.
            if (a.singleValues[0] != kLogicBigJoker || a.singleValues[1] != kLogicSmallJoker) {
                return fail(result);
            }
            out.all(cards, count);
            return finish(result, CT_ROCKET, kLogicBigJoker);
        }
        // Three or four singles fail here even when consecutive. For 7 6 5 4 3 the key is 7, the
        // top of the line.
        if (count < 5 || !isConsecutiveDescending(a.singleValues, a.singleCount)) return fail(result);
        out.all(cards, count);
        return finish(result, CT_SINGLE_LINE, a.singleValues[0]);
    }

    if (onlyPairs) {
        if (a.pairCount == 1) {
            out.all(cards, count);
            return finish(result, CT_DOUBLE, a.pairValues[0]);
        }
        // Two pairs are refused even when adjacent, so the shortest line of pairs is three, such
        // as 6 6 5 5 4 4 with key 6.
        if (a.pairCount == 2 || !isConsecutiveDescending(a.pairValues, a.pairCount)) {
            return fail(result);
        }
        out.all(cards, count);
        return finish(result, CT_DOUBLE_LINE, a.pairValues[0]);
    }

    if (count == 4 && a.threeCount == 1 && a.singleCount == 1) {
        // The triple goes first whatever the card order was: 9 5 5 5 is stored as 5 5 5 9, the
        // layout isCardType tests by position.
        out.group(a.findGroup(a.threeValues[0]));
        out.group(a.findGroup(a.singleValues[0]));
        return finish(result, CT_THREE_SAME_ONE, a.threeValues[0]);
    }

    if (count == 5 && a.threeCount == 1 && a.pairCount == 1) {
        out.group(a.findGroup(a.threeValues[0]));
        out.group(a.findGroup(a.pairValues[0]));
        return finish(result, CT_THREE_SAME_TWO, a.threeValues[0]);
    }

    // One single of the wild value stands in for half of the kicker pair: with wildValue 9, the
    // play 5 5 5 9 4 counts as a triple with a pair and key 5.
    if (withWild && count == 5 && a.threeCount == 1 && a.singleCount == 2) {
        const int wildCards = static_cast<int>(std::count_if(
            cards, cards + count, [&](CardWord c) { return logicValueOf(c) == wildValue; }));
        // A count of three means the triple itself has the wild value, and then the rule does not
        // apply.
        if (wildCards == 1) {
            out.group(a.findGroup(a.threeValues[0]));
            out.group(a.findGroup(a.singleValues[0]));
            out.group(a.findGroup(a.singleValues[1]));
            return finish(result, CT_THREE_SAME_TWO, a.threeValues[0]);
        }
    }

    if (onlyTriples) {
        if (a.threeCount == 1) {
            out.all(cards, count);
            return finish(result, CT_THREE_SAME, a.threeValues[0]);
        }
        if (isConsecutiveDescending(a.threeValues, a.threeCount)) {
            out.all(cards, count);
            return finish(result, CT_THREE_SAME_LINE, a.threeValues[0]);
        }
        // Triples that are not consecutive fall through to the kicker rules.
    }

    // A second four serves as the two kicker pairs, and the higher four gives the key: 9 9 9 9 5 5
    // 5 5 has key 9.
    if (count == 8 && a.fourCount >= 1 && (a.fourCount == 2 || a.pairCount == 2)) {
        out.group(a.findGroup(a.fourValues[0]));
        if (a.fourCount == 2) {
            out.group(a.findGroup(a.fourValues[1]));
        } else {
            out.group(a.findGroup(a.pairValues[0]));
            out.group(a.findGroup(a.pairValues[1]));
        }
        return finish(result, CT_FOUR_SAME_TWO, a.fourValues[0]);
    }

    if (count == 6 && a.fourCount == 1) {
        out.group(a.findGroup(a.fourValues[0]));
        // A pair is accepted as the two single kickers, so 4 4 4 4 7 7 has the same type as 4 4 4
        // 4 8 7.
        if (a.pairCount == 1) {
            out.group(a.findGroup(a.pairValues[0]));
        } else {
            out.group(a.findGroup(a.singleValues[0]));
            out.group(a.findGroup(a.singleValues[1]));
        }
        return finish(result, CT_FOUR_SAME_ONE, a.fourValues[0]);
    }

    if (count == 4 && a.fourCount == 1) {
        out.all(cards, count);
        return finish(result, CT_BOMB, a.fourValues[0]);
    }

    const int triples = a.threeCount;
    // With fewer than two triples this is trivially true, which is why both line rules also ask
    // for at least two.
    const bool triplesConsecutive = isConsecutiveDescending(a.threeValues, triples);

    if (count % 4 == 0 && count >= 8 && triples >= 2 && a.fourCount == 0 && count == 4 * triples) {
        // Failing at once loses nothing: a count of four times the triples can't also be five
        // times the triples, as the next rule needs.
        if (!triplesConsecutive) return fail(result);
        for (int i = 0; i < triples; ++i) out.group(a.findGroup(a.threeValues[i]));
        // Kickers follow in card order, which is group by group from the
        // highest value down; walking the sorted cards keeps every kicker,
        // including a third joker or an unknown word, in the record.
        for (int i = 0; i < count; ++i) {
            if (!contains(a.threeValues, triples, logicValueOf(cards[i]))) out.card(cards[i]);
        }
        return finish(result, CT_THREE_SAME_LINE_ONE, a.threeValues[0]);
    }

    // Without a wild value a four counts as two kicker pairs: two triples and one four give 0 + 2
    // * 1 = 2, which fits. With a wild value only real pairs count and a four rules the play out.
    const bool kickerPairsFit = withWild
        ? (a.pairCount == triples && a.fourCount == 0)
        : (a.pairCount + 2 * a.fourCount == triples);
    if (count % 5 == 0 && triples >= 2 && count == 5 * triples && kickerPairsFit &&
        triplesConsecutive) {
        CardWord kickers[kMaxPlayCards];
        int kickerCount = 0;
        // Walks runs of equal values, with end one past the run, and relies on equal values being
        // adjacent. Runs of three are written at once and the others are held back, so 13 13 12 12
        // 12 11 11 11 4 4 becomes 12 12 12 11 11 11 13 13 4 4.
        for (int start = 0; start < count;) {
            const LogicValue value = logicValueOf(cards[start]);
            int end = start + 1;
            while (end < count && logicValueOf(cards[end]) == value) ++end;
            for (int i = start; i < end; ++i) {
                if (end - start == 3) {
                    out.card(cards[i]);
                } else {
                    kickers[kickerCount++] = cards[i];
                }
            }
            start = end;
        }
        out.all(kickers, kickerCount);
        return finish(result, CT_THREE_SAME_LINE_TWO, a.threeValues[0]);
    }

    return fail(result);
}

// Counts how often each logic value occurs; true when one occurs four times or more.
bool hasValueFourTimes(const LogicValue* values, int count) {
    uint8_t seen[256] = {};
    for (int i = 0; i < count; ++i) {
        // Returning at the fourth occurrence also keeps the small counter from wrapping.
        if (++seen[values[i]] >= 4) return true;
    }
    return false;
}

// m triples at the front, each one value below the one before.
bool frontTriplesConsecutive(const LogicValue* v, int m) {
    for (int t = 0; t < m; ++t) {
        const int base = 3 * t;
        if (v[base] != v[base + 1] || v[base] != v[base + 2]) return false;
        // Index base - 3 is the first card of the triple before. In 9 9 9 8 8 8 the second triple
        // has base 3, and 8 + 1 equals v[0]. The caller makes sure that 3 * m cards exist.
        if (t > 0 && v[base] + 1 != v[base - 3]) return false;
    }
    return true;
}

}  // namespace

bool LandLogic::getCardType(CardWord* cards, int count, CardTypeResult& result) {
    // The wild value 0 is just a filler here; it is not read while withWild is false.
    return recognise(cards, count, result, false, 0);
}

bool LandLogic::getCardTypeWithWild(CardWord* cards, int count, CardTypeResult& result,
                                    LogicValue wildValue) {
    return recognise(cards, count, result, true, wildValue);
}

// Tests positions only and neither sorts nor regroups, so 5 5 5 9 is a triple with one kicker but
// 9 5 5 5 is not. Types without a case, CT_NONE among them, give false.
bool LandLogic::isCardType(unsigned type, const CardWord* cards, int count) {
    if (count <= 0 || count > kMaxPlayCards) return false;
    LogicValue v[kMaxPlayCards];
    for (int i = 0; i < count; ++i) v[i] = logicValueOf(cards[i]);

    switch (type) {
        case CT_SINGLE:
            return count == 1;
        case CT_SINGLE_LINE:
            return count >= 5 && isConsecutiveDescending(v, count);
        case CT_DOUBLE:
            return count == 2 && v[0] == v[1];
        case CT_DOUBLE_LINE:
            if (count < 6 || count % 2 != 0) return false;
            for (int p = 0; p < count / 2; ++p) {
                if (v[2 * p] != v[2 * p + 1]) return false;
                // Index 2 * p - 2 is the first card of the pair before, so each pair must lie
                // exactly one value below it.
                if (p > 0 && v[2 * p] + 1 != v[2 * p - 2]) return false;
            }
            return true;
        case CT_THREE_SAME:
            return count == 3 && v[0] == v[1] && v[1] == v[2];
        case CT_THREE_SAME_ONE:
            return count == 4 && v[0] == v[1] && v[1] == v[2] && v[3] != v[2] &&
                   v[3] != kLogicThirdJoker;
        case CT_THREE_SAME_TWO:
            return count == 5 && v[0] == v[1] && v[1] == v[2] && v[3] == v[4] && v[3] != v[2];
        case CT_THREE_SAME_LINE:
            return count >= 6 && count % 3 == 0 && frontTriplesConsecutive(v, count / 3);
        case CT_THREE_SAME_LINE_ONE:
            // A quarter of the cards is the number of triples, and the rest are kickers. The
            // four-times check covers the whole play, so it also catches a kicker that repeats a
            // triple's value.
            return count >= 8 && count % 4 == 0 && frontTriplesConsecutive(v, count / 4) &&
                   !hasValueFourTimes(v, count);
        case CT_THREE_SAME_LINE_TWO: {
            if (count < 10 || count % 5 != 0) return false;
            const int m = count / 5;
            if (!frontTriplesConsecutive(v, m) || hasValueFourTimes(v, count)) return false;
            // Kickers begin right after the triples: with 10 cards m is 2, and the pairs start at
            // 6 and 8.
            for (int i = 3 * m; i < count; i += 2) {
                if (v[i] != v[i + 1]) return false;
            }
            return true;
        }
        case CT_FOUR_SAME_ONE:
            return count == 6 && v[0] == v[1] && v[1] == v[2] && v[2] == v[3];
        case CT_FOUR_SAME_TWO:
            // The two pairs may share a value, which lets a second four pass as kickers.
            return count == 8 && v[0] == v[1] && v[1] == v[2] && v[2] == v[3] && v[4] == v[5] &&
                   v[6] == v[7];
        case CT_BOMB:
            return count == 4 && v[0] == v[1] && v[1] == v[2] && v[2] == v[3];
        case CT_ROCKET:
            return count == 2 && v[0] == kLogicBigJoker && v[1] == kLogicSmallJoker;
        default:
            return false;
    }
}
