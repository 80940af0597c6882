// Follow routines: each role's answer to a play to beat, one routine per play
// type and role, the careful fronts handing over to in-control variants.
//
// A routine is an ordered list of tries over the work area; the first try that
// writes keys into the play buffer ends it, and an empty buffer is a pass. The
// play choice checks the answer against the play to beat afterwards, so a
// routine may propose a play that the check then turns into a pass. The
// second revision runs the same routines; the few places where it decides
// differently ask the state's revision.
#pragma once

#include "RuleEngineState.h"

namespace gameai {

using FollowRoutine = void (*)(RuleEngineState& e);

// The routine that answers a play of the given engine type (0..22) for a role
// (0 landlord, 1 after-farmer, 2 before-farmer); null when none.
FollowRoutine followRoutineOf(uint8_t playType, uint8_t role);

// Pairs.
void landlordFollowPair(RuleEngineState& e);
void landlordFollowPairInControl(RuleEngineState& e);
void beforeFarmerFollowPair(RuleEngineState& e);
void beforeFarmerFollowPairInControl(RuleEngineState& e);
void afterFarmerFollowPair(RuleEngineState& e);
void afterFarmerFollowPairInControl(RuleEngineState& e);

// Triples.
void landlordFollowTriple(RuleEngineState& e);
bool landlordFollowTripleInControl(RuleEngineState& e);
void beforeFarmerFollowTriple(RuleEngineState& e);
void beforeFarmerFollowTripleInControl(RuleEngineState& e);
void afterFarmerFollowTriple(RuleEngineState& e);
void afterFarmerFollowTripleInControl(RuleEngineState& e);

// The after-farmer's partner step: with the before-farmer at one play and
// `partnerCardLimit` cards or fewer, and a lead it could beat, the after-farmer
// bombs to hand the lead over unless the landlord could top that bomb (the
// second revision also bombs when its bombs outnumber the landlord's). True
// when the routine ends with the bomb.
bool afterFarmerPartnerBomb(RuleEngineState& e, int partnerCardLimit, bool outnumberRule);

}  // namespace gameai

namespace gameai {

// Singles.
void landlordFollowSingle(RuleEngineState& e);
void landlordFollowSingleInControl(RuleEngineState& e);
bool landlordBreakForSingle(RuleEngineState& e, uint8_t k);
void beforeFarmerFollowSingle(RuleEngineState& e);
void beforeFarmerFollowSingleInControl(RuleEngineState& e);
bool beforeFarmerBeatFromLow(RuleEngineState& e, uint8_t t);
bool beforeFarmerBreakForSingle(RuleEngineState& e, uint8_t l);
void beforeFarmerAnswerPartnerSingle(RuleEngineState& e, uint8_t t);
void afterFarmerFollowSingle(RuleEngineState& e);
void afterFarmerFollowSingleInControl(RuleEngineState& e);
bool afterFarmerBreakForSingle(RuleEngineState& e);
bool afterFarmerBreakHigh(RuleEngineState& e);
void afterFarmerAnswerPartnerSingle(RuleEngineState& e);
bool afterFarmerSingleFromTripleRun(RuleEngineState& e);

}  // namespace gameai

namespace gameai {

// Triples with kickers, straights and bombs.
void landlordFollowTripleSingle(RuleEngineState& e);
void afterFarmerFollowTripleSingle(RuleEngineState& e);
void beforeFarmerFollowTripleSingle(RuleEngineState& e);
void landlordFollowTriplePair(RuleEngineState& e);
void afterFarmerFollowTriplePair(RuleEngineState& e);
void beforeFarmerFollowTriplePair(RuleEngineState& e);
void landlordFollowTripleLine2(RuleEngineState& e);
void afterFarmerFollowTripleLine2(RuleEngineState& e);
void beforeFarmerFollowTripleLine2(RuleEngineState& e);
void landlordFollowTripleLine3(RuleEngineState& e);
void afterFarmerFollowTripleLine3(RuleEngineState& e);
void beforeFarmerFollowTripleLine3(RuleEngineState& e);
void landlordFollowTripleLine2Singles(RuleEngineState& e);
void afterFarmerFollowTripleLine2Singles(RuleEngineState& e);
void beforeFarmerFollowTripleLine2Singles(RuleEngineState& e);
void landlordFollowTripleLine3Singles(RuleEngineState& e);
void afterFarmerFollowTripleLine3Singles(RuleEngineState& e);
void beforeFarmerFollowTripleLine3Singles(RuleEngineState& e);
void landlordFollowTripleLine2Pairs(RuleEngineState& e);
void afterFarmerFollowTripleLine2Pairs(RuleEngineState& e);
void beforeFarmerFollowTripleLine2Pairs(RuleEngineState& e);
void landlordFollowTripleLine3Pairs(RuleEngineState& e);
void afterFarmerFollowTripleLine3Pairs(RuleEngineState& e);
void beforeFarmerFollowTripleLine3Pairs(RuleEngineState& e);
void landlordFollowFourTwo(RuleEngineState& e);
void landlordFollowFourTwoPairs(RuleEngineState& e);
// The before-farmer against fours with two pairs and four-triple lines: its
// bomb decision, not against the play of `excludedSeat`.
void beforeFarmerLongPlayRule(RuleEngineState& e, uint8_t excludedSeat);
void landlordFollowStraight(RuleEngineState& e);
void afterFarmerFollowStraight(RuleEngineState& e);
void beforeFarmerFollowStraight(RuleEngineState& e);
void landlordFollowBomb(RuleEngineState& e);
void afterFarmerFollowBomb(RuleEngineState& e);
void beforeFarmerFollowBomb(RuleEngineState& e);
void landlordFollowPairLine(RuleEngineState& e);
void afterFarmerFollowPairLine(RuleEngineState& e);
void beforeFarmerFollowPairLine(RuleEngineState& e);

// Writes window[2] with the record's first spare kicker that differs from
// window[0] and window[1]: singles and pairs (up to the stop rank), straight
// ends, triples, triple and pair lines, then any single. False when none.
bool pickThirdKicker(const HandRecord& r, uint8_t* window, uint8_t stop, bool anyTriple);

}  // namespace gameai
