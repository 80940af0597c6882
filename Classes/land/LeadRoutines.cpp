// The nine lead routines and their picker lists (see LeadRoutines.h).
#include "LeadRoutines.h"

#include "LeadPickers.h"
#include "PlayBufferWriter.h"
#include "RoleContext.h"

#include <initializer_list>

namespace gameai {

namespace {

using Picker = bool (*)(RuleEngineState& e, int pass);

// Careful pass, then forced pass; the first picker that writes ends the run.
bool runPasses(RuleEngineState& e, std::initializer_list<Picker> pickers) {
    // The pass is the outer loop, so with pickers A and B the calls run A(0), B(0), A(1), B(1). A
    // late picker that writes in the careful pass therefore beats an earlier one that would write
    // only when forced. Within a pass, list order is priority, so reordering a list changes the
    // play.
    for (int pass = 0; pass <= 1; ++pass)
        for (Picker p : pickers)
            if (p(e, pass)) return true;
    // False means both passes went by with no picker writing; the callers then fall back to a bomb
    // lead.
    return false;
}

// --- per-role adapters of the shared pickers ---------------------------------

template <int R> bool straightOpen(RuleEngineState& e, int p) { return leadStraightOpen(e, R, p); }
// The role is a template argument so that each adapter becomes a plain function with the Picker
// signature. That lets runPasses take them in one list without captures or per-role state.
template <int R> bool straightNear(RuleEngineState& e, int p) { return leadStraightNear(e, R, p); }
template <int R> bool straightInControl(RuleEngineState& e, int p) { return leadStraightInControl(e, R, p); }
template <int R> bool tripleLine5(RuleEngineState& e, int p) { return leadTripleLine5(e, R, p); }
template <int R> bool tripleLine4(RuleEngineState& e, int p) { return leadTripleLine4(e, R, p); }
template <int R> bool tripleLine3(RuleEngineState& e, int p) { return leadTripleLine3(e, R, p); }
template <int R> bool tripleLine2IfLow(RuleEngineState& e, int p) { return leadTripleLine2IfLow(e, R, p); }
template <int R> bool tripleLine2IfSafeOrDouble(RuleEngineState& e, int p) {
    return leadTripleLine2IfSafeOrDouble(e, R, p);
}
// Mode is handed on unchanged. The open lists use 0, the near lists 64 and the in-control lists
// 128, the same values as the outlook codes 0, 0x40 and 0x80 that choose the routine. This group
// of pickers takes the plan record of the role instead of the role number.
template <int R, int Mode> bool longPairLine(RuleEngineState& e, int p) {
    return leadLongPairLine(e, planOf(e, R), p, Mode);
}
template <int R, int Mode> bool pairLine6(RuleEngineState& e, int p) { return leadPairLine6(e, planOf(e, R), p, Mode); }
template <int R> bool pairLine5Open(RuleEngineState& e, int p) { return leadPairLine5Open(e, planOf(e, R), p); }
template <int R> bool pairLine4Open(RuleEngineState& e, int p) { return leadPairLine4Open(e, planOf(e, R), p); }
template <int R> bool pairLine3Open(RuleEngineState& e, int p) { return leadPairLine3Open(e, R, p); }
// N is the number of pairs in the line. The lists name 5, 4 and 3 in that order, so a longer line
// is tried before a shorter one.
template <int R, int N> bool pairLineNear(RuleEngineState& e, int p) { return leadPairLineNear(e, R, p, N); }
template <int R, int N> bool pairLineInControl(RuleEngineState& e, int p) { return leadPairLineInControl(e, R, p, N); }
template <int R> bool tripleOpen(RuleEngineState& e, int p) { return leadTripleOpen(e, R, p); }
template <int R> bool tripleNear(RuleEngineState& e, int p) { return leadTripleNear(e, R, p); }
template <int R> bool tripleInControl(RuleEngineState& e, int p) { return leadTripleInControl(e, R, p); }
template <int R> bool singleNear(RuleEngineState& e, int p) { return leadSingleNear(e, R, p); }
template <int R> bool pairNear(RuleEngineState& e, int p) { return leadPairNear(e, R, p); }
template <int R> bool singleInControl(RuleEngineState& e, int p) { return leadSingleInControl(e, R, p); }
template <int R> bool pairInControl(RuleEngineState& e, int p) { return leadPairInControl(e, R, p); }

// Gated triple lines of the near routines.
template <int R> bool tripleLine3Near(RuleEngineState& e, int p) {
    const RoleContext role = roleContext(e, R);
    // The gate holds in the careful pass alone. With 1 exchange in the duel table, pass 0 declines
    // and later pickers get their turn; pass 1 skips the test and goes straight to the shared
    // picker.
    if (p == 0 && duelExchangesOf(role.duel, kDuelTripleLine3) != 0) return false;
    return leadTripleLine3(e, R, p);
}
template <int R> bool tripleLine2Near(RuleEngineState& e, int p) {
    const RoleContext role = roleContext(e, R);
    // Looser than the 3-triple gate: exchanges block the careful pass only while the top play
    // count is zero. Exchanges 1 with top plays 0 declines, exchanges 1 with top plays 1 goes on.
    if (p == 0 && duelExchangesOf(role.duel, kDuelTripleLine2) != 0 && duelTopPlaysOf(role.duel, kDuelTripleLine2) == 0)
        return false;
    return leadTripleLine2(e, R, p);
}
bool landlordTripleLine2Open(RuleEngineState& e, int p) {
    const HandRecord& r = *e.landlordRec[1];
    // With two or more triples, the careful pass holds the line back if it ranks above the first
    // triple. A line at 9 with a first triple at 5 waits, so later pickers such as tripleOpen can
    // lead first; equal ranks do not hold it back.
    if (p == 0 && r.tripleCount() >= 2 && r.first(hr::kTripleLine2) > r.first(hr::kTriples)) return false;
    return leadTripleLine2(e, kLandlord, p);
}
bool landlordTripleLine2InControl(RuleEngineState& e, int p) {
    const HandRecord& r = *e.landlordRec[1];
    // Exchanges in the duel table block the careful pass unless the record holds exactly two
    // 2-triple lines. With one line or three, the lead waits for the forced pass.
    if (p == 0 && duelExchangesOf(e.ai().landlordDuelTable, kDuelTripleLine2) != 0 && r.count(hr::kTripleLine2) != 2)
        return false;
    return leadTripleLine2(e, kLandlord, p);
}
// With one play left the second revision leads a 2-triple line whatever the
// gate of the careful pass says.
template <int R, bool (*Gated)(RuleEngineState&, int)> bool tripleLine2OnePlay(RuleEngineState& e, int p) {
    // The gated picker runs first, so the extra branch counts only where the gate or the picker
    // behind it has declined. This holds in both passes.
    if (Gated(e, p)) return true;
    // The extra lead needs the second revision, exactly one play left and a 2-triple line in the
    // plan. Failing one of these, the adapter answers just as the gated picker did.
    if (e.revision != Revision::Second || handsOfRole(e, R) != 1 || !planOf(e, R).count(hr::kTripleLine2)) return false;
    if (!leadTripleLine2(e, R, p)) return false;
    // Bit 7 is set only after the picker has written, so a failed attempt leaves no mark.
    // afterFarmerLeadOpen sets the same bit for its own second-revision branch, so the bit alone
    // does not tell which of the two ran.
    e.variantsTaken |= 1u << 7;
    return true;
}
bool landlordSmall(RuleEngineState& e, int p) { return landlordLeadSmall(e, p); }
bool afterFarmerSmall(RuleEngineState& e, int p) { return afterFarmerLeadSmall(e, p); }
bool beforeFarmerSmall(RuleEngineState& e, int p) { return beforeFarmerLeadSmall(e, p); }

// The passes shared by the three near-control routines.
template <int R> bool nearControlPasses(RuleEngineState& e) {
    const RoleContext role = roleContext(e, R);
    // The two lists differ only in where singleNear stands. With the flag set, singles come before
    // triples and pairs; otherwise they come last. Any other change to the order belongs in both
    // lists.
    if (*role.twosFlag)
        return runPasses(e, {straightNear<R>, tripleLine5<R>, tripleLine4<R>, tripleLine3Near<R>, tripleLine2Near<R>,
                             longPairLine<R, 64>, pairLine6<R, 64>, pairLineNear<R, 5>, pairLineNear<R, 4>,
                             pairLineNear<R, 3>, singleNear<R>, tripleNear<R>, pairNear<R>});
    return runPasses(e, {straightNear<R>, tripleLine5<R>, tripleLine4<R>, tripleLine3Near<R>, tripleLine2Near<R>,
                         longPairLine<R, 64>, pairLine6<R, 64>, pairLineNear<R, 5>, pairLineNear<R, 4>,
                         pairLineNear<R, 3>, tripleNear<R>, pairNear<R>, singleNear<R>});
}

// The passes shared by the farmers' in-control routines.
template <int R> bool farmerInControlPasses(RuleEngineState& e) {
    // Lines come first, then triples, pairs and singles. The 3-triple line uses the shared picker
    // directly here, without the exchange gate that the near-control list puts before it.
    return runPasses(e, {straightInControl<R>, tripleLine5<R>, tripleLine4<R>, tripleLine3<R>,
                         tripleLine2OnePlay<R, tripleLine2IfSafeOrDouble<R>>, longPairLine<R, 128>, pairLine6<R, 128>,
                         pairLineInControl<R, 5>, pairLineInControl<R, 4>, pairLineInControl<R, 3>,
                         tripleInControl<R>, pairInControl<R>, singleInControl<R>});
}

// The last resort at the end of the farmer routines. The landlord has a bomb lead of its own,
// while a farmer's bomb comes from its plan record. Callers drop the result because no further
// choice follows.
bool leadRoleBomb(RuleEngineState& e, int role) {
    return role == kLandlord ? landlordLeadBomb(e) : leadBombOf(e, planOf(e, role));
}

// A rocket alone as the only bomb, and no triple line to follow it.
bool onlyRocket(const HandRecord& r) {
    // bombCount leaves the rocket out, which is why both counts are tested. Only triple lines of
    // length 2 and 3 are looked for.
    return r.rocketCount() && r.bombCount() == 0 && !r.count(hr::kTripleLine2) && !r.count(hr::kTripleLine3);
}

const HandRecord& plan(RuleEngineState& e, int role) { return planOf(e, role); }
// Positions count from 1, here and in pair, so the last single is at singleCount().
uint8_t single(const HandRecord& r, int k) { return r.at(hr::kSingles, k); }
uint8_t pair(const HandRecord& r, int k) { return r.at(hr::kPairs, k); }

// Partner rescue of the after-farmer: feed the before-farmer's last play, or
// bomb first to win the lead for it.
bool afterFarmerRescuePartner(RuleEngineState& e, bool bombOnlyForOneCard) {
    const AIObject& ai = e.ai();
    // This first feed is only a probe: if the partner cannot be fed, a bomb to win the lead for it
    // would be wasted. The probe has written a play, so the buffer must be cleared before the real
    // choice is made.
    if (!feedBeforeFarmer(e)) return false;
    clearPlayBuffer(e);
    // With a non-zero landlord outlook and farmer bombs that can be topped, the bomb is held back
    // and the partner is fed at once.
    if (ai.landlordOutlook[1] && farmerBombsToppable(e, kAfterFarmer) && feedBeforeFarmer(e)) return true;
    // The near-control routine passes true, the other two pass false. With a partner on 2 cards,
    // true gives no bomb and goes straight to the feed, while false still lets the bomb go first.
    const bool mayBomb = !bombOnlyForOneCard || ai.beforeLandlordCardCount == 1;
    if (mayBomb && bombsOf(plan(e, kAfterFarmer)) && leadBombOf(e, plan(e, kAfterFarmer))) return true;
    // Reached when no bomb may be led, none is held or the bomb lead wrote nothing.
    return feedBeforeFarmer(e);
}

// Leads of a two-play hand in control with safe singles, when the landlord
// holds the rocket and its singles can be beaten.
bool twoPlaysWithSafeSingles(RuleEngineState& e, int role) {
    const AIObject& ai = e.ai();
    const HandRecord& r = plan(e, role);
    const HandRecord& l = plan(e, kLandlord);
    // Both conditions must hold: the landlord's plan has a rocket and its duel table shows
    // exchanges in singles. Otherwise the caller goes on to its normal passes.
    if (!(l.rocketCount() && duelExchangesOf(ai.landlordDuelTable, kDuelSingles))) return false;
    const RoleContext ctx = roleContext(e, role);
    // From here the first shape that matches returns its own result. If its lead fails, the shapes
    // below are not tried and the caller's pass list takes over.
    if (duelExchangesOf(ctx.duel, kDuelPairs) && !r.tripleCount()) return leadKeys(e, pair(r, 1), 2);
    if (r.tripleCount() == 1 && r.pairCount()) return leadSmallestTriple(e, role);
    if (r.straightCount()) return leadLine(e, r.straightTop(1), r.straightLength(1), 1);
    // Pair lines are tried from 3 to 5 pairs, shortest first, unlike in the pass lists. The last
    // argument of leadLine is the width: 2 for pairs, 1 for the straight above.
    if (r.count(hr::kPairLine3)) return leadLine(e, r.first(hr::kPairLine3), 3, 2);
    if (r.count(hr::kPairLine4)) return leadLine(e, r.first(hr::kPairLine4), 4, 2);
    if (r.count(hr::kPairLine5)) return leadLine(e, r.first(hr::kPairLine5), 5, 2);
    return false;
}

// hands 1 of a farmer in control with bombs: play out or bomb now.
// Answers true when the routine ends.
bool farmerLastPlayWithBombs(RuleEngineState& e, int role) {
    const AIObject& ai = e.ai();
    const HandRecord& r = plan(e, role);
    if (!bombsOf(r)) return false;
    // The "|| true" ends the routine whatever leadBombOf answers, so a hand holding just the
    // rocket never reaches the passes.
    if (onlyRocket(r)) return leadBombOf(e, r) || true;
    // The combination lead is tried only if the duel table counts exchanges. If it writes nothing,
    // control falls through to the next test.
    if (duelTotalExchanges(roleContext(e, role).duel) && farmerLastComboBomb(e, role)) return true;
    // A landlord down to a last single or last pair is met with a bomb at once, and here too the
    // routine ends whatever the bomb lead answers.
    if (ai.landlordTopSingle || ai.landlordLastPair) return leadBombOf(e, r) || true;
    return false;
}

}  // namespace

// --- the landlord --------------------------------------------------------------

void landlordLead(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    // Settled before bombs are counted: an outlook of 0x80 in the middle slot means control, even
    // if the slot picked below would say otherwise.
    if (ai.landlordOutlook[1] == 0x80) return landlordLeadInControl(e);
    const int farmerBombs = bombsOf(plan(e, kAfterFarmer)) + bombsOf(plan(e, kBeforeFarmer));
    uint8_t selector = ai.landlordOutlook[1];
    if (farmerBombs > 0)
        selector = farmerBombs != plan(e, kLandlord).bombRocketCount() ? ai.landlordOutlook[0] : ai.landlordOutlook[2];
    if (selector == 0) return landlordLeadOpen(e);
    if (selector == 0x40) return landlordLeadNearControl(e);
    // Any value other than 0 and 0x40 lands here, not just 0x80.
    landlordLeadInControl(e);
}

void landlordLeadOpen(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& l = plan(e, kLandlord);
    const int hands = handsOfRole(e, kLandlord);
    // With two plays left, the straight or the triple goes before the general order. A lead that
    // writes nothing falls through to the steps below.
    if (hands == 2) {
        if (l.straightCount() && leadLine(e, l.straightTop(1), l.straightLength(1), 1)) return;
        if (l.tripleCount() && leadSmallestTriple(e, kLandlord)) return;
    }
    // Two singles under a farmer's last card go out as the kickers of a four;
    // the rocket takes no kickers.
    if (ai.farmerTopSingle && l.bombCount() && l.singleCount() && kickerSlots(l) == 0) {
        // Counts the singles that rank below the farmer's last card. With that card at 12 and
        // singles 5, 9 and 14, the count is 2 and the four goes out with two kickers; with 5, 13
        // and 14 it is 1 and the four stays.
        int below = 0;
        for (int i = 1; i <= l.singleCount(); ++i)
            if (single(l, i) < ai.farmerTopSingle) ++below;
        if (below >= 2 && landlordBombWithTwo(e)) return;
    }
    // The next two cases need exactly one four and no rocket, and no triple or 2-triple line in
    // the hand.
    if (l.bombCount() == 1 && !l.rocketCount()) {
        const bool noTriples = !l.tripleCount() && !l.count(hr::kTripleLine2);
        if (hands == 2 && noTriples && l.singleCount() == 2 && single(l, 2) < ai.farmerTopSingle &&
            landlordBombWithTwo(e))
            return;
        // With three plays left, the exchange total must be exactly 3. The small joker test reads
        // landlord record 0, not the plan used for the other counts.
        if (hands == 3 && !ai.landlordHoldsTopSingle && duelTotalExchanges(ai.landlordDuelTable) == 3 &&
            e.landlordRec[0]->first(hr::kSingles) != kEngineSmallJoker && noTriples && landlordBombWithTwo(e))
            return;
    }
    // Straights and triple lines come before pair lines, then loose triples, with the small lead
    // last. The bomb below is reached only when both passes over this list fail.
    if (runPasses(e, {straightOpen<kLandlord>, tripleLine5<kLandlord>, tripleLine4<kLandlord>, tripleLine3<kLandlord>,
                      landlordTripleLine2Open, longPairLine<kLandlord, 0>, pairLine6<kLandlord, 0>,
                      pairLine5Open<kLandlord>, pairLine4Open<kLandlord>, pairLine3Open<kLandlord>,
                      tripleOpen<kLandlord>, landlordSmall}))
        return;
    landlordLeadBomb(e);
}

void landlordLeadNearControl(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& l = plan(e, kLandlord);
    if (l.bombCount() == 1 && !l.rocketCount() && handsOfRole(e, kLandlord) == 2 && landlordBombsToppable(e) &&
        !ai.landlordHoldsTopSingle && duelTotalExchanges(ai.landlordDuelTable) == 2 && !l.tripleCount() &&
        !l.count(hr::kTripleLine2)) {
        // The limits differ by one: a second single of 14 passes because 14 < 15, but a second
        // pair of 14 does not pass 14 < 14. Only the second entry is compared.
        const bool twoSingles = l.singleCount() == 2 && single(l, 2) < 15;
        const bool twoPairs = l.pairCount() == 2 && pair(l, 2) < 14;
        if ((twoSingles || twoPairs) && landlordBombWithTwo(e)) return;
    }
    if (nearControlPasses<kLandlord>(e)) return;
    landlordLeadBomb(e);
}

void landlordLeadInControl(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& l = plan(e, kLandlord);
    // With one play left and bombs in hand, a lone rocket is led and ends the routine. Otherwise
    // the combination lead is tried when exchanges remain, and the passes follow if it writes
    // nothing.
    if (handsOfRole(e, kLandlord) == 1 && bombsOf(l)) {
        if (bombsOf(l) == 1 && onlyRocket(l)) {
            landlordLeadBomb(e);
            return;
        }
        if (duelTotalExchanges(ai.landlordDuelTable) && landlordLastComboLead(e)) return;
    }
    // The same order as farmerInControlPasses, kept apart because the landlord's 2-triple line has
    // a different gate. A change of order in one list is not picked up by the other.
    if (runPasses(e, {straightInControl<kLandlord>, tripleLine5<kLandlord>, tripleLine4<kLandlord>,
                      tripleLine3<kLandlord>, tripleLine2OnePlay<kLandlord, landlordTripleLine2InControl>,
                      longPairLine<kLandlord, 128>,
                      pairLine6<kLandlord, 128>, pairLineInControl<kLandlord, 5>, pairLineInControl<kLandlord, 4>,
                      pairLineInControl<kLandlord, 3>, tripleInControl<kLandlord>, pairInControl<kLandlord>,
                      singleInControl<kLandlord>}))
        return;
    landlordLeadBomb(e);
}

// --- the after-farmer ----------------------------------------------------------

void afterFarmerLeadOpen(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& a = plan(e, kAfterFarmer);
    // Helping the partner comes before the after-farmer's own plan. Here the partner has one play
    // of one card, and the false argument lets a bomb go first.
    if (handsOfRole(e, kBeforeFarmer) == 1 && ai.beforeLandlordCardCount == 1 && afterFarmerRescuePartner(e, false))
        return;
    if (e.revision == Revision::Second && handsOfRole(e, kBeforeFarmer) == 1 && ai.beforeLandlordCardCount > 1) {
        // The second revision feeds a partner at its last play whatever its card count.
        if (feedBeforeFarmer(e)) {
            e.variantsTaken |= 1u << 7;
            return;
        }
        // The failed feed is wiped so that the choices below start from an empty buffer.
        clearPlayBuffer(e);
    }
    if (ai.beforeFarmerOutlook[1] == 0x80 && afterFarmerFeedControlledPartner(e)) return;
    // The four is spent with two kickers when the landlord's last single is not covered by the
    // before-farmer and there is no triple in hand.
    if (ai.landlordTopSingle && !ai.beforeLandlordTopSingle && a.bombCount() && !a.tripleCount() &&
        farmerBombWithTwo(e, kAfterFarmer))
        return;
    if (afterFarmerYieldToPartner(e)) return;
    // Triple lines stand ahead of pair lines here; the before-farmer's open list has them the
    // other way round.
    if (runPasses(e, {straightOpen<kAfterFarmer>, tripleLine5<kAfterFarmer>, tripleLine4<kAfterFarmer>,
                      tripleLine3<kAfterFarmer>, tripleLine2IfLow<kAfterFarmer>, longPairLine<kAfterFarmer, 0>,
                      pairLine6<kAfterFarmer, 0>, pairLine5Open<kAfterFarmer>, pairLine4Open<kAfterFarmer>,
                      pairLine3Open<kAfterFarmer>, tripleOpen<kAfterFarmer>, afterFarmerSmall}))
        return;
    leadRoleBomb(e, kAfterFarmer);
}

void afterFarmerLeadNearControl(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& a = plan(e, kAfterFarmer);
    // The true argument limits the bomb to a partner with one card left. With more cards the
    // partner is fed without it.
    if (handsOfRole(e, kBeforeFarmer) == 1 && afterFarmerRescuePartner(e, true)) return;
    // The four with two singles goes out early only when the duel table totals exactly 2 and the
    // landlord outlook is not 0. A second single of 15 or more keeps the four for later.
    if (a.bombCount() && !a.rocketCount() && handsOfRole(e, kAfterFarmer) == 2 &&
        farmerBombsToppable(e, kAfterFarmer) && !ai.afterLandlordTopSingle &&
        duelTotalExchanges(ai.afterLandlordDuelTable) == 2 && !a.tripleCount() && !a.count(hr::kTripleLine2) &&
        a.singleCount() == 2 && single(a, 2) < 15 && ai.landlordOutlook[1] && farmerBombWithTwo(e, kAfterFarmer))
        return;
    if (nearControlPasses<kAfterFarmer>(e)) return;
    leadRoleBomb(e, kAfterFarmer);
}

void afterFarmerLeadInControl(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& a = plan(e, kAfterFarmer);
    const int hands = handsOfRole(e, kAfterFarmer);
    // No plays are left outside the bombs, so the pass list is skipped.
    if (hands == 0) {
        leadRoleBomb(e, kAfterFarmer);
        return;
    }
    if (hands == 1) {
        if (farmerLastPlayWithBombs(e, kAfterFarmer)) return;
    } else {
        // A partner with one play of 1 or 2 cards may get a bomb first to win the lead.
        if (handsOfRole(e, kBeforeFarmer) == 1 && ai.beforeLandlordCardCount < 3 && afterFarmerRescuePartner(e, false))
            return;
        // Without a four in hand, the partner's last play is fed whatever its card count. This is
        // also the second chance after a rescue that failed above.
        if (!a.bombCount() && handsOfRole(e, kBeforeFarmer) == 1 && feedBeforeFarmer(e)) return;
    }
    if (hands == 2 && ai.afterFarmerSafeSingles[0]) {
        const HandRecord& l3 = *e.landlordRec[3];
        // When this card count is 2, the shared two-play leads are left out, even if the test
        // inside fails. Control then goes on to the passes.
        if (ai.afterLandlordCardCount == 2) {
            if (!bombsOf(l3) && single(a, 2) &&
                (ai.afterLandlordTopSingle == ai.beforeLandlordTopSingle ||
                 ai.afterLandlordTopSingle == ai.landlordHoldsTopSingle) &&
                leadKeys(e, single(a, 2)))
                return;
        } else if (twoPlaysWithSafeSingles(e, kAfterFarmer)) {
            return;
        }
    }
    if (farmerInControlPasses<kAfterFarmer>(e)) return;
    leadRoleBomb(e, kAfterFarmer);
}

// --- the before-farmer ---------------------------------------------------------

void beforeFarmerLeadOpen(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& b = plan(e, kBeforeFarmer);
    // With two plays left, the partner's last play comes first, then a triple, then the small
    // hands below.
    if (handsOfRole(e, kBeforeFarmer) == 2) {
        if (handsOfRole(e, kAfterFarmer) == 1 && feedAfterFarmer(e)) return;
        if (b.tripleCount() && leadSmallestTriple(e, kBeforeFarmer)) return;
        if (b.singleCount() == 1 && b.pairCount() == 1) {
            // With single 3 and pair 9, the 3 is led if the landlord is not on a last single. With
            // single 5 and pair 7, the pair is led if it is not on a last pair. Single 5 with pair
            // 9 matches neither and goes on.
            if (!ai.landlordTopSingle && single(b, 1) == 3 && leadKeys(e, 3)) return;
            if (!ai.landlordLastPair && pair(b, 1) <= 7 && leadKeys(e, pair(b, 1), 2)) return;
        }
        if (b.singleCount() == 2 && ai.beforeLandlordCardCount == 2 &&
            leadKeys(e, ai.landlordTopSingle ? single(b, 2) : single(b, 1)))
            return;
    }
    // Either a landlord bomb or an exchange total of 3 or more is enough to try handing the lead
    // over, provided the partner's outlook is not 0.
    if ((bombsOf(plan(e, kLandlord)) || duelTotalExchanges(ai.beforeLandlordDuelTable) >= 3) &&
        ai.afterFarmerOutlook[1] && feedAfterFarmer(e))
        return;
    // The order matters: the four with two kickers is tried first, and the partner is fed only if
    // that wrote nothing.
    if (ai.landlordTopSingle && (farmerBombWithTwo(e, kBeforeFarmer) || feedAfterFarmer(e))) return;
    // Pair lines and loose triples go before triple lines, which leaves the triple lines near the
    // end, just ahead of the small lead.
    if (runPasses(e, {straightOpen<kBeforeFarmer>, longPairLine<kBeforeFarmer, 0>, pairLine6<kBeforeFarmer, 0>,
                      pairLine5Open<kBeforeFarmer>, pairLine4Open<kBeforeFarmer>, pairLine3Open<kBeforeFarmer>,
                      tripleOpen<kBeforeFarmer>, tripleLine5<kBeforeFarmer>, tripleLine4<kBeforeFarmer>,
                      tripleLine3<kBeforeFarmer>, tripleLine2IfLow<kBeforeFarmer>, beforeFarmerSmall}))
        return;
    leadRoleBomb(e, kBeforeFarmer);
}

void beforeFarmerLeadNearControl(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& b = plan(e, kBeforeFarmer);
    if (b.bombCount() && !b.rocketCount() && handsOfRole(e, kBeforeFarmer) == 2 &&
        farmerBombsToppable(e, kBeforeFarmer)) {
        const uint8_t* d = ai.beforeLandlordDuelTable;
        if (!ai.beforeLandlordTopSingle && duelTotalExchanges(d) == 2 && !b.tripleCount() &&
            !b.count(hr::kTripleLine2) && b.singleCount() == 2 && single(b, 2) < 15 && ai.landlordOutlook[1] &&
            farmerBombWithTwo(e, kBeforeFarmer))
            return;
        // A second, wider chance for the four: any non-zero exchange total will do and the singles
        // are not examined, but the landlord must have two plays left. A total of 3 fails the test
        // above and can still pass here.
        if (handsOfRole(e, kLandlord) == 2 && duelTotalExchanges(d) && !ai.beforeLandlordTopSingle &&
            !ai.beforeLandlordTopPair && farmerBombWithTwo(e, kBeforeFarmer))
            return;
    }
    if (nearControlPasses<kBeforeFarmer>(e)) return;
    leadRoleBomb(e, kBeforeFarmer);
}

void beforeFarmerLeadInControl(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const int hands = handsOfRole(e, kBeforeFarmer);
    if (hands == 0) {
        leadRoleBomb(e, kBeforeFarmer);
        return;
    }
    // A false answer means no bomb settled the last play, so it goes through the normal passes.
    if (hands == 1 && farmerLastPlayWithBombs(e, kBeforeFarmer)) return;
    // The partner is not fed anywhere in this routine, unlike in the after-farmer's.
    if (hands == 2 && ai.beforeFarmerSafeSingles[0] && twoPlaysWithSafeSingles(e, kBeforeFarmer)) return;
    if (farmerInControlPasses<kBeforeFarmer>(e)) return;
    leadRoleBomb(e, kBeforeFarmer);
}

void chooseLeadPlay(RuleEngineState& e) {
    // Cleared before the role is looked at, so each routine starts empty and a picker's write is
    // the only content.
    clearPlayBuffer(e);
    const AIObject& ai = e.ai();
    switch (ai.myRole) {
    case kLandlord:
        landlordLead(e);
        return;
    case kAfterFarmer: {
        const uint8_t o = ai.afterFarmerOutlook[1];
        // Farmers read the middle outlook slot directly, without the bomb comparison made for the
        // landlord. 0 is open, 0x40 near control, and any other value counts as in control.
        if (o == 0) afterFarmerLeadOpen(e);
        else if (o == 0x40) afterFarmerLeadNearControl(e);
        else afterFarmerLeadInControl(e);
        return;
    }
    case kBeforeFarmer: {
        const uint8_t o = ai.beforeFarmerOutlook[1];
        if (o == 0) beforeFarmerLeadOpen(e);
        else if (o == 0x40) beforeFarmerLeadNearControl(e);
        else beforeFarmerLeadInControl(e);
        return;
    }
    // An unknown role chooses nothing and leaves the buffer as just cleared.
    default:
        return;
    }
}

}  // namespace gameai
