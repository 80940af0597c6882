// Lead routines: when the deciding seat leads, one of nine routines (three per
// role, by the role's outlook) chooses the play.
//
// Each routine is an argument-free procedure over the engine state: a few
// routine-specific pre-checks, then its ordered list of pickers tried in a
// careful pass and then a forced pass, the first picker that writes a play
// ending the routine, and finally the role's bomb. The picker lists are data
// (arrays of picker functions), so the routines share one pass runner.
#pragma once

#include "RuleEngineState.h"

namespace gameai {

void landlordLead(RuleEngineState& e);
void landlordLeadOpen(RuleEngineState& e);
void landlordLeadNearControl(RuleEngineState& e);
void landlordLeadInControl(RuleEngineState& e);
void afterFarmerLeadOpen(RuleEngineState& e);
void afterFarmerLeadNearControl(RuleEngineState& e);
void afterFarmerLeadInControl(RuleEngineState& e);
void beforeFarmerLeadOpen(RuleEngineState& e);
void beforeFarmerLeadNearControl(RuleEngineState& e);
void beforeFarmerLeadInControl(RuleEngineState& e);

// Clears the play buffer and runs the lead routine of myRole by its outlook.
void chooseLeadPlay(RuleEngineState& e);

}  // namespace gameai
