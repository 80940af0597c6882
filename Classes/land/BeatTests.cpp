// Beat tests (see BeatTests.h).
#include "BeatTests.h"

#include "EnginePlayClassifier.h"
#include "HandRecord.h"

namespace gameai {

namespace {

// "top <= key, else too few kickers": the triple or line cannot be matched
// when it is not higher or when the hand lacks the kickers it needs.
bool cannotMatch(uint8_t top, uint8_t key, uint8_t kickers, uint8_t needed) {
    // A tie is not enough, the top must be strictly higher. With key 8, a triple of 9 with one
    // kicker where two are needed still cannot match.
    return top <= key || kickers < needed;
}

}  // namespace

bool playFailsToBeat(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const uint8_t type = e.classifiedType;
    // Tested before lastMoverSeat, so an unclassified play fails even when there is nothing to
    // beat.
    if (type == EPT_NONE) return true;
    if (ai.lastMoverSeat == 0) return false;
    if (type < EPT_BOMB) {
        if (ai.lastPlayType >= EPT_BOMB) return true;
        // Below EPT_BOMB the card count and the type must both repeat the last play, so a six-card
        // straight fails against a five-card one whatever its top.
        if (e.playBufferCount != ai.lastPlayInfo[0] || type != ai.lastPlayType) return true;
        return e.classifiedKey <= ai.lastPlayKey;
    }
    // From EPT_BOMB up the type number ranks the plays and card counts are ignored, so the order
    // of those enum values is part of the rule. The key breaks ties between equal types.
    if (type > ai.lastPlayType) return false;
    if (type < ai.lastPlayType) return true;
    return e.classifiedKey <= ai.lastPlayKey;
}

bool nextSeatCannotBeatPairLine(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& groups = ai.nextSeatRec[3];
    const uint8_t key = ai.lastPlayKey;
    const int pairs = ai.lastPlayInfo[0] / 2;
    // Seven or more pairs have no group per length, so the long line is asked for its length and
    // top. A 16-card play needs 8 pairs; a longer line also serves, because its upper end can be
    // played.
    if (pairs >= 7) {
        if (groups.longPairLineCount() == 0 || groups.longPairLineLength() < pairs) return true;
        return groups.longPairLineTop() <= key;
    }
    switch (pairs) {
        case 6: return groups.first(hr::kPairLine6) <= key;
        case 5: return groups.first(hr::kPairLine5) <= key;
        case 4: return groups.first(hr::kPairLine4) <= key;
        case 3: return groups.first(hr::kPairLine3) <= key;
        default: return false;
    }
}

bool nextSeatCannotBeat(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& inventory = ai.nextSeatRec[0];
    const HandRecord& groups = ai.nextSeatRec[3];
    const HandRecord& kickers = ai.nextSeatRec[2];
    const uint8_t type = ai.lastPlayType;
    const uint8_t key = ai.lastPlayKey;
    if (inventory.rocketCount() > 0 || groups.quintCount() > 0) return false;
    // Must run before the switch, whose ordinary cases compare like with like and would miss that
    // a bomb beats a lower type. Against a bomb the EPT_BOMB case compares keys instead.
    if (groups.bombCount() > 0 && type < EPT_BOMB) return false;
    if (type == EPT_NONE || type > 23) return false;
    switch (type) {
        case EPT_SINGLE: return groups.first(hr::kSingles) <= key;
        case EPT_PAIR: return groups.first(hr::kPairs) <= key;
        case EPT_TRIPLE: return groups.first(hr::kTriples) <= key;
        case EPT_TRIPLE_LINE2: return groups.first(hr::kTripleLine2) <= key;
        case EPT_TRIPLE_LINE3: return groups.first(hr::kTripleLine3) <= key;
        case EPT_TRIPLE_LINE4: return groups.first(hr::kTripleLine4) <= key;
        case EPT_TRIPLE_LINE5: return groups.first(hr::kTripleLine5) <= key;
        case EPT_BOMB: return groups.first(hr::kBombs) <= key;  // the lowest bomb decides
        case EPT_TRIPLE_SINGLE:
            // The kicker threshold is two per triple: 2 here, 4 for a line of two, up to 10 for a
            // line of five.
            return cannotMatch(groups.first(hr::kTriples), key, kickers.singleCount(), 2);
        case EPT_TRIPLE_PAIR:
            return cannotMatch(groups.first(hr::kTriples), key, kickers.pairCount(), 2);
        case EPT_TRIPLE_LINE2_SINGLES:
            return cannotMatch(groups.first(hr::kTripleLine2), key, kickers.singleCount(), 4);
        case EPT_TRIPLE_LINE2_PAIRS:
            return cannotMatch(groups.first(hr::kTripleLine2), key, kickers.pairCount(), 4);
        case EPT_TRIPLE_LINE3_SINGLES:
            return cannotMatch(groups.first(hr::kTripleLine3), key, kickers.singleCount(), 6);
        case EPT_TRIPLE_LINE3_PAIRS:
            return cannotMatch(groups.first(hr::kTripleLine3), key, kickers.pairCount(), 6);
        case EPT_TRIPLE_LINE4_SINGLES:
            return cannotMatch(groups.first(hr::kTripleLine4), key, kickers.singleCount(), 8);
        case EPT_TRIPLE_LINE4_PAIRS:
            return cannotMatch(groups.first(hr::kTripleLine4), key, kickers.pairCount(), 8);
        case EPT_TRIPLE_LINE5_SINGLES:
            return cannotMatch(groups.first(hr::kTripleLine5), key, kickers.singleCount(), 10);
        case EPT_STRAIGHT: {
            const int length = ai.lastPlayInfo[0];
            for (int k = 1; k <= 3; ++k) {
                // A longer straight serves too: against five cards topped by 9, a six-card
                // straight topped by 10 can be cut to its upper five.
                if (groups.straightLength(k) >= length && groups.straightTop(k) > key) return false;
            }
            if (groups.straightLength(3) < length) return true;
            return groups.straightTop(3) <= key;
        }
        case EPT_PAIR_LINE: return nextSeatCannotBeatPairLine(e);
        default: return true;  // four with two, four with two pairs, the rocket, 23
    }
}

}  // namespace gameai
