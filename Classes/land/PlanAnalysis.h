// Per-role plan analysis: before every play decision each role's plan is
// duelled kind by kind against its opponents, kickers are set aside for its
// triples, and the results become the role's duel table, safe lists, kicker
// reservations and outlook. A straight extension then tries to fold a loose
// single or pair into a straight and keeps the change only when the straight
// duel does not get worse.
//
// The plan (rec1) is edited while the kickers are reserved and restored after,
// so only the straight extension leaves lasting changes in it.
#pragma once

#include "RuleEngineState.h"

namespace gameai {

void analyseRolePlan(RuleEngineState& e, int role);
void reserveRoleKickers(RuleEngineState& e, int role);
void extendRoleStraights(RuleEngineState& e, int role);

// The six analyses in their fixed order: landlord, its straight extension,
// after-farmer, extension, before-farmer, extension.
void analyseAllRolePlans(RuleEngineState& e);

// Removes entry 1 of a group (the others move down); false when it is empty.
bool removeLowestEntry(HandRecord& r, HandGroup g);

}  // namespace gameai
