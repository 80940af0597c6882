// Lead pickers: each writes the keys of one combination (with its kickers)
// into the cleared play buffer and answers true, or leads nothing.
//
// A family exists once per role and reads that role's plan, duel table,
// kicker reservations, safe lists and flags through a RoleContext, so one
// function serves the landlord, the after-farmer and the before-farmer where
// the rules only differ in which fields they read; role-specific differences
// are branches inside. `pass` is 0 in the careful pass and 1 in the forced
// pass of the calling routine; `mode` is the routine's outlook (0, 64, 128).
#pragma once

#include "RuleEngineState.h"

namespace gameai {

// Combinations.
bool leadStraightOpen(RuleEngineState& e, int role, int pass);
bool leadStraightNear(RuleEngineState& e, int role, int pass);
bool leadStraightInControl(RuleEngineState& e, int role, int pass);
bool leadTripleLine5(RuleEngineState& e, int role, int pass);
bool leadTripleLine4(RuleEngineState& e, int role, int pass);
bool leadTripleLine3(RuleEngineState& e, int role, int pass);
bool leadTripleLine2(RuleEngineState& e, int role, int pass);
bool leadTripleLine2IfLow(RuleEngineState& e, int role, int pass);
bool leadTripleLine2IfSafeOrDouble(RuleEngineState& e, int role, int pass);
bool leadLongPairLine(RuleEngineState& e, const HandRecord& r, int pass, int mode);
bool leadPairLine6(RuleEngineState& e, const HandRecord& r, int pass, int mode);
bool leadPairLine5Open(RuleEngineState& e, const HandRecord& r, int pass);
bool leadPairLine4Open(RuleEngineState& e, const HandRecord& r, int pass);
bool leadPairLineNear(RuleEngineState& e, int role, int pass, int pairs);
bool leadPairLineInControl(RuleEngineState& e, int role, int pass, int pairs);
bool leadPairLine3Open(RuleEngineState& e, int role, int pass);
bool chooseTripleKicker(RuleEngineState& e, int role);
bool leadSmallestTriple(RuleEngineState& e, int role);
bool leadTripleOpen(RuleEngineState& e, int role, int pass);
bool leadTripleNear(RuleEngineState& e, int role, int pass);
bool leadTripleInControl(RuleEngineState& e, int role, int pass);

// Singles and pairs.
bool leadSingleNear(RuleEngineState& e, int role, int pass);
bool leadPairNear(RuleEngineState& e, int role, int pass);
bool leadSingleInControl(RuleEngineState& e, int role, int pass);
bool leadPairInControl(RuleEngineState& e, int role, int pass);
bool landlordLeadSmall(RuleEngineState& e, int pass);
bool afterFarmerLeadSmall(RuleEngineState& e, int pass);
bool beforeFarmerLeadSmall(RuleEngineState& e, int pass);
bool beforeFarmerLeadAbove(RuleEngineState& e, uint8_t key);

// Bombs.
bool leadBombOf(RuleEngineState& e, const HandRecord& r);
bool landlordLeadBomb(RuleEngineState& e);
bool landlordBombWithTwo(RuleEngineState& e);
bool farmerBombWithTwo(RuleEngineState& e, int role);
bool landlordBombsToppable(RuleEngineState& e);
bool farmerBombsToppable(RuleEngineState& e, int role);
bool landlordLastComboLead(RuleEngineState& e);
bool farmerLastComboBomb(RuleEngineState& e, int role);

// Feeding the partner.
bool feedAfterFarmer(RuleEngineState& e);
bool feedAfterFarmerOrLow(RuleEngineState& e);
bool feedBeforeFarmer(RuleEngineState& e);
bool afterFarmerYieldToPartner(RuleEngineState& e);
bool afterFarmerFeedControlledPartner(RuleEngineState& e);

// The single key the farmers aim to keep their answers above, and whether the
// before-farmer's plan holds a combination reaching key k.
uint8_t followTargetKeyHigh(RuleEngineState& e);
bool beforeFarmerHasAtLeastKey(RuleEngineState& e, uint8_t k);

}  // namespace gameai
