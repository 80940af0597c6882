// Bomb leads: a bomb alone, a bomb with two kickers, and the bomb as the last
// combination of a hand in control (see LeadPickers.h).
#include "LeadPickers.h"

#include "PlayBufferWriter.h"
#include "RoleContext.h"

namespace gameai {

namespace {

uint8_t highestBomb(const HandRecord& r) { return r.last(hr::kBombs); }

// A hand of exactly `cards` cards made of one triple and `extra` (none, one
// single, or one pair) whose triple is above `triple`.
bool holdsTripleWith(const HandRecord& r, uint8_t cardCount, int cards, int singles, int pairs, uint8_t triple) {
    // The exact card count rules out anything beyond the listed groups: 5 cards with one triple
    // and one pair leave no room for a bomb or a line. An equal triple does not count.
    return cardCount == cards && r.tripleCount() == 1 && r.singleCount() == singles && r.pairCount() == pairs &&
           r.first(hr::kTriples) > triple;
}

}  // namespace

bool leadBombOf(RuleEngineState& e, const HandRecord& r) {
    // Fours are spent before the rocket, so a hand with both keeps the rocket back. The answer is
    // false, with nothing written, when the hand has neither.
    if (r.bombCount() > 0) return leadKeys(e, r.first(hr::kBombs), 4);
    if (r.rocketCount() > 0) {
        leadKeys(e, kEngineSmallJoker);
        appendKeys(e, kEngineBigJoker);
        return true;
    }
    return false;
}

bool landlordLeadBomb(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& l = *e.landlordRec[1];
    const bool farmersUnarmed = bombsOf(*e.afterLandlordRec[1]) + bombsOf(*e.beforeLandlordRec[1]) == 0;
    // Reverses the usual order and leads the rocket first. It takes unarmed farmers as well as the
    // two outlook tests; otherwise leadBombOf picks the four.
    if (ai.landlordOutlook[1] == 0 && ai.farmerTopSingle >= 6 && bombsOf(l) != 1 && l.rocketCount() &&
        farmersUnarmed) {
        leadKeys(e, kEngineSmallJoker);
        appendKeys(e, kEngineBigJoker);
        return true;
    }
    return leadBombOf(e, l);
}

namespace {
// The bomb just written, followed by two singles or two pairs.
bool appendTwoKickers(RuleEngineState& e, const HandRecord& r, bool pairs) {
    // Callers must have checked that the chosen group holds at least two entries. The keys are
    // appended, so the bomb has to be in the buffer already.
    if (pairs) {
        appendKeys(e, r.at(hr::kPairs, 1), 2);
        appendKeys(e, r.at(hr::kPairs, 2), 2);
    } else {
        appendKeys(e, r.at(hr::kSingles, 1));
        appendKeys(e, r.at(hr::kSingles, 2));
    }
    return true;
}
// A rocket takes no kickers: a four-with-two needs a four.
bool bombThenKickers(RuleEngineState& e, bool led, const HandRecord& r, bool pairs) {
    if (!led) return false;
    // Two keys mean that the rocket was written, and it goes out alone as a success.
    if (playKeyCount(e) == 2) return true;
    return appendTwoKickers(e, r, pairs);
}
}  // namespace

bool landlordBombWithTwo(RuleEngineState& e) {
    const HandRecord& l = *e.landlordRec[1];
    if (l.singleCount() >= 2) {
        // A second single of 15 or more, a 2 or a joker, ends the attempt even when two low pairs
        // are available.
        if (l.at(hr::kSingles, 2) >= 15) return false;
        return bombThenKickers(e, landlordLeadBomb(e), l, false);
    }
    if (l.pairCount() >= 2 && l.at(hr::kPairs, 2) < 14) return bombThenKickers(e, landlordLeadBomb(e), l, true);
    return false;
}

bool farmerBombWithTwo(RuleEngineState& e, int role) {
    const HandRecord& r = planOf(e, role);
    // A rocket without a four is refused here, so leadBombOf is sure to write four keys below.
    if (r.bombCount() == 0) return false;
    if (r.singleCount() >= 2) return bombThenKickers(e, leadBombOf(e, r), r, false);
    // Pairs are used as kickers when landlordTopSingle is 0 and the second pair is below the A.
    // The singles above have no such limit.
    if (r.pairCount() < 2 || e.ai().landlordTopSingle != 0 || r.at(hr::kPairs, 2) >= 14) return false;
    return bombThenKickers(e, leadBombOf(e, r), r, true);
}

bool landlordBombsToppable(RuleEngineState& e) {
    const HandRecord& l = *e.landlordRec[1];
    // The order matters: an own rocket settles it before a farmer rocket is looked for, and a
    // landlord with no four counts as toppable. Equal ranks count as toppable too.
    if (l.rocketCount()) return false;
    if (e.afterLandlordRec[1]->rocketCount() || e.beforeLandlordRec[1]->rocketCount()) return true;
    if (l.bombCount() == 0) return true;
    const uint8_t mine = highestBomb(l);
    return mine <= e.afterLandlordRec[3]->first(hr::kBombs) || mine <= e.beforeLandlordRec[3]->first(hr::kBombs);
}

bool farmerBombsToppable(RuleEngineState& e, int role) {
    if (e.landlordRec[1]->rocketCount()) return true;
    const HandRecord& r = planOf(e, role);
    if (r.rocketCount()) return false;
    return highestBomb(r) <= e.landlordRec[3]->first(hr::kBombs);
}

bool landlordLastComboLead(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& l = *e.landlordRec[1];
    const bool toppable = landlordBombsToppable(e);
    if (ai.landlordCautionFlag == 0) return toppable ? false : landlordLeadBomb(e);
    const uint8_t myTriple = l.first(hr::kTriples);
    if (l.singleCount() == 1 && l.tripleCount() == 0 && ai.farmerTopSingle != 0) {
        // A farmer with one card left could go out on this single, so the bomb is led even if it
        // can be topped.
        if (l.first(hr::kSingles) < ai.farmerTopSingle && ai.afterLandlordCardCount == 1) return landlordLeadBomb(e);
        return toppable ? false : landlordLeadBomb(e);
    }
    const HandRecord& a = *e.afterLandlordRec[1];
    const HandRecord& b = *e.beforeLandlordRec[1];
    if (l.pairCount() != 1 && l.tripleCount() == 1) {
        // The farmer's entire hand is one higher triple, which could finish on the landlord's
        // triple. The bomb is led without looking at toppable.
        if (holdsTripleWith(a, ai.afterLandlordCardCount, 3, 0, 0, myTriple) ||
            holdsTripleWith(b, ai.beforeLandlordCardCount, 3, 0, 0, myTriple))
            return landlordLeadBomb(e);
    }
    if (l.pairCount() == 1 && l.tripleCount() >= 1) {
        if (holdsTripleWith(a, ai.afterLandlordCardCount, 5, 0, 1, myTriple) ||
            holdsTripleWith(b, ai.beforeLandlordCardCount, 5, 0, 1, myTriple)) {
            if (!toppable) return landlordLeadBomb(e);
            // A pair that farmerLastPair does not exceed can be led first, which holds back a bomb
            // that could be topped. With pair 9 against 8 the pair goes; with 9 against 10 the
            // bomb does.
            if (l.first(hr::kPairs) >= ai.farmerLastPair) return leadKeys(e, l.first(hr::kPairs), 2);
            return landlordLeadBomb(e);
        }
    }
    if (l.pairCount() == 1 && l.tripleCount() == 0 && l.first(hr::kPairs) < ai.farmerLastPair)
        return toppable ? leadKeys(e, l.first(hr::kPairs)) : landlordLeadBomb(e);
    if (l.singleCount() == 1 && l.tripleCount() == 1) {
        if (holdsTripleWith(a, ai.afterLandlordCardCount, 4, 1, 0, myTriple) ||
            holdsTripleWith(b, ai.beforeLandlordCardCount, 4, 1, 0, myTriple)) {
            if (toppable && l.first(hr::kSingles) >= ai.farmerTopSingle) return leadKeys(e, l.first(hr::kSingles));
            return landlordLeadBomb(e);
        }
    }
    return false;
}

bool farmerLastComboBomb(RuleEngineState& e, int role) {
    const AIObject& ai = e.ai();
    const HandRecord& r = planOf(e, role);
    const HandRecord& l = *e.landlordRec[1];
    // Either value being nonzero is enough to bomb, with no look at the landlord's bombs. The
    // result is false when the plan has no bomb to write.
    if (ai.landlordTopSingle || ai.landlordLastPair) return leadBombOf(e, r);
    const uint8_t mine = r.first(hr::kTriples);
    // These tests look for a landlord whose entire hand has the shape of the farmer's remaining
    // triple play, but higher. With 7-7-7 and a single against four cards holding 9-9-9, the
    // farmer bombs instead of leading the triple.
    const bool pairAndTriple = r.pairCount() == 1 && r.tripleCount() == 1 &&
                               holdsTripleWith(l, ai.landlordCardCount, 5, 0, 1, mine);
    const bool singleAndTriple = r.singleCount() == 1 && r.tripleCount() == 1 &&
                                 holdsTripleWith(l, ai.landlordCardCount, 4, 1, 0, mine);
    const bool tripleOnly = r.tripleCount() == 1 && r.singleCount() == 0 && r.pairCount() == 0 &&
                            holdsTripleWith(l, ai.landlordCardCount, 3, 0, 0, mine);
    if (pairAndTriple || singleAndTriple || tripleOnly) return leadBombOf(e, r);
    return false;
}

}  // namespace gameai
