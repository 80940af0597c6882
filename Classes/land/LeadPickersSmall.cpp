// Lead pickers for singles and pairs: the near-control and in-control forms
// and the small leads of the open routines (see LeadPickers.h).
#include "LeadPickers.h"

#include "KickerChoices.h"
#include "PlayBufferWriter.h"
#include "RoleContext.h"
#include "RuleEngineRandom.h"

#include <initializer_list>

namespace gameai {

namespace {

// Leads singles and pairs for the three roles, choosing between the lowest card that can be shed
// and one high enough to stand against an opponent close to going out. The near and in-control
// pickers read a RoleContext, while the small leads of the open routines work on one role's
// records and fall through a sequence of helpers. Key 0 stands for an absent entry or an unset
// opponent card, and much of the code depends on it: leading key 0 answers false, and comparisons
// against an unset card pass. A true answer ends the search, so the order of tests is the priority
// of the leads.
uint8_t single(const HandRecord& r, int k) { return r.at(hr::kSingles, k); }
uint8_t pair(const HandRecord& r, int k) { return r.at(hr::kPairs, k); }

// The zero test comes first, so an absent entry writes nothing and answers false; callers can pass
// a second single or pair without checking that it exists.
bool leadSingle(RuleEngineState& e, uint8_t key) { return key != 0 && leadKeys(e, key); }
bool leadPair(RuleEngineState& e, uint8_t key) { return key != 0 && leadKeys(e, key, 2); }
// One card of a pair's rank.
bool leadOneOf(RuleEngineState& e, uint8_t key) { return leadSingle(e, key); }

// Careful-pass step for a role with reserved kickers: the first free entry
// of the kind, or the next when it is missing or below the opponents' key.
// Answers 1 when it led, 0 when it leads nothing, -1 when it does not apply.
int reservedKickerStep(RuleEngineState& e, const RoleContext& role, bool pairs, bool nearForm) {
    // The k lowest entries stay for triples, so entry k + 1 is the first free one. With k = 2,
    // singles 4, 6, 9, 14 and an opponent key of 10, the 9 is too low and the 14 goes. Entry k + 2
    // is taken without a second comparison.
    const HandRecord& r = *role.plan;
    const int k = pairs ? *role.pairKickers : *role.singleKickers;
    if (k == 0) return -1;
    if (nearForm && duelExchangesOf(role.duel, pairs ? kDuelPairs : kDuelSingles) != 0) return -1;
    const HandGroup g = pairs ? hr::kPairs : hr::kSingles;
    const uint8_t key = pairs ? role.opponentLastPair : role.opponentTopSingle;
    uint8_t pick = r.at(g, k + 1);
    if (pick == 0 || pick < key) pick = r.at(g, k + 2);
    if (pick == 0) return 0;
    // A pair of 2s is kept when twosFlag is 1, or for an after-farmer with two or more exchanges
    // in total. That answers 0, not -1, so the caller stops instead of trying its other rules.
    if (pairs && pick == 15) {
        const bool busy = role.role == kAfterFarmer && duelTotalExchanges(role.duel) >= 2;
        if (*role.twosFlag == 1 || busy) return 0;
    }
    return (pairs ? leadPair(e, pick) : leadSingle(e, pick)) ? 1 : 0;
}

bool before(const AIObject& ai) { return ai.landlordTopSingle != 0; }

}  // namespace

// --- near control and in control --------------------------------------------

bool leadSingleNear(RuleEngineState& e, int roleIndex, int pass) {
    // The careful pass first decides whether a single may go at all; both passes then share the
    // choice of which one. That choice compares the lowest singles with the opponent's last card
    // and may switch to a pair.
    const RoleContext role = roleContext(e, roleIndex);
    const AIObject& ai = e.ai();
    const HandRecord& r = *role.plan;
    if (r.singleCount() == 0) return false;
    const uint8_t s1 = single(r, 1), s2 = single(r, 2);
    const uint8_t ex = duelExchangesOf(role.duel, kDuelSingles), top = duelTopPlaysOf(role.duel, kDuelSingles);
    if (pass == 0) {
        if (*role.topSingle == 0) return false;
        if (role.isLandlord()) {
            const uint8_t freeSingle = single(r, *role.singleKickers + 1);
            // With two or more exchanges the first unreserved single goes at once if it reaches
            // the farmers' card, before the top-play test can refuse the lead.
            if (ex >= 2 && freeSingle && freeSingle >= ai.farmerTopSingle) return leadSingle(e, freeSingle);
            if (ex && !top) return false;
            if (!ex) {
                const int step = reservedKickerStep(e, role, false, true);
                if (step >= 0) return step == 1;
            }
            if (s1 == kEngineBigJoker) return false;
        } else {
            if (!ex) {
                const int step = reservedKickerStep(e, role, false, true);
                if (step >= 0) return step == 1;
            } else if (!top) {
                return false;
            }
        }
    }
    if (role.isLandlord()) {
        const uint8_t k = ai.farmerTopSingle;
        if (s1 < k) {
            if (s2 && s2 >= k) {
                // The second single would stop the farmers, but a 2 or higher, or the card named
                // by landlordHoldsTopSingle, is spared by leading the lowest pair if there is one.
                // With k = 12, singles 5 and 13 lead the 13; 5 and 15 lead a pair.
                if (s2 == ai.landlordHoldsTopSingle || s2 >= 15)
                    return r.pairCount() ? leadPair(e, pair(r, 1)) : leadSingle(e, s2);
                return leadSingle(e, s2);
            }
            if (r.pairCount() && pair(r, 1) >= ai.farmerLastPair) return leadPair(e, pair(r, 1));
            return leadSingle(e, s2 ? s2 : s1);
        }
        // Even when the lowest single reaches the farmers' card, one under 12 gives way to the
        // second: k = 8 with 9 and 11 leads the 11. The exception keeps the lower of exactly two
        // singles while landlordHoldsTopSingle is set.
        if (s1 < 12 && k && !(r.singleCount() == 2 && ai.landlordHoldsTopSingle))
            return leadSingle(e, s2 ? s2 : s1);
        return leadSingle(e, s1);
    }
    if (roleIndex == kAfterFarmer) {
        const uint8_t k = ai.landlordTopSingle;
        if (s1 < k) {
            if (s2 >= k && s2) return leadSingle(e, s2);
            if (r.pairCount()) return leadPair(e, pair(r, 1));
            return leadSingle(e, s2 ? s2 : s1);
        }
        return leadSingle(e, s1);
    }
    const uint8_t k = ai.landlordTopSingle;
    // The before-farmer answers the landlord's last card with its highest single, not the nearest
    // one. If even that is too low, it turns to a pair that reaches landlordLastPair, then to the
    // second single.
    const uint8_t highest = r.last(hr::kSingles);
    if (k == 0) return leadSingle(e, s1);
    if (highest >= k) return leadSingle(e, highest);
    if (r.pairCount() && pair(r, 1) >= ai.landlordLastPair) return leadPair(e, pair(r, 1));
    return leadSingle(e, s2 ? s2 : s1);
}

namespace {
// The farmers' answer when their lowest pair lies under the landlord's last pair.
bool farmerPairUnderLastPair(RuleEngineState& e, const HandRecord& r) {
    const AIObject& ai = e.ai();
    // A pair under the landlord's last pair would let it go out, so a single card is led instead.
    // Against 10, pair 6 with single 4 leads the 4; with single 12 the pair is broken and one 6
    // goes.
    if (pair(r, 1) < ai.landlordLastPair) {
        if (single(r, 1) && single(r, 1) <= ai.landlordLastPair) return leadSingle(e, single(r, 1));
        return leadOneOf(e, pair(r, 1));
    }
    return leadPair(e, pair(r, 1));
}
}  // namespace

bool leadPairNear(RuleEngineState& e, int roleIndex, int pass) {
    const RoleContext role = roleContext(e, roleIndex);
    const AIObject& ai = e.ai();
    const HandRecord& r = *role.plan;
    if (r.pairCount() == 0) return false;
    const uint8_t ex = duelExchangesOf(role.duel, kDuelPairs), top = duelTopPlaysOf(role.duel, kDuelPairs);
    const HandRecord& l = *e.landlordRec[1];
    if (pass == 0) {
        // Without exchanges the reserved-pair step may settle the lead by itself; with exchanges,
        // a top play is needed to go on.
        if (!ex) {
            const int step = reservedKickerStep(e, role, true, true);
            if (step >= 0) return step == 1;
        } else if (!top) {
            return false;
        }
        if (roleIndex == kAfterFarmer && !ex) {
            // The after-farmer has two further brakes against a landlord with bombs: landlord
            // exchanges in pairs while it has two or more in total itself, or a lowest pair of 2s
            // with more than two singles beyond the reserved ones.
            if (duelExchangesOf(ai.landlordDuelTable, kDuelPairs) && bombsOf(l) && duelTotalExchanges(role.duel) >= 2)
                return false;
            if (bombsOf(l) && pair(r, 1) == 15 && r.singleCount() > *role.singleKickers + 2) return false;
        }
        if (roleIndex == kBeforeFarmer && (ai.farmerTopSingle || duelExchangesOf(ai.landlordDuelTable, kDuelPairs))) {
            if (duelExchangesOf(role.duel, kDuelSingles) >= 2 || ai.afterLandlordTopSingle) return false;
        }
    }
    // Holds in both passes: with twosFlag at 1, a lowest pair of 2s is not led here even when
    // forced.
    if (pair(r, 1) == 15 && *role.twosFlag == 1) return false;
    if (!role.isLandlord()) return farmerPairUnderLastPair(e, r);
    const uint8_t j = ai.farmerLastPair, k = ai.farmerTopSingle;
    const uint8_t p1 = pair(r, 1), p2 = pair(r, 2);
    const bool singlesQuiet = duelExchangesOf(role.duel, kDuelSingles) == 0 || k == 0;
    if (p1 < j) {
        // Both pairs lie under the farmers' last pair, or there is no second one, where p2 is 0. A
        // single that reaches the farmers' card is better; without singles a pair is broken for
        // that purpose. The last choice is the higher pair.
        if (p2 < j) {
            if (r.singleCount()) {
                if (single(r, 1) >= k) return leadSingle(e, single(r, 1));
            } else {
                if (p1 >= k) return leadOneOf(e, p1);
                if (p2 && p2 >= k) return leadOneOf(e, p2);
            }
            return leadPair(e, p2 ? p2 : p1);
        }
        // The second pair reaches the farmers' pair. Under 12 it is still held when two or more
        // singles can go quietly, so a single picker gets its turn; from 12 up it goes at once.
        if (p2 < 12) {
            if (r.singleCount() >= 2 && singlesQuiet) return false;
            return leadPair(e, p2);
        }
        return leadPair(e, p2);
    }
    if (aFarmerHolds(ai, 2) && r.singleCount() >= 2 && singlesQuiet) return false;
    return leadPair(e, p1);
}

bool leadSingleInControl(RuleEngineState& e, int roleIndex, int pass) {
    const RoleContext role = roleContext(e, roleIndex);
    const AIObject& ai = e.ai();
    const HandRecord& r = *role.plan;
    if (r.singleCount() == 0) return false;
    const uint8_t s1 = single(r, 1), s2 = single(r, 2);
    const uint8_t highest = r.last(hr::kSingles);
    if (pass == 0) {
        if (*role.topSingle == 0) return false;
        if (*role.singleKickers) {
            if (roleIndex == kBeforeFarmer) {
                const int k = *role.singleKickers;
                // The before-farmer has its own form of the reserved step, measured against
                // landlordTopSingle. If entry k + 2 is missing, pick is 0 and the answer is false.
                uint8_t pick = single(r, k + 1);
                if (!pick || pick < ai.landlordTopSingle) pick = single(r, k + 2);
                return leadSingle(e, pick);
            }
            // Singles are reserved here and the near test is off, so the step returns 0 or 1 and
            // this branch settles the careful pass.
            const int step = reservedKickerStep(e, role, false, false);
            if (step >= 0) return step == 1;
        }
        const uint8_t ex = duelExchangesOf(role.duel, kDuelSingles);
        if (e.revision == Revision::Second && roleIndex == kBeforeFarmer && ex && ai.beforeFarmerOutlook[1] == 0x80) {
            // In control, the second revision's before-farmer keeps its lowest
            // single back and leads the next one only from three or more.
            e.variantsTaken |= 1u << 8;
            return r.singleCount() >= 3 && leadSingle(e, s2);
        }
        if (ex) {
            // One exchange that is also a top play, with no opponent on a last single, lets the
            // lowest go; the landlord also needs landlordCautionFlag at 1. Otherwise a lone single
            // is held, and of several the second is the usual choice.
            const bool oneAndTop = ex == 1 && duelTopPlaysOf(role.duel, kDuelSingles) == 1 &&
                                   role.opponentTopSingle == 0 && (!role.isLandlord() || ai.landlordCautionFlag == 1);
            if (oneAndTop) return leadSingle(e, s1);
            if (roleIndex == kAfterFarmer && ai.afterLandlordCardCount == 2 && e.landlordRec[1]->rocketCount())
                return leadSingle(e, s1);
            if (r.singleCount() < 2) return false;
            if (roleIndex == kBeforeFarmer && ai.landlordTopSingle && ai.farmerTopSingle) return leadSingle(e, highest);
            return leadSingle(e, s2);
        }
    }
    // With one hand left there is nothing to save, so the lowest single goes before any comparison
    // with opponent cards.
    if (handsOfRole(e, roleIndex) == 1) return leadSingle(e, s1);
    if (roleIndex != kBeforeFarmer) {
        const uint8_t k = role.opponentTopSingle;
        // If the lowest single is under the opponent's card, the second is tried, then the lowest
        // pair. For k = 11, singles 6 and 12 lead the 12; singles 6 and 9 lead a pair if there is
        // one, else the 9.
        if (s1 < k) {
            if (s2 && s2 >= k) return leadSingle(e, s2);
            if (r.pairCount()) return leadPair(e, pair(r, 1));
            return leadSingle(e, s2 ? s2 : s1);
        }
        if (k) return leadSingle(e, s2 ? s2 : s1);
        return leadSingle(e, s1);
    }
    if (ai.landlordTopSingle == 0) return leadSingle(e, s1);
    if (highest >= ai.landlordTopSingle) return leadSingle(e, highest);
    if (r.pairCount()) return leadPair(e, pair(r, 1));
    return leadSingle(e, s2 ? s2 : s1);
}

bool leadPairInControl(RuleEngineState& e, int roleIndex, int pass) {
    const RoleContext role = roleContext(e, roleIndex);
    const AIObject& ai = e.ai();
    const HandRecord& r = *role.plan;
    if (r.pairCount() == 0) return false;
    const uint8_t p1 = pair(r, 1), p2 = pair(r, 2);
    if (pass == 0) {
        const uint8_t ex = duelExchangesOf(role.duel, kDuelPairs);
        // With exchanges in pairs, the only unreserved pair is kept back; at least two free ones
        // are needed to go on.
        if (ex && r.pairCount() == *role.pairKickers + 1) return false;
        const int step = reservedKickerStep(e, role, true, false);
        if (step >= 0) return step == 1;
        if (ex) {
            const bool oneAndTop = ex == 1 && duelTopPlaysOf(role.duel, kDuelPairs) == 1 &&
                                   role.opponentLastPair == 0 && (!role.isLandlord() || ai.landlordCautionFlag == 1);
            if (oneAndTop) return leadPair(e, p1);
            if (r.pairCount() < 2) return false;
            return leadPair(e, p2);
        }
    }
    if (handsOfRole(e, roleIndex) == 1) return leadPair(e, p1);
    if (roleIndex == kLandlord) {
        const uint8_t j = ai.farmerLastPair;
        // The landlord's second pair would stop the farmers' last pair. From 12 up it goes; lower,
        // it gives way to the singles if there are any.
        if (p1 < j && p2 >= j) {
            if (p2 >= 12) return leadPair(e, p2);
            if (r.singleCount()) return false;
        }
        if (p1 >= j && !aFarmerHolds(ai, 2)) return leadPair(e, p1);
        const uint8_t sEx = duelExchangesOf(role.duel, kDuelSingles);
        // A low pair also waits when singles exist and are either free of exchanges or hold a top
        // play. Otherwise a lowest pair under 12 is replaced by the second: 9 and 10 lead the 10,
        // while 13 goes itself.
        if (p1 < 12 && r.singleCount() && (sEx == 0 || duelTopPlaysOf(role.duel, kDuelSingles))) return false;
        return leadPair(e, p1 < 12 && p2 ? p2 : p1);
    }
    if (roleIndex == kAfterFarmer) return farmerPairUnderLastPair(e, r);
    if (p1 >= ai.landlordLastPair) {
        // The lowest pair is also the before-farmer's own top single, so breaking or spending it
        // is weighed against two or more singles. If both of those lie under the landlord's card,
        // the pair goes anyway.
        if (p1 == ai.beforeLandlordTopSingle && r.singleCount() >= 2) {
            if (single(r, 1) < ai.landlordTopSingle && single(r, 2) < ai.landlordTopSingle) return leadPair(e, p1);
            // The partner is down to one card, so a single is led for it, but one that reaches the
            // landlord's card: against 10, singles 7 and 12 lead the 12, and 11 and 12 lead the
            // 11.
            if (ai.afterLandlordCardCount == 1 && ai.afterLandlordTopSingle)
                return leadSingle(e, single(r, 1) < ai.landlordTopSingle ? single(r, 2) : single(r, 1));
            return pass == 0 ? false : leadPair(e, p1);
        }
        return leadPair(e, p1);
    }
    if (single(r, 1) && single(r, 1) <= ai.landlordLastPair) return leadSingle(e, single(r, 1));
    return leadOneOf(e, p1);
}

// --- small leads of the landlord ---------------------------------------------

namespace {

bool landlordLeadLowest(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& r = *e.landlordRec[1];
    const uint8_t k = ai.farmerTopSingle, j = ai.farmerLastPair;
    const uint8_t s1 = single(r, 1), s2 = single(r, 2), p1 = pair(r, 1);
    // chooseKickerKind answers 1 for singles; a plan without pairs takes the same way whatever it
    // answers.
    const bool preferSingle = chooseKickerKind(e, r) == 1 || p1 == 0;
    if (preferSingle) {
        // The lowest single goes if no farmer is on a last card, or if it reaches that card and is
        // at least 14. A lower one is weighed against the second single and the pair first.
        if (s1 && s1 >= k && (k == 0 || s1 >= 14)) return leadSingle(e, s1);
        if (s2 < k) {
            if (p1) return leadPair(e, p1);
            return leadSingle(e, s2 ? s2 : s1);
        }
        if (p1 < k) {
            // The second revision keeps the single that beats the farmers'
            // last card and leads the low pair instead.
            if (e.revision == Revision::Second && p1) {
                e.variantsTaken |= 1u << 7;
                return leadPair(e, p1);
            }
            return leadSingle(e, s2);
        }
        // Both the second single and the pair reach the farmers' card here. With k = 10, second
        // single 11 and pair 12, one 12 goes. If the single is above the pair, the pair stays
        // whole when pairs have no exchanges.
        if (s2 <= p1) return leadOneOf(e, p1);
        return duelExchangesOf(ai.landlordDuelTable, kDuelPairs) == 0 ? leadPair(e, p1) : leadOneOf(e, p1);
    }
    // Pairs are preferred from here on. The pair goes if it holds against the farmers' last pair
    // and no farmer has two cards, or if the lowest single is missing or too low to lead.
    if ((p1 >= j && !aFarmerHolds(ai, 2)) || s1 == 0 || s1 < k) return leadPair(e, p1);
    if (p1 < k) return (s2 == 0 || s2 < k) ? leadPair(e, p1) : leadSingle(e, s1);
    if (s1 <= p1) return leadSingle(e, s1);
    if (duelExchangesOf(ai.landlordDuelTable, kDuelSingles) && s1 < 15) return leadSingle(e, s1);
    return leadOneOf(e, p1);
}

bool landlordLeadPairFirst(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& r = *e.landlordRec[1];
    const uint8_t p1 = pair(r, 1);
    if (!p1) return false;
    const bool pairHolder = aFarmerHolds(ai, 2);
    // While a farmer holds two cards, a pair has to be at least 12 to go; otherwise reaching
    // farmerLastPair is enough.
    if ((p1 >= ai.farmerLastPair && !pairHolder) || (pairHolder && p1 >= 12)) return leadPair(e, p1);
    if (r.singleCount()) return landlordLeadLowest(e);
    if (p1 >= ai.farmerTopSingle) {
        // Written but not reported: played only when nothing later writes over it.
        leadOneOf(e, p1);
        return false;
    }
    return leadPair(e, pair(r, 2) ? pair(r, 2) : p1);
}

bool landlordLeadSingleFirst(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& r = *e.landlordRec[1];
    const uint8_t s1 = single(r, 1), s2 = single(r, 2), p1 = pair(r, 1);
    const uint8_t k = ai.farmerTopSingle;
    if (!s1) return false;
    if (k == 0) return leadSingle(e, s1);
    // Counts the singles the farmers' last card would beat. One can be passed over by leading the
    // second single, but two cannot, so that case is handled apart.
    int below = 0;
    for (int i = 1; i <= r.singleCount(); ++i)
        if (single(r, i) < k) ++below;
    if (below >= 2) {
        if (bombsOf(r) > 0) {
            // The bomb sheds both low singles at once: four keys in the buffer mean a bare four of
            // a kind, and 4 + 2 is a valid lead. Any other count stays as landlordLeadBomb wrote
            // it. `below` being at least 2 guarantees that s2 exists.
            landlordLeadBomb(e);
            if (playKeyCount(e) == 4) {
                appendKeys(e, s1);
                appendKeys(e, s2);
            }
            return true;
        }
        return leadSingle(e, s2);
    }
    if (p1 && duelExchangesOf(ai.landlordDuelTable, kDuelPairs) == 0 && p1 < s1) return leadPair(e, p1);
    if (p1 && ai.afterLandlordCardCount == 1 && p1 != ai.landlordHoldsTopSingle) return leadPair(e, p1);
    if (s1 >= k && s1 >= 14) return leadSingle(e, s1);
    // The second single goes where the lowest does not suffice: against 9, singles 7 and 12 lead
    // the 12.
    return leadSingle(e, s2 ? s2 : s1);
}

bool landlordLeadPairOrSingle(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& r = *e.landlordRec[1];
    const uint8_t s1 = single(r, 1), p1 = pair(r, 1);
    if (!p1) return false;
    if (p1 >= ai.farmerLastPair && !aFarmerHolds(ai, 2)) return leadPair(e, p1);
    // The pair cannot go whole here, so a card under or inside it is sought. A single under the
    // pair goes if it reaches the farmers' card; a single above the pair makes the pair give one
    // card on the same condition.
    if (s1) {
        if (s1 < p1 && s1 >= ai.farmerTopSingle) return leadSingle(e, s1);
        if (s1 <= p1) return false;
        return p1 >= ai.farmerTopSingle ? leadOneOf(e, p1) : false;
    }
    if (p1 >= ai.farmerLastPair) return leadPair(e, p1);
    return p1 >= ai.farmerTopSingle ? leadOneOf(e, p1) : false;
}

}  // namespace

bool landlordLeadSmall(RuleEngineState& e, int pass) {
    const AIObject& ai = e.ai();
    const HandRecord& r = *e.landlordRec[1];
    const int ns = r.singleCount(), np = r.pairCount();
    const bool triple = r.tripleCount() > 0;
    if (!ns && !np) return false;
    if (pass == 1) {
        // The forced pass picks its helper by the mix of singles and pairs: singles alone start
        // from the singles, one single with several pairs or pairs alone start from the pairs, and
        // a balanced mix is left to landlordLeadLowest.
        if ((ns && !np) || (np == 1 && ns != 1)) return landlordLeadSingleFirst(e);
        if ((ns == 1 && np >= 2) || !ns) return landlordLeadPairFirst(e);
        return landlordLeadLowest(e);
    }
    if (ns && !np) {
        // The careful pass keeps singles that triples can use as kickers: a lone one stays, and so
        // do two when a loose triple exists. A farmer on a last card holds the lead back
        // altogether.
        if (ns < 2 || (ns == 2 && triple) || ai.farmerTopSingle) return false;
        return leadSingle(e, single(r, 1));
    }
    if (np == 1) {
        // One single and one pair beside a triple are left as its kickers, so nothing goes in the
        // careful pass.
        if (ns == 1 && triple) return false;
        if (r.count(hr::kPairLine3) && duelExchangesOf(ai.landlordDuelTable, kDuelPairs) &&
            pair(r, 1) >= ai.farmerLastPair)
            return leadPair(e, pair(r, 1));
        return landlordLeadLowest(e);
    }
    if (ns == 1) return landlordLeadPairOrSingle(e);
    if (ns >= 2) return landlordLeadLowest(e);
    if (np < 2 || (np == 2 && triple)) return false;
    return landlordLeadPairOrSingle(e);
}

// --- small leads of the after-farmer -----------------------------------------

namespace {

bool afterFarmerLeadLowest(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& r = *e.afterLandlordRec[1];
    const uint8_t k = ai.landlordTopSingle, j = ai.landlordLastPair;
    const uint8_t s1 = single(r, 1), s2 = single(r, 2), p1 = pair(r, 1);
    const bool preferSingle = (chooseKickerKind(e, r) == 1 && s1) || p1 == 0;
    if (preferSingle) {
        if (s1 >= k) return leadSingle(e, s1);
        // The lowest single is too low, but the second single and the pair both reach the
        // landlord's card. The pair gives one card if the second single is not above it, or if
        // pairs have exchanges; otherwise it goes whole.
        if (s2 && p1 && s2 >= k && p1 >= k) {
            if (s2 <= p1) return leadOneOf(e, p1);
            return duelExchangesOf(ai.afterLandlordDuelTable, kDuelPairs) ? leadOneOf(e, p1) : leadPair(e, p1);
        }
        return p1 ? leadPair(e, p1) : leadSingle(e, s1);
    }
    // Pairs come first here: one that reaches landlordLastPair goes whole. A lower pair yields to
    // a single not above it, or to one under 15 when singles have exchanges, and at last is broken
    // for one card.
    if (p1 >= j || !s1) return leadPair(e, p1);
    if (s1 <= p1 || (duelExchangesOf(ai.afterLandlordDuelTable, kDuelSingles) && s1 < 15)) return leadSingle(e, s1);
    return leadOneOf(e, p1);
}

// Does the before-farmer's plan hold any combination topped at least key?
bool partnerReaches(const HandRecord& b, uint8_t key) {
    // `last` is the highest entry of a kind, so one comparison per kind is enough; straights are
    // all checked instead. A key of 0 is reached by any plan, so callers should have ruled it out.
    if (b.last(hr::kSingles) >= key || b.last(hr::kPairs) >= key || b.last(hr::kTriples) >= key) return true;
    for (HandGroup g : {hr::kTripleLine2, hr::kTripleLine3, hr::kPairLine3, hr::kPairLine4, hr::kPairLine5})
        if (b.count(g) && b.last(g) >= key) return true;  // the highest line of the kind
    for (int s = 1; s <= b.straightCount(); ++s)
        if (b.straightTop(s) >= key) return true;
    return false;
}

}  // namespace

bool afterFarmerLeadSmall(RuleEngineState& e, int pass) {
    const AIObject& ai = e.ai();
    const HandRecord& r = *e.afterLandlordRec[1];
    const int ns = r.singleCount(), np = r.pairCount();
    const bool triple = r.tripleCount() > 0;
    const uint8_t s1 = single(r, 1), p1 = pair(r, 1);
    // With the landlord not near its last card and safe singles on either farmer's side, the
    // lowest single goes before the usual tests. Fewer than two singles fall through to those
    // below, not to the else branch.
    if ((ai.afterFarmerSafeSingles[0] || ai.beforeFarmerSafeSingles[0]) && !ai.landlordTopSingle &&
        !ai.landlordHoldsTopSingle) {
        if (ns >= 2) return leadSingle(e, s1);
    } else if (ai.landlordOutlook[1] && ai.landlordSafePairs[0] && ai.afterFarmerSafeSingles[0] && np) {
        return leadOneOf(e, p1);
    }
    if (!ns) {
        if (pass == 0 && (np < 2 || (np == 2 && triple))) return false;
        if (!np) return false;
        return p1 >= ai.landlordLastPair ? leadPair(e, p1) : leadOneOf(e, p1);
    }
    if (pass == 0) {
        // Loose cards that would just serve as kickers stay: one single and one pair beside a
        // triple lead nothing, while more of either, or no triple, frees the lead.
        if (np >= 2 || (np == 1 && ns > 1) || (np == 1 && !triple)) return afterFarmerLeadLowest(e);
        if (np == 1) return false;
        if (ns == 1 || (ns == 2 && triple)) return false;
        return leadSingle(e, s1);
    }
    if (np) return afterFarmerLeadLowest(e);
    const uint8_t k = ai.landlordTopSingle;
    if (!k) return leadSingle(e, s1);
    // The lowest single may go if the partner's plan reaches the landlord's card. If it does not,
    // the after-farmer covers that card itself: against 11, singles 5 and 12 lead the 12.
    if (partnerReaches(*e.beforeLandlordRec[1], k) || s1 >= k) return leadSingle(e, s1);
    if (single(r, 2) >= k) return leadSingle(e, single(r, 2));
    return leadSingle(e, s1);
}

// --- small leads of the before-farmer ----------------------------------------

namespace {

bool beforeFarmerCanBeat(const HandRecord& b, uint8_t k) {
    const int ns = b.singleCount(), np = b.pairCount(), nt = b.tripleCount();
    // Reads an entry counted back from the highest, 0 being the highest itself, and gives 0 when
    // there are too few.
    auto from = [](const HandRecord& r, HandGroup g, int n, int back) { return n - back >= 1 ? r.at(g, n - back) : 0; };
    const uint8_t sh = from(b, hr::kSingles, ns, 0);
    if ((sh >= k && sh < 15) ) return true;
    for (int back : {1, 2}) {
        const uint8_t s = from(b, hr::kSingles, ns, back);
        if (s && s < 15 && s >= k) return true;
    }
    const uint8_t ph = from(b, hr::kPairs, np, 0), p2 = from(b, hr::kPairs, np, 1);
    // The highest pair or triple counts only under 12, the next one under 15. For k = 10, pairs 8
    // and 13 do not answer, but pairs 13 and 14 do, through the 13.
    if ((ph >= k && ph < 12) || (p2 && p2 < 15 && p2 >= k)) return true;
    const uint8_t th = from(b, hr::kTriples, nt, 0), t2 = from(b, hr::kTriples, nt, 1);
    if ((th >= k && th < 12) || (t2 && t2 < 15 && t2 >= k)) return true;
    for (HandGroup g : {hr::kTripleLine2, hr::kTripleLine3, hr::kPairLine4, hr::kPairLine3, hr::kPairLine5})
        if (b.count(g) && b.last(g) >= k) return true;
    for (int s = 1; s <= b.straightCount(); ++s)
        if (b.straightTop(s) >= k) return true;
    return false;
}

// The first single at or above k decides alone: for k = 9, singles 5 and 15 answer false even if a
// pair of 11 is there. Pairs are looked at only when no single reaches k.
bool beforeFarmerCanBeatLow(const HandRecord& b, uint8_t k) {
    for (int i = 1; i <= b.singleCount(); ++i)
        if (b.at(hr::kSingles, i) >= k) return b.at(hr::kSingles, i) < 15;
    for (int i = 1; i <= b.pairCount(); ++i)
        if (b.at(hr::kPairs, i) >= k) return b.at(hr::kPairs, i) < 15;
    return false;
}

bool beforeFarmerHasAtLeast(const HandRecord& b, uint8_t k) { return partnerReaches(b, k); }

// The search ends at the first kind that has a match, so a single wins over a lower pair: for k =
// 9, single 14 and pair 10 give 14.
uint8_t lowestAtLeast(const HandRecord& r, uint8_t k) {
    for (HandGroup g : {hr::kSingles, hr::kPairs, hr::kTriples})
        for (int i = 1; i <= r.count(g); ++i)
            if (r.at(g, i) >= k) return r.at(g, i);
    return 0;
}

// Walks the landlord's singles from the highest down, so the result is the highest one under the
// limit that passes the test, or 0 when none does.
template <class Test>
uint8_t landlordSingleFromTop(RuleEngineState& e, uint8_t limit, Test test) {
    const HandRecord& l = *e.landlordRec[1];
    for (int i = l.singleCount(); i >= 1; --i) {
        const uint8_t s = l.at(hr::kSingles, i);
        if (s < limit && test(s)) return s;
    }
    return 0;
}

// The landlord's last card is the target when it is set; otherwise the highest landlord single
// under 15 that the before-farmer could beat.
uint8_t targetKey(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    if (ai.landlordTopSingle) return ai.landlordTopSingle;
    const HandRecord& b = *e.beforeLandlordRec[1];
    return landlordSingleFromTop(e, 15, [&](uint8_t s) { return beforeFarmerCanBeat(b, s); });
}

uint8_t targetKeyHigh(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& b = *e.beforeLandlordRec[1];
    if (ai.landlordOutlook[1]) {
        if (ai.landlordTopSingle) return ai.landlordTopSingle;
        return landlordSingleFromTop(e, 15, [&](uint8_t s) { return beforeFarmerHasAtLeast(b, s); });
    }
    const bool high = ai.afterFarmerOutlook[1] && ai.afterLandlordTopSingle;
    // With landlordOutlook[1] at 0 the target stays lower: under 13 if the after-farmer is near
    // its end with a top single set, else under 11. A before-farmer with fewer exchanges than its
    // partner must also pass the narrower test.
    const uint8_t limit = high ? 13 : 11;
    const bool low = duelTotalExchanges(ai.beforeLandlordDuelTable) < duelTotalExchanges(ai.afterLandlordDuelTable);
    return landlordSingleFromTop(e, limit, [&](uint8_t s) {
        const bool answers = low ? beforeFarmerCanBeatLow(b, s) : beforeFarmerHasAtLeast(b, s);
        if (!answers) return false;
        if (!high) return true;
        const uint8_t lowest = lowestAtLeast(b, s);
        // Keeps the before-farmer's answer under the partner's top single, so the partner can
        // still go over it. With 13, an answer of 11 is accepted; one of 14 sends the walk on to
        // the landlord's next lower single.
        return lowest < ai.afterLandlordTopSingle;
    });
}

bool beforeFarmerLeadAgainstLandlord(RuleEngineState& e, int pass) {
    const AIObject& ai = e.ai();
    const HandRecord& r = *e.beforeLandlordRec[1];
    if (ai.landlordTopSingle && r.singleCount()) {
        // Against a last landlord card the highest single goes if it reaches it. If not, the
        // careful pass gives up here, while the forced pass tries the steps below.
        if (r.last(hr::kSingles) >= ai.landlordTopSingle) return leadSingle(e, r.last(hr::kSingles));
        if (pass == 0) return false;
    }
    // Early in the landlord's play, with ten or more cards left, a before-farmer with fewer than
    // five hands and exchanges in singles just sheds its lowest.
    if (handsOfRole(e, kBeforeFarmer) < 5 && ai.landlordCardCount >= 10 &&
        duelExchangesOf(ai.beforeLandlordDuelTable, kDuelSingles) && r.singleCount())
        return leadSingle(e, single(r, 1));
    if (beforeFarmerLeadAbove(e, targetKey(e))) return true;
    if (pass == 0) return false;
    if (r.singleCount() && (duelExchangesOf(ai.beforeLandlordDuelTable, kDuelSingles) || !r.pairCount()))
        return leadSingle(e, single(r, 1));
    return leadPair(e, pair(r, 1));
}

bool beforeFarmerLeadLowest(RuleEngineState& e) {
    const HandRecord& r = *e.beforeLandlordRec[1];
    if (r.singleCount() && (chooseKickerKind(e, r) == 1 || !r.pairCount())) return leadSingle(e, single(r, 1));
    return leadPair(e, pair(r, 1));
}

bool beforeFarmerLeadSafeLow(RuleEngineState& e) {
    const HandRecord& r = *e.beforeLandlordRec[1];
    const int ns = r.singleCount(), np = r.pairCount();
    const bool triple = r.tripleCount() > 0;
    if (ns) {
        // These refusals leave a triple its kickers: a lone single, two singles beside a triple,
        // or one single and one pair beside a triple.
        if (!np && ns == 1) return false;
        if ((!np && ns == 2 && triple) || (np == 1 && ns == 1 && triple)) return false;
        return beforeFarmerLeadLowest(e);
    }
    if (np < 2 || (np == 2 && triple)) return false;
    return leadPair(e, pair(r, 1));
}

bool beforeFarmerFeedPair(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& r = *e.beforeLandlordRec[1];
    const HandRecord& l = *e.landlordRec[1];
    if (!r.pairCount()) return false;
    if (r.pairCount() == 1) {
        const uint8_t p = pair(r, 1);
        return p < 14 && p >= ai.landlordLastPair ? leadPair(e, p) : false;
    }
    // Takes the landlord's pairs from the top, skipping those of 11 or more, and seeks the lowest
    // own pair that reaches each. Landlord 7, 9, 12 against own 5, 10, 13 skips the 12 and leads
    // the 10. An answer of 12 or more is too dear and moves the search on; with none found, the
    // lowest pair goes.
    for (int i = l.pairCount(); i >= 1; --i) {
        const uint8_t lp = l.at(hr::kPairs, i);
        if (lp >= 11) continue;
        for (int j = 1; j <= r.pairCount(); ++j) {
            const uint8_t p = pair(r, j);
            if (p >= lp) {
                if (p < 12) return leadPair(e, p);
                break;
            }
        }
    }
    return leadPair(e, pair(r, 1));
}

// The forced pass's own leads before the careful steps.
bool beforeFarmerForcedSmall(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& r = *e.beforeLandlordRec[1];
    const uint8_t s1 = single(r, 1), p1 = pair(r, 1);
    const uint8_t lastPair = ai.landlordLastPair;
    // A single no higher than the landlord's last pair goes first. After that, a pair is broken
    // when it lies under that pair, and led whole when it reaches it.
    if (s1 && s1 <= lastPair) return leadSingle(e, s1);
    if (lastPair) {
        if (!p1) return false;
        return p1 >= lastPair ? leadPair(e, p1) : leadOneOf(e, p1);
    }
    // lastPair is 0 from here on. A lowest pair of aces or 2s is worth keeping, so a single above
    // the target is tried before it is spent.
    if (p1 >= 14 && beforeFarmerLeadAbove(e, targetKeyHigh(e))) return true;
    if (p1) return leadPair(e, p1);
    if (ai.landlordTopSingle) {
        const int n = r.singleCount();
        uint8_t top = single(r, n);
        // The highest single blocks the landlord's last card, but the big joker is spared if
        // another single exists.
        if (top == kEngineBigJoker && n >= 2) top = single(r, n - 1);
        return leadSingle(e, top);
    }
    if (beforeFarmerLeadAgainstLandlord(e, 1)) return true;
    // No pair is left at this point, so p1 is 0 and the answer is false; the caller then goes on
    // to the careful steps.
    return leadPair(e, p1);
}

}  // namespace

bool beforeFarmerLeadAbove(RuleEngineState& e, uint8_t k) {
    AIObject& ai = e.ai();
    const HandRecord& r = *e.beforeLandlordRec[1];
    if (!ai.landlordTopSingle && bombsOf(*e.landlordRec[1]) == 0 && bombsOf(r) > 0) return leadSingle(e, single(r, 1));
    if (ai.landlordCardCount >= 12 && ai.landlordOutlook[1] == 0 && duelTotalExchanges(ai.beforeLandlordDuelTable) < 4) {
        // The register is stepped before it is read, so each visit draws a new value. Two of the
        // sixteen low-nibble values, 0 and 1, lead the lowest single, which breaks up an otherwise
        // fixed choice.
        stepRandomRegister(e);
        if ((ai.randomRegister[0] & 0x0F) < 2 && r.singleCount()) return leadSingle(e, single(r, 1));
    }
    const bool landlordOneCard = ai.landlordTopSingle != 0;
    struct Kind {
        HandGroup group;
        uint8_t limit;
    };
    // The limits keep high cards back: normally singles and triples must be under 14 and pairs
    // under 15. Against one landlord card they rise to 16, which lets 2s go but not jokers.
    const Kind kinds[3] = {{hr::kSingles, static_cast<uint8_t>(landlordOneCard ? 16 : 14)},
                           {hr::kPairs, static_cast<uint8_t>(landlordOneCard ? 16 : 15)},
                           {hr::kTriples, static_cast<uint8_t>(landlordOneCard ? 16 : 14)}};
    for (const Kind& kind : kinds) {
        // A rank above k is sought first, then one equal to it. For k = 9 and singles 9 and 14,
        // the 14 hits the limit, so the second round leads the 9. A single card is written even
        // when it comes from a pair or triple. With k = 0 the lowest single under its limit goes.
        for (int target : {k + 1, static_cast<int>(k)}) {
            for (int i = 1; i <= r.count(kind.group); ++i) {
                const uint8_t v = r.at(kind.group, i);
                if (v < target) continue;
                if (v < kind.limit) return leadSingle(e, v);
                break;
            }
        }
    }
    // As a last choice a line gives up its top card as a single. No limit applies here, and the
    // first kind with a match wins, whatever its rank.
    for (HandGroup g : {hr::kPairLine4, hr::kPairLine3, hr::kPairLine5, hr::kTripleLine2, hr::kPairLine6,
                        hr::kTripleLine3})
        for (int i = 1; i <= r.count(g); ++i)
            if (r.at(g, i) >= k) return leadSingle(e, r.at(g, i));
    for (int s = 1; s <= r.straightCount(); ++s)
        if (r.straightTop(s) >= k) return leadSingle(e, r.straightTop(s));
    return false;
}

bool beforeFarmerLeadSmall(RuleEngineState& e, int pass) {
    const AIObject& ai = e.ai();
    const HandRecord& r = *e.beforeLandlordRec[1];
    const int ns = r.singleCount(), np = r.pairCount();
    if (!ns && !np) return false;
    if (pass == 1 && beforeFarmerForcedSmall(e)) return true;
    const uint8_t s1 = single(r, 1), p1 = pair(r, 1);
    const int hands = handsOfRole(e, kBeforeFarmer);
    // The plan is down to one single and one pair, so one lead leaves one hand. A single 3 goes
    // first unless landlordTopSingle is above 3; otherwise the pair goes if it reaches
    // landlordLastPair, and the single if it does not.
    if (hands == 2 && !r.tripleCount() && !r.count(hr::kTripleLine2) && ns == 1 && np == 1) {
        if (s1 == 3 && ai.landlordTopSingle <= 3) return leadSingle(e, s1);
        if (p1 >= ai.landlordLastPair) return leadPair(e, p1);
        if (ai.landlordLastPair) return leadSingle(e, s1);
    }
    if (before(ai)) {
        // Against one landlord card a pair cannot be followed by a single, so it goes whole. If it
        // both reaches that card and is at least 12, it gives one card: against 10, pair 13 leads
        // one 13, pair 11 leads the pair.
        if (p1 && p1 < 15) return (p1 >= ai.landlordTopSingle && p1 >= 12) ? leadOneOf(e, p1) : leadPair(e, p1);
        if (ai.farmerTopSingle && ns) return leadSingle(e, r.last(hr::kSingles));
    }
    if (!e.landlordRec[1]->pairCount() && p1 && p1 < 11) return leadPair(e, p1);
    const uint8_t* own = ai.beforeLandlordDuelTable;
    const uint8_t* partner = ai.afterLandlordDuelTable;
    if (duelTotalExchanges(own) < 4 && !ai.landlordOutlook[1] && !ai.afterFarmerOutlook[1] && beforeFarmerLeadSafeLow(e))
        return true;
    if (bombsOf(r) && !ai.landlordOutlook[1] && !farmerBombsToppable(e, kBeforeFarmer) && beforeFarmerLeadSafeLow(e))
        return true;
    // Exchanges less top plays measure how far each farmer is from going out. The before-farmer
    // feeds its partner unless it is more than two ahead itself: 2 + 2 against 4 still feeds.
    if (duelTotalExchanges(own) - duelTotalTopPlays(own) + 2 >= duelTotalExchanges(partner) - duelTotalTopPlays(partner) &&
        feedAfterFarmerOrLow(e))
        return true;
    // From here the steps are tried in turn, and a helper that finds nothing lets the next one
    // run, so moving a test changes which lead wins.
    if (ai.afterLandlordTopSingle && !ai.landlordHoldsTopSingle && beforeFarmerLeadAgainstLandlord(e, pass)) return true;
    if (duelExchangesOf(ai.landlordDuelTable, kDuelSingles) < duelExchangesOf(ai.landlordDuelTable, kDuelPairs) &&
        beforeFarmerLeadAgainstLandlord(e, pass))
        return true;
    if (p1 >= 13 && ns >= 4 && beforeFarmerLeadAgainstLandlord(e, pass)) return true;
    if (!ai.landlordLastPair && beforeFarmerFeedPair(e)) return true;
    if (ai.beforeLandlordTopSingle && duelTotalExchanges(own) - duelTotalTopPlays(own) < 4 && hands < 5 &&
        duelExchangesOf(own, kDuelSingles) && s1)
        return leadSingle(e, s1);
    // Fewer than two singles beyond the safe ones are not worth a lead, so the caller's other
    // pickers get the turn.
    if (ns - ai.beforeFarmerSafeSingles[0] < 2) return false;
    return beforeFarmerLeadAgainstLandlord(e, pass);
}

// targetKeyHigh is local to this source, so other pickers reach the target through this function;
// 0 means no landlord single qualified.
uint8_t followTargetKeyHigh(RuleEngineState& e) { return targetKeyHigh(e); }
bool beforeFarmerHasAtLeastKey(RuleEngineState& e, uint8_t k) { return partnerReaches(*e.beforeLandlordRec[1], k); }

}  // namespace gameai
