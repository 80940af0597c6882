// Bidding and doubling decisions (see BidDecisions.h).
#include "BidDecisions.h"

#include "EnginePlayClassifier.h"
#include "HandDecomposition.h"
#include "HandStrength.h"
#include "RankTablePasses.h"

#include <cstring>

namespace gameai {

namespace {

constexpr int kHand17 = 17;
constexpr int kHand20 = 20;

// The own strength used against the other hands: the 20-card strength with
// the bottom cards, adjusted by the plan's play count; leaves its level in bidLevel.
uint8_t ownStrengthWithBottom(RuleEngineState& e) {
    AIObject& ai = e.ai();
    // Overwrites the shared analysis list, so the 17-card score must already be taken. The bottom
    // cards go in at offset 17, which fills the list to 20.
    std::memcpy(e.analysisCards, ai.myCards, kHand17);
    std::memcpy(e.analysisCards + kHand17, ai.bottomCards, 3);
    e.analysisCardCount = kHand20;
    bidLevelOf20(e);
    return ai.handStrength;
}

// The bid routine: leaves the level in bidLevelResult and the own strength in ownBidStrength.
void runBidRoutine(RuleEngineState& e) {
    AIObject& ai = e.ai();
    loadAnalysisCards(e, ai.myCards, kHand17);
    sortHandCards(e.analysisCards, kHand17);
    e.analysisIsLandlord = 1;
    decomposeHand(e);
    // Loading again restores the 17 cards in the order of myCards, so the score does not depend on
    // what sorting and decomposing left in the list.
    loadAnalysisCards(e, ai.myCards, kHand17);
    const uint8_t s17 = strengthOf17(e);
    // This exit leaves ownBidStrength unset by this call. decideJiaoPai turns level 4 into a bid
    // of 3 before it would read that field.
    if (s17 >= 22) {
        e.bidLevelResult = 4;
        return;
    }
    // The comparison with the other hands needs this seat's own strength on
    // every path, so it is computed here rather than kept from an earlier call.
    e.ownBidStrength = ownStrengthWithBottom(e);
    // Reads the bidLevel that ownStrengthWithBottom has just had computed, so the two lines cannot
    // be swapped. A 17-card score of 18 to 21 overrides it with 3.
    e.bidLevelResult = s17 >= 18 ? 3 : ai.bidLevel;
}

}  // namespace

HandRating rateHandOf20(RuleEngineState& e, const uint8_t* cards) {
    loadAnalysisCards(e, cards, kHand20);
    sortHandCards(e.analysisCards, kHand20);
    uint8_t kept[kHand20];
    std::memcpy(kept, e.analysisCards, kHand20);
    e.analysisIsLandlord = 1;
    decomposeHand(e);
    std::memcpy(e.analysisCards, kept, kHand20);
    // Plays and bombs are copied out before the scoring call, so they belong to this decomposition
    // whatever scoring does to the work record.
    const uint8_t plays = e.workHandRecord.handCount();
    const uint8_t bombs = e.workHandRecord.bombRocketCount();
    const uint8_t strength = strengthOfFirstCards(e, kHand20);
    return {strength, plays, bombs};
}

HandRating rateHandOf17(RuleEngineState& e, const uint8_t* cards) {
    loadAnalysisCards(e, cards, kHand17);
    const uint8_t strength = evaluateHandStrength(e);
    return {strength, e.workHandRecord.handCount(), e.workHandRecord.bombRocketCount()};
}

uint8_t decideJiaoPai(RuleEngineState& e, const uint8_t* own17, const uint8_t* bottom3,
                      const uint8_t* firstOther17, const uint8_t* secondOther17, uint8_t topBidRule) {
    AIObject& ai = e.ai();
    ai.topBidRule = topBidRule;
    std::memcpy(ai.myCards, own17, kHand17);
    ai.myCardCount = kHand17;
    std::memcpy(ai.bottomCards, bottom3, 3);
    runBidRoutine(e);
    const uint8_t level = e.bidLevelResult;
    if (level == 4) return 3;
    if (level != 3) return level;
    const uint8_t sA = rateHandOf17(e, firstOther17).strength;
    e.otherHandStrength = sA;
    const uint8_t sB = rateHandOf17(e, secondOther17).strength;
    const uint8_t own = e.ownBidStrength;
    // Level 3 is a candidate that must hold up against the other hands. With own 20 against 21 and
    // 19, rules 1 and 2 both bid 3, and other rules bid 2.
    if ((own > sA && own > sB) || topBidRule == 2) return 3;
    if (topBidRule == 1) return own > sB ? 3 : 2;
    return 2;
}

bool decideFan(RuleEngineState& e, const uint8_t* landlord20, const uint8_t* firstFarmer17,
               const uint8_t* secondFarmer17) {
    const uint8_t sA = rateHandOf17(e, firstFarmer17).strength;
    const uint8_t sB = rateHandOf17(e, secondFarmer17).strength;
    const HandRating l = rateHandOf20(e, landlord20);
    const uint8_t sL = l.strength;
    if (sL < 23) return false;
    // The limits loosen as the landlord's strength rises: at most 5 plays at 23, 6 at 24 to 26, 7
    // at 27 and 28, and no condition from 29.
    if (sL == 23) return l.plays < 6 && sA < 23 && sB < 23;
    if (sL <= 26) return l.plays < 7 && sL > sA && sL > sB;
    if (sL <= 28) return l.plays <= 7 && sL > sA && sL > sB;
    return true;
}

bool decideJiaBang(RuleEngineState& e, const uint8_t* own17, const uint8_t* landlord20,
                   const uint8_t* /*otherFarmer17*/) {
    const HandRating l = rateHandOf20(e, landlord20);
    const HandRating m = rateHandOf17(e, own17);
    if (m.strength >= l.strength) {
        if (m.strength >= 23) return true;
        return m.plays <= l.plays && m.bombs >= l.bombs;
    }
    // A weaker farmer needs at most 4 plays, a bomb, no fewer bombs than the landlord and a
    // strength of 13 or more.
    if (m.plays >= 5 || m.bombs == 0 || m.bombs < l.bombs) return false;
    return m.strength > 12;
}

bool decideGengBang(RuleEngineState& e, const uint8_t* own17, const uint8_t* landlord20,
                    const uint8_t* otherFarmer17) {
    if (decideJiaBang(e, own17, landlord20, otherFarmer17)) return true;
    const uint8_t sL = rateHandOf20(e, landlord20).strength;
    const HandRating other = rateHandOf17(e, otherFarmer17);
    if (other.strength < sL && sL >= 23) return false;
    const HandRating own = rateHandOf17(e, own17);
    if (other.bombs > 0 && own.bombs > 0) return true;
    // The two farmers change places here, which asks whether the partner would double on its own
    // hand.
    if (!decideJiaBang(e, otherFarmer17, landlord20, own17)) return false;
    if (own.strength >= 6) return true;
    // Passes for 0, 1 and 2 out of eight values: a byte of 10 gives 2 and follows, 11 gives 3 and
    // does not.
    return (e.ai().randomRegister[0] & 7) < 3;
}

}  // namespace gameai
