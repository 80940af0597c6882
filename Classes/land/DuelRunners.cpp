// Loaders, runners, the singles re-run and the safe lists (see DuelRunners.h).
#include "DuelRunners.h"

#include "GroupDuels.h"

#include <algorithm>

namespace gameai {

namespace {

// Fills two shared lists in the engine state, one from a role's plan and one from its opponents'
// records, lets them duel and copies the resulting counters into the role's table. Each load
// resets its list, so both loads must come before the duel that uses them. The re-runs compare
// with a result already in the table, so the normal run of that kind has to come first. The safe
// lists use the same loaders but compare entries directly, without a duel.
constexpr HandGroup kKindGroups[8] = {hr::kSingles,   hr::kPairs,     hr::kTriples,     hr::kPairLine3,
                                      hr::kPairLine4, hr::kPairLine5, hr::kTripleLine2, hr::kTripleLine3};
constexpr int kFarmerTopEntries = 5;

// A farmer faces only the landlord, so out[1] stays unset then and callers must loop by the
// returned count.
int opponentsOf(RuleEngineState& e, int role, OpponentList which, const HandRecord* out[2]) {
    const int kind = which == OpponentList::Inventory ? 0 : 3;
    if (role == kLandlord) {
        out[0] = e.afterLandlordRec[kind];
        out[1] = e.beforeLandlordRec[kind];
        return 2;
    }
    out[0] = e.landlordRec[kind];
    return 1;
}

void storeResult(RuleEngineState& e, uint8_t* table, int group) {
    // The first three bytes are left alone and each group takes three: group 2 (triples) fills
    // bytes 9 to 11.
    table[3 + 3 * group] = e.duelExchanges;
    table[4 + 3 * group] = e.duelTopPlays;
    table[5 + 3 * group] = e.duelLowMarks;
}

int lostLeads(uint8_t exchanges, uint8_t topPlays) { return exchanges - topPlays; }

}  // namespace

void loadPlanList(RuleEngineState& e, const HandRecord& plan, DuelKind kind) {
    e.duelListACount = 0;
    // Straights have no entry in kKindGroups (index 8 would be past its end), so they must return
    // before the lookup. Each adds two entries, length then top.
    if (kind == kKindStraights) {
        for (int k = 1; k <= plan.straightCount(); ++k) {
            duelListAppendA(e, plan.straightLength(k));
            duelListAppendA(e, plan.straightTop(k));
        }
        return;
    }
    const HandGroup g = kKindGroups[kind];
    for (int k = 1; k <= plan.count(g); ++k) duelListAppendA(e, plan.at(g, k));
    // Three-triple lines above the lowest two-triple line join the list: with two-triple lines
    // topped 5 and 9, a longer line topped 7 is added and one topped 4 is not.
    if (kind == kKindTripleLine2 && plan.count(hr::kTripleLine2) > 0) {
        uint8_t lowest = 0xFF;
        for (int k = 1; k <= plan.count(hr::kTripleLine2); ++k)
            lowest = std::min(lowest, plan.at(hr::kTripleLine2, k));
        for (int k = 1; k <= plan.count(hr::kTripleLine3); ++k)
            if (plan.at(hr::kTripleLine3, k) > lowest) duelListAppendA(e, plan.at(hr::kTripleLine3, k));
    }
}

void loadPlanTriplesWithLines(RuleEngineState& e, const RoleContext& role) {
    const HandRecord& plan = *role.plan;
    loadPlanList(e, plan, kKindTriples);
    if (*role.topTriple == 0) return;
    const uint8_t lowest = plan.first(hr::kTriples);
    struct LineKind {
        HandGroup group;
        int length;
    };
    static constexpr LineKind kLines[3] = {{hr::kTripleLine2, 2}, {hr::kTripleLine3, 3}, {hr::kTripleLine4, 4}};
    for (const LineKind& line : kLines) {
        for (int k = 1; k <= plan.count(line.group); ++k) {
            const uint8_t top = plan.at(line.group, k);
            // Just the line's top is tested, so lower triples may come along: with lowest 7, a
            // three-long line topped 8 adds 8, 7 and 6.
            if (top <= lowest) continue;
            for (int d = 0; d < line.length; ++d) duelListAppendA(e, static_cast<uint8_t>(top - d));
        }
    }
}

void loadOpponentList(RuleEngineState& e, int role, DuelKind kind, OpponentList which) {
    e.duelListBCount = 0;
    const HandRecord* opponents[2];
    const int n = opponentsOf(e, role, which, opponents);
    for (int o = 0; o < n; ++o) {
        const HandRecord& r = *opponents[o];
        if (kind == kKindStraights) {
            if (r.straightCount() > 0) {
                duelListAppendB(e, r.straightLength(1));
                duelListAppendB(e, r.straightTop(1));
            }
            continue;
        }
        const HandGroup g = kKindGroups[kind];
        if (kind <= kKindTriples) {
            const int limit = role == kLandlord ? kFarmerTopEntries : g.capacity;
            for (int k = 1; k <= r.count(g) && k <= limit; ++k) duelListAppendB(e, r.at(g, k));
        } else if (r.count(g) > 0) {
            duelListAppendB(e, r.first(g));
        }
    }
}

void runRoleDuel(RuleEngineState& e, const RoleContext& role, DuelKind kind, OpponentList which) {
    loadPlanList(e, *role.plan, kind);
    loadOpponentList(e, role.role, kind, which);
    if (kind == kKindStraights) {
        runStraightDuel(e);
        role.straightFlags[0] = e.straightDuelFlag1;
        role.straightFlags[1] = e.straightDuelFlag2;
    } else {
        runDuel(e);
    }
    storeResult(e, role.duel, kind);
}

void rerunRoleTriplesWithLines(RuleEngineState& e, const RoleContext& role) {
    loadPlanTriplesWithLines(e, role);
    loadOpponentList(e, role.role, kKindTriples, OpponentList::Inventory);
    runDuel(e);
    // Strictly fewer, so a tie keeps the earlier result; 4 exchanges with 3 top plays (1 lost)
    // replace 3 with 1 (2 lost).
    if (lostLeads(e.duelExchanges, e.duelTopPlays) <
        lostLeads(duelExchangesOf(role.duel, kDuelTriples), duelTopPlaysOf(role.duel, kDuelTriples)))
        storeResult(e, role.duel, kDuelTriples);
}

void retryRoleSingles(RuleEngineState& e, const RoleContext& role) {
    const uint8_t ex = duelExchangesOf(role.duel, kDuelSingles);
    const uint8_t top = duelTopPlaysOf(role.duel, kDuelSingles);
    *role.twosFlag = 0;
    // No re-run without low marks and with at most one lost lead, such as 3 exchanges and 2 top
    // plays.
    if (duelLowMarksOf(role.duel, kDuelSingles) == 0 && top + 1 >= ex) return;
    loadPlanList(e, *role.plan, kKindSingles);
    // The flag is not the number of 2s: 1 stands for two added entries of key 15, and 2 for a
    // single one.
    if (e.topPairMark) {
        duelListAppendA(e, 15);
        duelListAppendA(e, 15);
        *role.twosFlag = 1;
    } else if (e.topTripleMark) {
        duelListAppendA(e, 15);
        *role.twosFlag = 2;
    }
    loadOpponentList(e, role.role, kKindSingles, OpponentList::Inventory);
    runDuel(e);
    // The flag survives only with a stored improvement, so a nonzero value tells that the table
    // counts the added 2s.
    if (lostLeads(e.duelExchanges, e.duelTopPlays) < lostLeads(ex, top))
        storeResult(e, role.duel, kDuelSingles);
    else
        *role.twosFlag = 0;
}

void buildRoleSafeList(RuleEngineState& e, const RoleContext& role, bool pairs) {
    const DuelKind kind = pairs ? kKindPairs : kKindSingles;
    loadPlanList(e, *role.plan, kind);
    loadOpponentList(e, role.role, kind, pairs ? OpponentList::WorkingInventory : OpponentList::Inventory);
    uint8_t* safe = pairs ? role.safePairs : role.safeSingles;
    uint8_t highest = 0;
    for (int i = 0; i < e.duelListBCount; ++i) highest = std::max(highest, e.duelListB[i]);
    // Ascending order means the lowest entries are kept when more than 14 qualify.
    std::sort(e.duelListA, e.duelListA + e.duelListACount);
    safe[0] = 0;
    for (int i = 0; i < e.duelListACount; ++i) {
        // An entry equal to the opponents' highest still passes, and with an empty list B the
        // limit is 0.
        if (e.duelListA[i] < highest || safe[0] >= 14) continue;
        ++safe[0];
        // Entries start at safe[2], and the fourteenth lands in safe[15].
        safe[1 + safe[0]] = e.duelListA[i];
    }
}

}  // namespace gameai
