// Duel runners: load one role's plan group against its opponents' best
// answers, duel them and keep the result in the role's duel table.
//
// One loader per list and one runner per kind serve all three roles: the
// landlord's lists are judged against both farmers, a farmer's against the
// landlord. The opponents' lists come from their top inventory (rec0) or its
// working copy (rec3), chosen by the caller. Also here: the singles re-run
// with the 2s counted as singles, and the safe lists.
#pragma once

#include "RoleContext.h"
#include "RuleEngineState.h"

namespace gameai {

enum DuelKind : uint8_t {
    kKindSingles = 0,
    kKindPairs,
    kKindTriples,
    kKindPairLine3,
    kKindPairLine4,
    kKindPairLine5,
    kKindTripleLine2,
    kKindTripleLine3,
    kKindStraights,
};

enum class OpponentList : uint8_t { Inventory, WorkingInventory };

// List A: the role's plan group of the kind (all entries).
void loadPlanList(RuleEngineState& e, const HandRecord& plan, DuelKind kind);
// List A for the triples re-run: triples plus the triples inside higher lines
// when the role holds the top triple.
void loadPlanTriplesWithLines(RuleEngineState& e, const RoleContext& role);
// List B: the opponents' best of the kind.
void loadOpponentList(RuleEngineState& e, int role, DuelKind kind, OpponentList which);

// Loads both lists, duels and stores into the kind's group of the role's table.
void runRoleDuel(RuleEngineState& e, const RoleContext& role, DuelKind kind, OpponentList which);
// The triples re-run with lines, stored only when it needs fewer lost leads.
void rerunRoleTriplesWithLines(RuleEngineState& e, const RoleContext& role);
// The singles re-run with the role's 2s counted as singles (sets the twos flag).
void retryRoleSingles(RuleEngineState& e, const RoleContext& role);
// Safe singles / pairs: plan entries no opponent entry reaches.
void buildRoleSafeList(RuleEngineState& e, const RoleContext& role, bool pairs);

}  // namespace gameai
