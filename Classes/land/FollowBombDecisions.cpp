// Bomb decisions of the landlord and the before-farmer (see FollowBombDecisions.h).
#include "FollowBombDecisions.h"

#include "FollowSupport.h"

namespace gameai {

namespace {

// Decides whether the landlord or the before-farmer should answer with a bomb. Both decision
// functions first sort the case by bombs held against plays left, then pass harder cases to
// helpers that weigh outlook flags, duel tables and the other side's bombs. A yes goes through
// bombWithPlan, whose result is returned, so false can also come from there. Feed calls serve as
// tests and can leave a candidate in playBuffer, which some paths clear before going on. Outlooks,
// duel tables and plans must be filled in beforehand.
bool landlordBombs(RuleEngineState& e) { return bombWithPlan(e, kLandlord); }
bool beforeFarmerBombs(RuleEngineState& e) { return bombWithPlan(e, kBeforeFarmer); }

int farmersInventoryBombs(RuleEngineState& e) { return bombsOf(*e.afterLandlordRec[3]) + bombsOf(*e.beforeLandlordRec[3]); }

// Landlord with one bomb, two or more plays, against the before-farmer.
bool landlordOneBombAgainstBefore(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    // More than two plays left is too far from going out to spend the landlord's one bomb.
    if (hands(e, kBeforeFarmer) > 2) return false;
    const int farmerBombs = farmersInventoryBombs(e);
    const uint8_t* duel = ai.landlordDuelTable;
    // One farmer bomb may answer the landlord's, so this case asks for more: no farmer outlook[1],
    // an armed record 4 and both top holdings.
    if (farmerBombs == 1) {
        if (ai.afterFarmerOutlook[1] || ai.beforeFarmerOutlook[1]) return false;
        if (!armed(*e.landlordRec[4]) || ai.landlordOutlook[0] == 0) return false;
        if (ai.landlordHoldsTopSingle == 0 || ai.landlordHoldsTopPair == 0) return false;
        const bool pairsOpen = duelExchangesOf(duel, kDuelPairs) != 0;
        if (duelExchangesOf(duel, kDuelSingles) == 0) {
            return (!pairsOpen || ai.farmerLastPair == 0) && landlordBombs(e);
        }
        // With singles exchanges in the duel, a nonzero farmerTopSingle is tolerated only when
        // there are pair exchanges too and farmerLastPair is 0.
        if (ai.farmerTopSingle && (!pairsOpen || ai.farmerLastPair)) return false;
        return landlordBombs(e);
    }
    if (farmerBombs > 1) return false;
    if (ai.landlordOutlook[2] == 0 && ai.landlordOutlook[1] != 0x80) {
        if (ai.afterFarmerOutlook[1] || !armed(*e.landlordRec[4]) || hands(e, kBeforeFarmer) != 1) return false;
        if (!planEndsOnThree(planOf(e, kBeforeFarmer), ai.beforeLandlordTopSingle)) return false;
    }
    return landlordBombs(e);
}

// Landlord with one bomb, two or more plays, against the after-farmer.
bool landlordOneBombAgainstAfter(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    if (farmersInventoryBombs(e) > 0) return false;
    if (ai.landlordOutlook[2] || ai.landlordOutlook[1] == 0x80) return landlordBombs(e);
    const int ha = hands(e, kAfterFarmer);
    const HandRecord& l4 = *e.landlordRec[4];
    if (ha == 1) {
        if (ai.beforeFarmerOutlook[1] || !armed(l4)) return false;
        if (!planEndsOnThree(planOf(e, kAfterFarmer), ai.afterLandlordTopSingle)) return false;
        return landlordBombs(e);
    }
    if (ha == 2) {
        if (ai.beforeFarmerOutlook[1] || ai.afterLandlordTopSingle || ai.afterLandlordTopPair) return false;
        if (ai.landlordHoldsTopSingle == 0 || duelTotalExchanges(ai.afterLandlordDuelTable) != 2) return false;
        if (l4.bombCount() || l4.rocketCount()) return landlordBombs(e);
        return false;
    }
    if (hands(e, kBeforeFarmer) == 1) feedBeforeFarmerFinds(e);
    return false;
}

// Landlord with two or more bombs and more plays than bombs: bomb while the
// farmer who made the play is close enough to going out.
bool landlordManyBombs(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const int bl = bombs(e, kLandlord);
    if (ai.landlordOutlook[1] == 0x80 && !landlordBombsToppable(e)) return landlordBombs(e);
    // A random bit loosens the distance limits below by one play, so equal positions can be
    // answered differently.
    const int r = ai.randomRegister[0] & 1;
    const bool againstBefore = ai.lastMoverSeat == 2;
    const int f = againstBefore ? kBeforeFarmer : kAfterFarmer;
    const int hf = hands(e, f), bf = bombs(e, f);
    const int near = againstBefore ? 2 : 1;
    // With one farmer bomb and r at 0, the before-farmer is close at up to 3 plays and the
    // after-farmer at up to 2. As a lambda, the feed search runs only if the after-farmer fails
    // the count test.
    auto close = [&] { return hf <= bf + r + near || (!againstBefore && feedBeforeFarmerFinds(e)); };
    const uint8_t* duel = ai.landlordDuelTable;
    if (ai.landlordOutlook[2] && close()) return landlordBombs(e);
    // The bombs must cover the gap between the first two totals: with 2 bombs, 5 against 3 passes
    // if duel[2] is at most 1.
    if (duel[0] - duel[1] <= bl && duel[2] <= bl - 1 && close()) return landlordBombs(e);
    const uint8_t* farmerOutlook = againstBefore ? ai.beforeFarmerOutlook : ai.afterFarmerOutlook;
    if (bl == 2 && farmerOutlook[2] && bf > 0) return false;
    if (hf > bf + r + 1) return false;
    if (!againstBefore) return landlordBombs(e);
    // Against the before-farmer the bomb is held back when a feed play is found, unless that
    // farmer is down to one card.
    if (!feedBeforeFarmer(e) || ai.beforeLandlordCardCount == 1) return landlordBombs(e);
    clearPlayBuffer(e);
    return false;
}

// Before-farmer with one play left, the landlord holding bombs.
bool beforeFarmerLastPlayAgainstBombs(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const int bl = bombs(e, kLandlord), bb = bombs(e, kBeforeFarmer);
    // The landlord has a single bomb to reply with, and the farmers' side still has a second bomb
    // or an armed partner behind this one.
    if (hands(e, kLandlord) >= 2 && bl == 1 && ((bb == 1 && armedRole(e, kAfterFarmer)) || bb >= 2))
        return beforeFarmerBombs(e);
    if (ai.landlordOutlook[2] || ai.landlordHoldsTopSingle) return false;
    return beforeFarmerBombs(e);
}

// Before-farmer, landlord without bombs and with one play left: compare the
// partner's plan with its own to see who should go out.
bool beforeFarmerAgainstLastLandlordPlay(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    if (ai.beforeFarmerOutlook[2]) return beforeFarmerBombs(e);
    if (ai.afterFarmerOutlook[1] && feedAfterFarmerOrLow(e)) return beforeFarmerBombs(e);
    clearPlayBuffer(e);
    // A zero landlordTopSingle settles it here: no bomb if the landlord holds the top single, a
    // bomb if not. Nonzero values go on to the checks below.
    if (ai.landlordHoldsTopSingle) {
        if (ai.landlordTopSingle == 0) return false;
    } else if (ai.landlordTopSingle == 0) {
        return beforeFarmerBombs(e);
    }
    if (ai.afterFarmerOutlook[1] == 0 && ai.landlordHoldsTopSingle) return false;
    const HandRecord& r2 = *e.beforeLandlordRec[2];
    const HandRecord& a = planOf(e, kAfterFarmer);
    // Strictly higher: own first pair 6 against the partner's 9 leads to a bomb, while 6 against 6
    // falls through to the triples.
    if (r2.pairCount() && a.first(hr::kPairs) > r2.first(hr::kPairs)) return beforeFarmerBombs(e);
    if (r2.tripleCount() == 0) return false;
    if (a.first(hr::kTriples) <= r2.first(hr::kTriples)) return false;
    return beforeFarmerBombs(e);
}

}  // namespace

// Key 3 is the lowest rank. A plan with triples can pass only through its first triple, so a
// single 3 beside a triple of 8 gives false.
bool planEndsOnThree(const HandRecord& plan, uint8_t roleTopSingle) {
    if (plan.tripleCount() == 0 && (plan.first(hr::kSingles) == 3 || plan.first(hr::kPairs) == 3)) return true;
    return roleTopSingle == 0 && plan.tripleCount() && plan.first(hr::kTriples) == 3;
}

bool landlordBombDecision(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const int bl = bombs(e, kLandlord), hl = hands(e, kLandlord);
    if (bl == 0) return false;
    const bool aFarmerOut = hands(e, kAfterFarmer) == 0 || hands(e, kBeforeFarmer) == 0;
    // With more bombs than plays one can be spared; it is held back only if a farmer has no plays
    // left while the landlord needs two or more.
    if (hl < bl) return (hl >= 2 && aFarmerOut) ? false : landlordBombs(e);
    if (hl == 1) {
        if (bl > 1) return landlordBombs(e);
        if (landlordBombsToppable(e) && ai.landlordHoldsTopSingle == 0) {
            const HandRecord& l = planOf(e, kLandlord);
            // A tie counts for the landlord: a last single of 13 stands against a farmerTopSingle
            // of 13, but not against 14.
            const bool lastSingleStands = l.singleCount() == 1 && l.tripleCount() == 0 && ai.farmerTopSingle &&
                                          duelExchangesOf(ai.beforeLandlordDuelTable, kDuelSingles) &&
                                          l.first(hr::kSingles) >= ai.farmerTopSingle;
            return lastSingleStands && landlordBombs(e);
        }
        return landlordBombs(e);
    }
    if (aFarmerOut) return false;
    if (bl == 1) return ai.lastMoverSeat == 2 ? landlordOneBombAgainstBefore(e) : landlordOneBombAgainstAfter(e);
    // Two bombs with three plays need the closer look; two bombs with two plays go straight to the
    // bomb.
    if (hl > bl) return landlordManyBombs(e);
    return landlordBombs(e);
}

bool beforeFarmerBombDecision(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const int bb = bombs(e, kBeforeFarmer), hb = hands(e, kBeforeFarmer);
    const int bl = bombs(e, kLandlord), hl = hands(e, kLandlord);
    if (bb == 0) return false;
    if (secondRevision(e)) {
        // The landlord can top the before-farmer's bombs: keep them while it
        // still needs more than one play.
        const HandRecord& b = planOf(e, kBeforeFarmer);
        // A landlord rocket tops whatever the before-farmer has. Otherwise its own quint or rocket
        // keeps it from being topped, and equal bomb keys count as topped.
        const bool topped = planOf(e, kLandlord).rocketCount() ||
                            (b.quintCount() == 0 && b.rocketCount() == 0 &&
                             b.last(hr::kBombs) <= e.landlordRec[3]->first(hr::kBombs));
        if (topped && hl < 2) {
            noteVariant(e, 3);
            return false;
        }
    }
    if (hb == 0) return beforeFarmerBombs(e);
    if (hb == 1) {
        // This comes before the last-mover check, so a bomb that cannot be topped is chosen
        // whoever moved last.
        if (ai.landlordOutlook[1] == 0 || !farmerBombsToppable(e, kBeforeFarmer)) return beforeFarmerBombs(e);
        if (ai.lastMoverSeat == 2) return false;
        if (bl > 0) return beforeFarmerLastPlayAgainstBombs(e);
        return beforeFarmerBombs(e);
    }
    if (ai.lastMoverSeat == 2) {
        if (secondRevision(e) && ai.beforeFarmerOutlook[1] == 0x80 && bl == 0) {
            noteVariant(e, 3);
            return beforeFarmerBombs(e);
        }
        return false;
    }
    // Past this line the before-farmer has one or two bombs and more plays than bombs.
    if (hb <= bb || bb >= 3) return beforeFarmerBombs(e);
    if (bb == 2) {
        if (ai.landlordHoldsTopSingle == 0) return hl < bl + 3 && beforeFarmerBombs(e);
        if (ai.beforeFarmerOutlook[2]) return beforeFarmerBombs(e);
        if ((ai.afterFarmerOutlook[1] == 0x80 || ai.afterFarmerOutlook[0]) && feedAfterFarmer(e))
            return beforeFarmerBombs(e);
    }
    if (ai.landlordOutlook[1] == 0 && ai.afterFarmerOutlook[1] == 0) return false;
    if (bl > 0) {
        if (!(bl == 1 && ai.beforeFarmerOutlook[2] && ai.landlordOutlook[2] == 0)) return false;
        const uint8_t* own = ai.beforeLandlordDuelTable;
        const bool ownLeadsSafe = own[2] < 0x80 && own[0] < 2;
        if (duelTotalExchanges(ai.landlordDuelTable) == 2 && !ownLeadsSafe) {
            if (ai.afterFarmerOutlook[1] < 0x80 || !feedAfterFarmer(e)) return false;
            if (e.playBuffer[1] == 0) {
                // The rejected candidate must not stay behind in the buffer when no bomb is
                // played.
                clearPlayBuffer(e);
                return false;
            }
        }
        return beforeFarmerBombs(e);
    }
    if (hl > 1) {
        if (ai.beforeFarmerOutlook[2]) return beforeFarmerBombs(e);
        if (ai.afterFarmerOutlook[1] == 0) return false;
        if (feedAfterFarmerOrLow(e)) return beforeFarmerBombs(e);
        return ai.landlordHoldsTopSingle == 0 && beforeFarmerBombs(e);
    }
    return beforeFarmerAgainstLastLandlordPlay(e);
}

}  // namespace gameai
