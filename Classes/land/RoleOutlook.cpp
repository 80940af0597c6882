// Outlook totals, verdict and correction (see RoleOutlook.h).
#include "RoleOutlook.h"

namespace gameai {

// Turns a role's duel table into its three outlook bytes. roleOutlookStep runs the path:
// sumDuelTable fills bytes 0..2 of the table, outlookVerdict reads those totals together with the
// plan's bombs, and a correction may then clear outlook bytes because of the plan's singles. The
// order matters, as the verdict reads the totals just written and the correction tests the
// verdict.
void sumDuelTable(uint8_t* table) {
    unsigned ex = 0, top = 0;
    uint8_t low = 0;
    for (int g = 0; g < 9; ++g) {
        ex += table[3 + 3 * g];
        top += table[4 + 3 * g];
        uint8_t v = table[5 + 3 * g];
        // The flag bit counts once: after it is set, further values add their count only.
        if (low & 0x80) v &= 0x7F;
        // Group values 0x81 and 0x82 give 0x83; adding both flag bits would carry out of the byte
        // and leave 0x03.
        low = static_cast<uint8_t>(low + v);
    }
    table[0] = static_cast<uint8_t>(ex);
    table[1] = static_cast<uint8_t>(top);
    table[2] = low;
}

void outlookVerdict(uint8_t ex, uint8_t top, uint8_t low, int bombs, uint8_t o[3]) {
    o[0] = o[1] = o[2] = 0;
    const int lowCount = low & 0x7F;
    const bool flagged = (low & 0x80) != 0;
    if (lowCount == 0) {
        if (ex == 0) {
            o[0] = o[1] = o[2] = 0x80;
            return;
        }
        // No return here: with ex 1, top 0 and no flag, the next test sets byte 0 to 0x40 while
        // bytes 1 and 2 keep 0x80.
        if (ex == 1) {
            o[0] = 0;
            o[1] = o[2] = flagged ? 0x40 : 0x80;
        }
        if (ex == top || ex == top + 1) {
            o[0] = flagged ? 0 : 0x40;
            if (o[1] == 0) o[1] = o[2] = 0x40;
            return;
        }
    }
    // Only the middle byte can be raised here: ex 4, top 2, one bomb and one low mark pass, since
    // 2 + 1 + 1 >= 4.
    if (bombs >= lowCount && top + bombs + 1 >= ex && o[1] == 0) o[1] = 0x40;
}

namespace {

// Counts the plan singles below a key.
int singlesBelow(const HandRecord& plan, uint8_t key) {
    int n = 0;
    for (int k = 1; k <= plan.singleCount(); ++k)
        if (plan.at(hr::kSingles, k) < key) ++n;
    return n;
}

uint8_t secondHighestSingle(const HandRecord& plan) {
    const int n = plan.singleCount();
    return n >= 2 ? plan.at(hr::kSingles, n - 1) : 0;
}

}  // namespace

void roleOutlookStep(RuleEngineState& e, const RoleContext& role) {
    AIObject& ai = e.ai();
    const HandRecord& plan = *role.plan;
    sumDuelTable(role.duel);
    outlookVerdict(role.duel[0], role.duel[1], role.duel[2], bombsOf(plan), role.outlook);

    const int slots = kickerSlots(plan);
    const uint8_t oneCardKey = role.isLandlord() ? ai.farmerTopSingle : ai.landlordTopSingle;
    // With 1 slot and 4 singles, 3 of them below the opponent's key exceed 1 + 1 and open all
    // three bytes; 2 below leave the verdict.
    if (oneCardKey != 0 && slots + 1 < plan.singleCount()) {
        if (singlesBelow(plan, oneCardKey) > slots + 1) role.outlook[0] = role.outlook[1] = role.outlook[2] = 0;
        return;
    }
    if (role.outlook[0] != 0x40 || plan.singleCount() <= slots + 2) return;
    if (role.isLandlord()) {
        if (ai.beforeLandlordTopSingle != 0 || ai.afterLandlordTopSingle != 0 || ai.landlordHoldsTopSingle == 0)
            return;
        const uint8_t second = secondHighestSingle(plan);
        if (e.afterLandlordRec[0]->first(hr::kSingles) > second || e.beforeLandlordRec[0]->first(hr::kSingles) > second)
            ai.beforeFarmerOutlook[0] = 0;
        return;
    }
    if (*role.topSingle == 0 || ai.landlordHoldsTopSingle != 0) return;
    if (e.landlordRec[0]->first(hr::kSingles) > secondHighestSingle(plan)) role.outlook[0] = 0;
}

}  // namespace gameai
