// Strength score and hand counting (see HandStrength.h).
#include "HandStrength.h"

#include "EnginePlayClassifier.h"
#include "HandDecomposition.h"
#include "RankTablePasses.h"

#include <cstring>

namespace gameai {

namespace {

constexpr int kKingIndex = 10;
constexpr int kAceIndex = 11;
constexpr int kQueenIndex = 9;

// Each table is indexed by the number of cards held. Two kings, two aces and two twos give 1 + 3 +
// 7 = 11.
constexpr uint8_t kKingPoints[5] = {0, 0, 1, 2, 9};
constexpr uint8_t kAcePoints[5] = {0, 1, 3, 4, 10};
constexpr uint8_t kTwoPoints[5] = {0, 3, 7, 9, 13};

// Counts above 4 read the last entry, so the index stays inside the table.
uint8_t points(const uint8_t (&table)[5], uint8_t count) { return table[count < 4 ? count : 4]; }

// Scores the rank table as it stands (after prepareRankTable).
void scoreRankTable(RuleEngineState& e, uint8_t handCount) {
    const uint8_t* c = rankCounts(e);
    StrengthInput in{};
    in.kings = c[kKingIndex];
    in.aces = c[kAceIndex];
    in.twos = c[kTwoIndex];
    in.smallJoker = c[kSmallJokerIndex];
    in.bigJoker = c[kBigJokerIndex];
    // Stops at the queen because the last entries of the tables already pay for four kings, aces
    // or twos; counting them here would score them twice.
    for (int i = 0; i <= kQueenIndex; ++i) {
        if (c[i] >= 4) ++in.lowBombs;
    }
    in.handCount = handCount;
    in.topBidRule = e.ai().topBidRule;
    scoreHandStrength(e, in);
}

int clampCount(int n) { return n < 0 ? 0 : (n > kAnalysisBufferSize ? kAnalysisBufferSize : n); }

}  // namespace

void scoreHandStrength(RuleEngineState& e, const StrengthInput& in) {
    int strength = points(kKingPoints, in.kings) + points(kAcePoints, in.aces) + points(kTwoPoints, in.twos);
    // The both-jokers value arrives in smallJoker alone, so bigJoker is not read on this path and
    // the pair scores 15 instead of 6 + 8.
    if (in.smallJoker == kBothJokersCount) {
        strength += 15;
        if (in.twos >= 1) strength += 2;
    } else {
        if (in.smallJoker) strength += 6;
        if (in.bigJoker) strength += 8;
    }
    strength += 8 * in.lowBombs;
    AIObject& ai = e.ai();
    ai.handStrength = static_cast<uint8_t>(strength);
    // Without a play count the raw score stays in handStrength and bidLevel keeps its previous
    // value.
    if (in.handCount == 0) return;
    uint8_t level;
    // From 20 up the play count no longer matters, and handStrength keeps the raw score.
    if (strength >= 20) {
        level = 4;
    } else {
        // Seven or eight plays leave the score as it is, fewer raise it and more lower it: 16 with
        // 5 plays becomes 18 (level 3), with 10 plays 14 (level 1 or 2).
        int adjusted = strength + (in.handCount < 8 ? 7 : 8) - in.handCount;
        // A negative value would wrap to a large one in the uint8_t cast below.
        if (adjusted < 0) adjusted = 0;
        ai.handStrength = static_cast<uint8_t>(adjusted);
        if (adjusted >= 18) level = 3;
        else if (adjusted >= 14) level = (in.topBidRule == 1 || in.topBidRule == 2) ? 2 : 1;
        else level = 0;
    }
    ai.bidLevel = level;
}

void loadAnalysisCards(RuleEngineState& e, const uint8_t* cards, int n) {
    n = clampCount(n);
    // Nothing is copied for a count of 0 or less, and buffer positions past n keep their old
    // contents.
    if (n > 0) std::memcpy(e.analysisCards, cards, static_cast<size_t>(n));
    e.analysisCardCount = static_cast<uint16_t>(n);
}

uint8_t strengthOfFirstCards(RuleEngineState& e, int count) {
    e.analysisCardCount = static_cast<uint16_t>(clampCount(count));
    sortHandCards(e.analysisCards, e.analysisCardCount);
    prepareRankTable(e);
    // Passing 0 as the play count leaves bidLevel untouched.
    scoreRankTable(e, 0);
    return e.ai().handStrength;
}

void bidLevelOf20(RuleEngineState& e) {
    sortHandCards(e.analysisCards, e.analysisCardCount);
    uint8_t kept[kAnalysisBufferSize];
    // The sorted cards are put back after decomposeHand, so the rank table is built from the whole
    // hand whatever the decomposition does to the buffer.
    std::memcpy(kept, e.analysisCards, sizeof kept);
    e.analysisIsLandlord = 1;
    decomposeHand(e);
    std::memcpy(e.analysisCards, kept, sizeof kept);
    const uint8_t handCount = e.workHandRecord.handCount();
    e.analysisCardCount = kAnalysisBufferSize;
    prepareRankTable(e);
    scoreRankTable(e, handCount);
}

uint8_t evaluateHandStrength(RuleEngineState& e) {
    const int n = clampCount(e.analysisCardCount);
    // Positions a short hand does not fill hold the empty marker, so only the
    // hand's own cards are scored.
    const int scored = n < 17 ? 17 : n;
    std::memset(e.analysisCards + n, kEngineEmpty, static_cast<size_t>(scored - n));
    sortHandCards(e.analysisCards, static_cast<uint16_t>(n));
    uint8_t kept[kAnalysisBufferSize];
    std::memcpy(kept, e.analysisCards, static_cast<size_t>(scored));
    e.analysisIsLandlord = 1;
    decomposeHand(e);
    std::memcpy(e.analysisCards, kept, static_cast<size_t>(scored));
    // This also sets analysisCardCount to the scored length, so a 5-card hand leaves it at 17.
    return strengthOfFirstCards(e, scored);
}

uint8_t evaluatePaiLi(RuleEngineState& e, const uint8_t* cards, int n) {
    loadAnalysisCards(e, cards, n);
    return evaluateHandStrength(e);
}

uint8_t countHands(RuleEngineState& e, const uint8_t* cards, int n) {
    loadAnalysisCards(e, cards, n);
    sortHandCards(e.analysisCards, e.analysisCardCount);
    // The flag stays set after the call. The cards are not restored here, since the result comes
    // from the record alone.
    e.analysisIsLandlord = 1;
    decomposeHand(e);
    return countHandsOfRecord(e.workHandRecord);
}

}  // namespace gameai
