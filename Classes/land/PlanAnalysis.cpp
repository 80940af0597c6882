// Per-role analysis, kicker reservation and straight extension (see PlanAnalysis.h).
#include "PlanAnalysis.h"

#include "DuelRunners.h"
#include "GroupDuels.h"
#include "KickerChoices.h"
#include "RoleContext.h"
#include "RoleOutlook.h"
#include "RoleViews.h"
#include "SeatAnalysis.h"

#include <algorithm>
#include <cstring>

namespace gameai {

namespace {

constexpr int kPlanHeadBytes = 39;  // singles, pairs and triples groups

// An empty list gives 0, so the callers' comparison with key 15 fails without a separate check.
uint8_t lastListAEntry(const RuleEngineState& e) {
    return e.duelListACount > 0 ? e.duelListA[e.duelListACount - 1] : 0;
}

// The count sits at g.offset and entry k at g.offset + 1 + k. Removing entry 2 of 4, 6, 9 moves 9
// down, zeroes the old last byte and leaves 4, 9 with count 2. A k outside 1..count changes
// nothing.
void removeEntry(HandRecord& r, HandGroup g, int k) {
    const int n = r.count(g);
    if (k < 1 || k > n) return;
    for (int i = k; i < n; ++i) r.bytes[g.offset + 1 + i] = r.bytes[g.offset + 2 + i];
    r.bytes[g.offset + 1 + n] = 0;
    r.bytes[g.offset] = static_cast<uint8_t>(n - 1);
}

// Keeps entries ascending, so that entry 1 stays the lowest for removeLowestEntry and plan.first.
void sortGroup(HandRecord& r, HandGroup g) {
    uint8_t* first = r.bytes + g.offset + 2;
    std::sort(first, first + r.count(g));
}

// Promotes the plan to in control when its few loose cards all fit as kickers
// while the opponents are close to the end.
void promoteNearlyDonePlan(RuleEngineState& e, const RoleContext& role) {
    const AIObject& ai = e.ai();
    const HandRecord& plan = *role.plan;
    const bool opponentsNearEnd = role.isLandlord()
                                      ? ai.afterLandlordCardCount < 4 && ai.beforeLandlordCardCount < 4
                                      : ai.landlordCardCount == 3;
    if (!opponentsNearEnd || plan.tripleCount() == 0) return;
    const int n = plan.singleCount() + plan.pairCount();
    const int s = kickerSlots(plan);
    // The loose count may differ from the slots by at most one: with s = 2, n may be 1, 2 or 3. An
    // outlook that is already set is left alone.
    if (n + 2 > s && n < s + 2 && role.outlook[1] == 0) role.outlook[1] = role.outlook[2] = 0x80;
}

}  // namespace

bool removeLowestEntry(HandRecord& r, HandGroup g) {
    if (r.count(g) == 0) return false;
    removeEntry(r, g, 1);
    return true;
}

// Takes the lowest single or pair out of the plan for each kicker and does not put it back.
// analyseRolePlan saves and restores the plan around this call; a direct caller is left with the
// reduced plan.
void reserveRoleKickers(RuleEngineState& e, int roleIndex) {
    const RoleContext role = roleContext(e, roleIndex);
    std::memset(role.safeSingles, 0, 16);
    std::memset(role.safePairs, 0, 16);
    *role.singleKickers = 0;
    *role.pairKickers = 0;
    buildRoleSafeList(e, role, false);
    buildRoleSafeList(e, role, true);
    const int n = kickerSlots(*role.plan);
    for (int i = 0; i < n; ++i) {
        // Each round removes an entry, so both duels run again before the next kind is chosen from
        // the duel table.
        runRoleDuel(e, role, kKindPairs, OpponentList::Inventory);
        runRoleDuel(e, role, kKindSingles, OpponentList::Inventory);
        const int kind = chooseRoleKickerKind(e, role.duel, *role.plan);
        if (kind == 0) break;
        if (kind == 1) {
            if (!removeLowestEntry(*role.plan, hr::kSingles)) break;
            ++*role.singleKickers;
        } else {
            if (!removeLowestEntry(*role.plan, hr::kPairs)) break;
            ++*role.pairKickers;
        }
    }
}

void analyseRolePlan(RuleEngineState& e, int roleIndex) {
    e.analysisIsLandlord = roleIndex == kLandlord ? 1 : 0;
    {
        const RoleContext role = roleContext(e, roleIndex);
        std::memset(role.duel, 0, 30);
    }
    noteTopHolders(e);
    mapRecordsToRoles(e);
    // The context is built again here because mapRecordsToRoles has run since the first one was
    // taken.
    const RoleContext role = roleContext(e, roleIndex);
    uint8_t savedHead[kPlanHeadBytes];
    std::memcpy(savedHead, role.plan->bytes, kPlanHeadBytes);

    static constexpr DuelKind kLineKinds[6] = {kKindStraights, kKindTripleLine2, kKindTripleLine3,
                                               kKindPairLine3, kKindPairLine4,   kKindPairLine5};
    for (DuelKind kind : kLineKinds) runRoleDuel(e, role, kind, OpponentList::Inventory);
    runRoleDuel(e, role, kKindTriples, OpponentList::Inventory);
    // Read straight after the triples duel, before another duel runs. The pair mark below follows
    // the same order.
    e.topTripleMark = lastListAEntry(e) == 15 ? 15 : 0;
    rerunRoleTriplesWithLines(e, role);

    reserveRoleKickers(e, roleIndex);

    // Pairs and singles are duelled only now, so the cards set aside as kickers no longer count as
    // loose.
    runRoleDuel(e, role, kKindPairs, OpponentList::Inventory);
    e.topPairMark = lastListAEntry(e) == 15 ? 15 : 0;
    runRoleDuel(e, role, kKindSingles, OpponentList::Inventory);
    retryRoleSingles(e, role);
    roleOutlookStep(e, role);

    // Puts the reserved kickers back. It must come before the promotion test, which counts all
    // loose singles and pairs.
    std::memcpy(role.plan->bytes, savedHead, kPlanHeadBytes);
    promoteNearlyDonePlan(e, role);
}

namespace {

// Moves one pair into a straight it touches; true when the plan changed.
bool extendWithPair(RuleEngineState& e, const RoleContext& role) {
    HandRecord& plan = *role.plan;
    const uint8_t k = role.opponentTopSingle;
    const uint8_t pairEx = duelExchangesOf(role.duel, kDuelPairs);
    if (pairEx == duelTopPlaysOf(role.duel, kDuelPairs)) return false;
    // A pair that joins a straight leaves its second card behind as a new single, so nothing is
    // moved when singles already need exchanges against a known opponent single.
    if (k != 0 && duelExchangesOf(role.duel, kDuelSingles) != 0) return false;
    for (int i = 1; i <= plan.pairCount(); ++i) {
        const uint8_t p = plan.at(hr::kPairs, i);
        if (p >= 15 || p == *role.topPair) return false;
        bool changed = false;
        for (int s = 1; s <= plan.straightCount() && !changed; ++s) {
            const uint8_t len = plan.straightLength(s);
            const uint8_t top = plan.straightTop(s);
            // A straight of length 5 with top 9 covers 5..9. A pair of 10 makes it length 6 with
            // top 10; a pair of 4 meets the other test and makes it length 6 with top 9.
            if (top + 1 == p) {
                plan.setStraight(s, static_cast<uint8_t>(len + 1), p);
                changed = true;
            } else if (top - len + 1 == p + 1) {
                plan.setStraight(s, static_cast<uint8_t>(len + 1), top);
                changed = true;
            }
        }
        if (!changed) continue;
        removeEntry(plan, hr::kPairs, i);
        plan.append(hr::kSingles, p);
        sortGroup(plan, hr::kSingles);
        return true;
    }
    return false;
}

// Splits a long straight at a low single so the single leaves the plan.
void extendWithSingle(RuleEngineState& e, const RoleContext& role) {
    HandRecord& plan = *role.plan;
    const uint8_t k = role.opponentTopSingle;
    const uint8_t straightEx = duelExchangesOf(role.duel, kDuelStraights);
    // A landlord whose straights already need exchanges goes on only when an opponent's top single
    // is known and outlook[1] is still 0.
    if (role.isLandlord() && straightEx != 0 && !(k != 0 && role.outlook[1] == 0)) return;
    if (duelExchangesOf(role.duel, kDuelSingles) == 0 || plan.first(hr::kSingles) >= 11) return;
    int slot = 0;
    for (int s = 1; s <= plan.straightCount(); ++s)
        if (plan.straightLength(s) >= 9) {
            slot = s;
            break;
        }
    if (slot == 0) return;
    const int n = plan.straightLength(slot);
    const int t = plan.straightTop(slot);
    for (int i = 1; i <= plan.singleCount(); ++i) {
        const int s = plan.at(hr::kSingles, i);
        if (s >= 11) return;
        // The single becomes the top of the lower part and the bottom of the upper one. With n =
        // 12 and t = 14 the straight covers 3..14 and s may be 7 or 8; s = 7 gives 3..7 and 7..14.
        // The bound t - n + 5 keeps the lower part at five cards or more.
        if (!(s >= 7 && s >= t - n + 5 && s < n - 3)) continue;
        const HandRecord savedPlan = plan;
        uint8_t savedDuel[30];
        uint8_t savedFlags[2] = {role.straightFlags[0], role.straightFlags[1]};
        std::memcpy(savedDuel, role.duel, 30);
        if (plan.straightCount() >= hr::kStraightCapacity) return;
        plan.setStraight(slot, static_cast<uint8_t>(s - (t - n + 1) + 1), static_cast<uint8_t>(s));
        plan.appendStraight(static_cast<uint8_t>(t - s + 1), static_cast<uint8_t>(t));
        removeEntry(plan, hr::kSingles, i);
        runRoleDuel(e, role, kKindStraights, OpponentList::Inventory);
        const uint8_t newEx = duelExchangesOf(role.duel, kDuelStraights);
        // With outlook[1] at 0 and a known opponent single the split stays whatever the duel says.
        // Otherwise a landlord needs zero straight exchanges, and a farmer no more than before.
        const bool keep = (role.outlook[1] == 0 && k != 0) ||
                          (role.isLandlord() ? newEx == 0 : newEx <= straightEx);
        if (!keep) {
            plan = savedPlan;
            std::memcpy(role.duel, savedDuel, 30);
            role.straightFlags[0] = savedFlags[0];
            role.straightFlags[1] = savedFlags[1];
        }
        // Only the first single that fits is tried, even when its split was undone.
        return;
    }
}

}  // namespace

void extendRoleStraights(RuleEngineState& e, int roleIndex) {
    const RoleContext role = roleContext(e, roleIndex);
    HandRecord& plan = *role.plan;
    if (plan.straightCount() == 0) return;
    if (duelExchangesOf(role.duel, kDuelPairs) != 0 && plan.first(hr::kSingles) >= 15) {
        // A moved pair changes the pairs and singles too, so the whole role is analysed again. The
        // single split reruns just the straight duel.
        if (extendWithPair(e, role)) analyseRolePlan(e, roleIndex);
        return;
    }
    extendWithSingle(e, role);
}

void analyseAllRolePlans(RuleEngineState& e) {
    for (int role = kLandlord; role <= kBeforeFarmer; ++role) {
        // The extension reads the duel table and outlook this call writes, so the analysis has to
        // come first for each role.
        analyseRolePlan(e, role);
        extendRoleStraights(e, role);
    }
}

}  // namespace gameai
