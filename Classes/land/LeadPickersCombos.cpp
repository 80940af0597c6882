// Lead pickers for straights, triple lines, pair lines and triples with their
// kickers (see LeadPickers.h).
#include "LeadPickers.h"

#include "HandDecomposition.h"
#include "KickerChoices.h"
#include "PlayBufferWriter.h"
#include "RoleContext.h"

namespace gameai {

namespace {

// Turns a role's plan into a lead of a straight, triple line, pair line or triple. The pickers
// answer false when the plan holds no such combination, then weigh the pass, the duel counts, the
// reserved kickers and the hands left before writing keys through leadLine, leadKeys or
// leadTriplesWith. Kickers are appended after the main cards, so a triple has to be in the buffer
// before chooseTripleKicker runs. Plan entries are numbered from 1 with the lowest rank first, so
// index 1 is the cheapest single, pair or triple, and an index past 1 spends a higher one.
uint8_t single(const HandRecord& r, int k) { return r.at(hr::kSingles, k); }
uint8_t pair(const HandRecord& r, int k) { return r.at(hr::kPairs, k); }
uint8_t triple(const HandRecord& r, int k) { return r.at(hr::kTriples, k); }

// A straight is written as a line with one card per rank; k is the straight's number in the plan,
// counted from 1.
bool leadStraight(RuleEngineState& e, const HandRecord& r, int k) {
    return leadLine(e, r.straightTop(k), r.straightLength(k), 1);
}

// Triples from `top` down with the lowest singles or pairs as kickers.
bool leadTriplesWith(RuleEngineState& e, uint8_t top, int triples, const HandRecord& r, HandGroup kickers,
                     int kickerCount) {
    // Clearing comes first because the line and the kickers are both appended. The kicker group is
    // recognised by its offset: pairs go in with two cards each, singles with one. Callers split a
    // longer line by lowering `top`: for a five-triple line topped by 9, top 7 with 3 triples
    // plays 5, 6 and 7 and keeps 8 and 9.
    clearPlayBuffer(e);
    appendLine(e, top, triples, 3);
    appendLowest(e, r, kickers, kickerCount, kickers.offset == hr::kPairs.offset ? 2 : 1);
    return true;
}

}  // namespace

// --- straights ---------------------------------------------------------------

bool leadStraightOpen(RuleEngineState& e, int roleIndex, int pass) {
    // The forced pass leads the first straight without further tests. In the careful pass a plan
    // with one straight is judged per role, by its top, the landlord's straights and the number of
    // hands left.
    const RoleContext role = roleContext(e, roleIndex);
    const HandRecord& r = *role.plan;
    if (r.straightCount() == 0) return false;
    if (pass == 1) return leadStraight(e, r, 1);
    // With several straights the longer of the first two goes, and a tie goes to the first:
    // lengths 5 and 6 pick the second, 6 and 6 the first. A third straight is not compared.
    if (r.straightCount() >= 2) return leadStraight(e, r, r.straightLength(2) > r.straightLength(1) ? 2 : 1);
    const uint8_t top = r.straightTop(1);
    const HandRecord& landlord = *e.landlordRec[1];
    if (roleIndex == kLandlord) {
        if (top < 11) return leadStraight(e, r, 1);
        // A straight topped by 11 or more goes at once when the safe singles and safe pairs number
        // fewer than two together. With two or more it is held while five or more hands remain,
        // and goes from four hands down.
        if (role.safeSingles[0] + role.safePairs[0] < 2) return leadStraight(e, r, 1);
        if (handsOfRole(e, kLandlord) >= 5) return false;
        return leadStraight(e, r, 1);
    }
    if (roleIndex == kAfterFarmer) {
        // The after-farmer leads at once when the landlord plans no straight, when the landlord's
        // first is at least two longer, or when its own top is under 10. Against an own length of
        // 5 a landlord length of 7 passes the test and 6 does not; then four or more hands hold
        // the straight back.
        if (landlord.straightCount() == 0 || landlord.straightLength(1) >= r.straightLength(1) + 2 || top < 10)
            return leadStraight(e, r, 1);
        if (handsOfRole(e, kAfterFarmer) >= 4) return false;
        return leadStraight(e, r, 1);
    }
    if (landlord.straightCount() == 0) return leadStraight(e, r, 1);
    if (handsOfRole(e, kBeforeFarmer) >= 4) return false;
    return leadStraight(e, r, 1);
}

namespace {
// Shared body of the near and in-control leads. No exchanges in straights, or the forced pass,
// releases the first straight. Otherwise straightFlags[0] guards the first straight and
// straightFlags[1] the second: a zero flag lets its straight go, so flags {1, 0} lead the second
// when there is one, and {1, 1} lead nothing.
bool leadStraightByFlags(RuleEngineState& e, const RoleContext& role, int pass, bool testTopPlays) {
    const HandRecord& r = *role.plan;
    if (r.straightCount() == 0) return false;
    if (pass == 1 || duelExchangesOf(role.duel, kDuelStraights) == 0) return leadStraight(e, r, 1);
    if (testTopPlays && duelTopPlaysOf(role.duel, kDuelStraights) != 0) return leadStraight(e, r, 1);
    if (role.straightFlags[0] == 0) return leadStraight(e, r, 1);
    if (role.straightFlags[1] != 0) return false;
    return r.straightCount() >= 2 ? leadStraight(e, r, 2) : false;
}
}  // namespace

// Near control, a single top play in straights is enough to lead the first one, before the flags
// are read.
bool leadStraightNear(RuleEngineState& e, int role, int pass) {
    return leadStraightByFlags(e, roleContext(e, role), pass, true);
}
// In control the top plays are not consulted: once there are exchanges, the flags decide alone.
bool leadStraightInControl(RuleEngineState& e, int role, int pass) {
    return leadStraightByFlags(e, roleContext(e, role), pass, false);
}

// --- triple lines ------------------------------------------------------------

bool leadTripleLine5(RuleEngineState& e, int roleIndex, int) {
    // The kickers decide how much of the five-triple line is played. Reserved singles are tried
    // before reserved pairs, and three kickers before two, since each kicker pays for one triple;
    // the triples that stay are the higher ones.
    const RoleContext role = roleContext(e, roleIndex);
    const HandRecord& r = *role.plan;
    if (r.count(hr::kTripleLine5) == 0) return false;
    const uint8_t t = r.first(hr::kTripleLine5);
    const int sk = *role.singleKickers, pk = *role.pairKickers;
    // Five triples with five singles make 15 + 5 = 20 cards, the landlord's full starting hand, so
    // the role is tested as well as the count.
    if (role.isLandlord() && r.singleCount() == 5) return leadTriplesWith(e, t, 5, r, hr::kSingles, 5);
    if (sk >= 3) return leadTriplesWith(e, t - 2, 3, r, hr::kSingles, 3);
    // Two kickers carry the two lowest triples: with t = 9, t - 3 = 6 plays 5 and 6 and leaves 7,
    // 8 and 9 as a shorter line.
    if (sk == 2) return leadTriplesWith(e, t - 3, 2, r, hr::kSingles, 2);
    if (pk >= 3) return leadTriplesWith(e, t - 2, 3, r, hr::kPairs, 3);
    if (pk == 2 || r.pairCount() >= 2) return leadTriplesWith(e, t - 3, 2, r, hr::kPairs, 2);
    // Reached with fewer than two reserved kickers of either kind and fewer than two pairs.
    // Without two singles the whole line goes bare; otherwise the two lowest singles are spent
    // although they are not reserved.
    if (r.singleCount() < 2) return leadLine(e, t, 5, 3);
    return leadTriplesWith(e, t - 3, 2, r, hr::kSingles, 2);
}

namespace {

// The second revision's further kickers for a whole 4-triple line: two
// singles and a pair (when `singlesFit`), or two pairs.
bool secondRevisionLine4Kickers(RuleEngineState& e, const HandRecord& r, uint8_t t, bool singlesFit) {
    // Four triples need four kickers, and a pair may count as two single cards: two singles plus a
    // pair, or two pairs, fill the four places. All tests come before the first write, so a false
    // answer leaves the buffer and variantsTaken as they were. Callers set `singlesFit` only with
    // at least two singles, which the two single() reads rely on.
    if (e.revision != Revision::Second) return false;
    if (singlesFit && r.pairCount() == 1) {
        leadLine(e, t, 4, 3);
        appendKeys(e, single(r, 1));
        appendKeys(e, single(r, 2));
        appendKeys(e, pair(r, 1), 2);
    } else if (r.pairCount() == 2) {
        leadLine(e, t, 4, 3);
        appendKeys(e, pair(r, 1), 2);
        appendKeys(e, pair(r, 2), 2);
    } else {
        return false;
    }
    e.variantsTaken |= 1u << 8;
    return true;
}

}  // namespace

bool leadTripleLine4(RuleEngineState& e, int roleIndex, int) {
    // Playing the whole line with four kickers is tried first, then splitting off the two lowest
    // triples, then the bare line. The landlord and the farmers differ in which kickers they
    // accept.
    const RoleContext role = roleContext(e, roleIndex);
    const HandRecord& r = *role.plan;
    if (r.count(hr::kTripleLine4) == 0) return false;
    const uint8_t t = r.first(hr::kTripleLine4);
    const int sk = *role.singleKickers;
    if (role.isLandlord()) {
        // Singles ascend, so testing the fourth covers all four: while outlook[1] is 0, a fourth
        // single of 16 or more, above the 2s, bars this form and a later one is tried.
        if (r.singleCount() >= 4 && (role.outlook[1] != 0 || single(r, 4) < 16))
            return leadTriplesWith(e, t, 4, r, hr::kSingles, 4);
        // Four triples with four pairs take 12 + 8 = 20 cards. A farmer starts with 17, so the
        // farmer part below has no such case.
        if (r.pairCount() == 4) return leadTriplesWith(e, t, 4, r, hr::kPairs, 4);
        if (secondRevisionLine4Kickers(e, r, t, r.singleCount() >= 2)) return true;
        if (sk >= 2) return leadTriplesWith(e, t - 2, 2, r, hr::kSingles, 2);
        if (r.pairCount() >= 2) return leadTriplesWith(e, t - 2, 2, r, hr::kPairs, 2);
        // The last resort looks for four pairs inside the pair lines: a line of four, or a line of
        // three plus the first loose pair. With neither, the line stays bare.
        leadLine(e, t, 4, 3);
        if (r.count(hr::kPairLine4) > 0) {
            appendLine(e, r.first(hr::kPairLine4), 4, 2);
        } else if (r.count(hr::kPairLine3) > 0 && r.pairCount() > 0) {
            appendLine(e, r.first(hr::kPairLine3), 3, 2);
            appendKeys(e, pair(r, 1), 2);
        }
        return true;
    }
    if (r.singleCount() >= 4) return leadTriplesWith(e, t, 4, r, hr::kSingles, 4);
    // Three singles are one kicker short, so the first pair is broken and gives one card.
    // leadTriplesWith has to run first, because it clears the buffer.
    if (r.singleCount() == 3 && r.pairCount() > 0) {
        leadTriplesWith(e, t, 4, r, hr::kSingles, 3);
        appendKeys(e, pair(r, 1));
        return true;
    }
    // A farmer offers the single-and-pair form with exactly two singles, while the landlord's call
    // accepts two or more.
    if (secondRevisionLine4Kickers(e, r, t, r.singleCount() == 2)) return true;
    if (sk >= 2) return leadTriplesWith(e, t - 2, 2, r, hr::kSingles, 2);
    if (r.pairCount() < 2) return leadLine(e, t, 4, 3);
    return leadTriplesWith(e, t - 2, 2, r, hr::kPairs, 2);
}

bool leadTripleLine3(RuleEngineState& e, int roleIndex, int) {
    // The choice runs from the cheapest kickers to the most forced: three reserved ones, then two
    // with the top triple kept back, then reserved ones topped up with unreserved, and at last
    // whatever is loose.
    const RoleContext role = roleContext(e, roleIndex);
    const HandRecord& r = *role.plan;
    if (r.count(hr::kTripleLine3) == 0) return false;
    const uint8_t t = r.first(hr::kTripleLine3);
    const int sk = *role.singleKickers, pk = *role.pairKickers;
    const int ns = r.singleCount(), np = r.pairCount();
    if (sk >= 3) return leadTriplesWith(e, t, 3, r, hr::kSingles, 3);
    if (pk >= 3) return leadTriplesWith(e, t, 3, r, hr::kPairs, 3);
    if (*role.topTriple != 0) {
        if (sk == 2 || (sk == 1 && ns >= 2)) return leadTriplesWith(e, t - 1, 2, r, hr::kSingles, 2);
        if (pk == 2 || (pk == 1 && np >= 2)) return leadTriplesWith(e, t - 1, 2, r, hr::kPairs, 2);
    }
    // Two reserved kickers with a third of the same kind at hand play the whole line, the third
    // being unreserved; only without that third does the line shrink to two triples.
    if (sk == 2 && ns >= 3) return leadTriplesWith(e, t, 3, r, hr::kSingles, 3);
    if (pk == 2 && np >= 3) return leadTriplesWith(e, t, 3, r, hr::kPairs, 3);
    if (sk == 2 && ns >= 2) return leadTriplesWith(e, t - 1, 2, r, hr::kSingles, 2);
    if (pk == 2 && np >= 2) return leadTriplesWith(e, t - 1, 2, r, hr::kPairs, 2);
    if (ns >= 3) return leadTriplesWith(e, t, 3, r, hr::kSingles, 3);
    if (np >= 3) return leadTriplesWith(e, t, 3, r, hr::kPairs, 3);
    if (ns == 2) return leadTriplesWith(e, t - 1, 2, r, hr::kSingles, 2);
    if (np == 2) return leadTriplesWith(e, t - 1, 2, r, hr::kPairs, 2);
    // The pair counts as two single cards, so pair and single together fill the three kicker
    // places.
    if (e.revision == Revision::Second && ns == 1 && np == 1) {
        // The whole line, carrying the pair and the single.
        e.variantsTaken |= 1u << 8;
        leadLine(e, t, 3, 3);
        appendKeys(e, pair(r, 1), 2);
        appendKeys(e, single(r, 1));
        return true;
    }
    // By now there is at most one single and one pair. With topTriple set and fewer loose triples
    // than loose singles and pairs, only the triple of rank t goes, with one kicker card: the
    // single if singles are reserved, else a card of the pair, else the single.
    if (*role.topTriple != 0 && r.tripleCount() < ns + np) {
        leadKeys(e, t, 3);
        if (sk > 0 && ns > 0) appendKeys(e, single(r, 1));
        else if ((pk > 0 || np > 0) && np > 0) appendKeys(e, pair(r, 1));
        else if (ns > 0) appendKeys(e, single(r, 1));
        return true;
    }
    // The whole line goes; a three-pair line, if planned, supplies exactly the three pairs needed,
    // 9 + 6 = 15 cards.
    leadLine(e, t, 3, 3);
    if (r.count(hr::kPairLine3) > 0) appendLine(e, r.first(hr::kPairLine3), 3, 2);
    return true;
}

bool leadTripleLine2(RuleEngineState& e, int roleIndex, int) {
    // Two reserved kickers of one kind settle the lead at once. Otherwise a loose triple may go
    // instead of the line, and failing that the line is written first and the best available
    // kickers are added to it.
    const RoleContext role = roleContext(e, roleIndex);
    const HandRecord& r = *role.plan;
    if (r.count(hr::kTripleLine2) == 0) return false;
    const uint8_t t = r.first(hr::kTripleLine2);
    const int sk = *role.singleKickers, pk = *role.pairKickers;
    const int ns = r.singleCount(), np = r.pairCount();
    if (sk >= 2 && ns >= 2) return leadTriplesWith(e, t, 2, r, hr::kSingles, 2);
    if (pk >= 2 && np >= 2) return leadTriplesWith(e, t, 2, r, hr::kPairs, 2);
    if (*role.topTriple != 0 && r.tripleCount() > 0) {
        // With topTriple set and a loose triple in the plan, one triple goes instead of the line.
        // For a line topped by 8, a loose 5 leads the 5, while a loose 10 leads the 8 and breaks
        // the line.
        const uint8_t low = triple(r, 1) < t ? triple(r, 1) : t;
        leadKeys(e, low, 3);
        chooseTripleKicker(e, roleIndex);
        return true;
    }
    leadLine(e, t, 2, 3);
    // The chain looks for two kicker cards: two of the kind that has one reserved, then a single
    // with a pair, then two pairs, then two singles. If nothing fits, the line goes bare.
    if (sk == 1 && ns >= 2) appendLowest(e, r, hr::kSingles, 2, 1);
    else if (pk == 1 && np >= 2) appendLowest(e, r, hr::kPairs, 2, 2);
    else if (ns == 1 && np == 1) {
        if (e.revision == Revision::Second && single(r, 1) >= pair(r, 1)) {
            // A single above the pair stays; the pair goes whole.
            e.variantsTaken |= 1u << 8;
            appendKeys(e, pair(r, 1), 2);
        } else {
            appendKeys(e, single(r, 1));
            appendKeys(e, pair(r, 1));
        }
    } else if (np >= 2) appendLowest(e, r, hr::kPairs, 2, 2);
    else if (ns >= 2) appendLowest(e, r, hr::kSingles, 2, 1);
    else if (e.revision == Revision::Second && np == 1) {
        e.variantsTaken |= 1u << 8;
        appendKeys(e, pair(r, 1), 2);
    }
    return true;
}

// The careful pass holds the line only when at least two loose triples exist and the lowest lies
// under the line's top: top 8 waits for a loose 5 but goes before a loose 9.
bool leadTripleLine2IfLow(RuleEngineState& e, int roleIndex, int pass) {
    const HandRecord& r = planOf(e, roleIndex);
    if (r.count(hr::kTripleLine2) == 0) return false;
    if (pass == 1 || r.tripleCount() < 2 || r.first(hr::kTripleLine2) <= triple(r, 1))
        return leadTripleLine2(e, roleIndex, pass);
    return false;
}

// The careful pass lets the line go when double lines have no exchanges, or when the plan holds
// exactly two of them, so that one remains after the lead.
bool leadTripleLine2IfSafeOrDouble(RuleEngineState& e, int roleIndex, int pass) {
    const RoleContext role = roleContext(e, roleIndex);
    const HandRecord& r = *role.plan;
    if (r.count(hr::kTripleLine2) == 0) return false;
    if (pass == 1 || duelExchangesOf(role.duel, kDuelTripleLine2) == 0 || r.count(hr::kTripleLine2) == 2)
        return leadTripleLine2(e, roleIndex, pass);
    return false;
}

// --- pair lines --------------------------------------------------------------

bool leadLongPairLine(RuleEngineState& e, const HandRecord& r, int pass, int mode) {
    if (r.longPairLineCount() == 0) return false;
    // A top of 12 or more is kept back only while the pass is careful and the outlook is 0; either
    // a forced pass or a nonzero mode releases it.
    if (pass == 0 && mode == 0 && r.longPairLineTop() >= 12) return false;
    return leadLine(e, r.longPairLineTop(), r.longPairLineLength(), 2);
}

bool leadPairLine6(RuleEngineState& e, const HandRecord& r, int pass, int mode) {
    if (r.count(hr::kPairLine6) == 0) return false;
    if (pass == 0 && mode == 0 && r.first(hr::kPairLine6) >= 12) return false;
    return leadLine(e, r.first(hr::kPairLine6), 6, 2);
}

namespace {
HandGroup pairLineGroup(int pairs) {
    return pairs == 3 ? hr::kPairLine3 : pairs == 4 ? hr::kPairLine4 : pairs == 5 ? hr::kPairLine5 : hr::kPairLine6;
}
// Any count other than 3 or 4 reads the five-pair entry, so the mapping matches lines of three to
// five pairs.
int pairLineDuelGroup(int pairs) {
    return pairs == 3 ? kDuelPairLine3 : pairs == 4 ? kDuelPairLine4 : kDuelPairLine5;
}
// No outlook is passed in here, so the careful pass holds every line topped by 12 or more: a top
// of 11 goes, 12 waits for the forced pass.
bool leadPairLineOpenOf(RuleEngineState& e, const HandRecord& r, int pass, int pairs) {
    const HandGroup g = pairLineGroup(pairs);
    if (r.count(g) == 0) return false;
    if (pass == 0 && r.first(g) >= 12) return false;
    return leadLine(e, r.first(g), pairs, 2);
}
}  // namespace

bool leadPairLine5Open(RuleEngineState& e, const HandRecord& r, int pass) { return leadPairLineOpenOf(e, r, pass, 5); }
bool leadPairLine4Open(RuleEngineState& e, const HandRecord& r, int pass) { return leadPairLineOpenOf(e, r, pass, 4); }

bool leadPairLineNear(RuleEngineState& e, int roleIndex, int pass, int pairs) {
    const RoleContext role = roleContext(e, roleIndex);
    const HandGroup g = pairLineGroup(pairs);
    const HandRecord& r = *role.plan;
    if (r.count(g) == 0) return false;
    const int dg = pairLineDuelGroup(pairs);
    // Only the landlord can be held back, when there are exchanges in this length and no top play
    // among them. A farmer leads the line in either pass.
    if (pass == 0 && role.isLandlord() && duelExchangesOf(role.duel, dg) != 0 && duelTopPlaysOf(role.duel, dg) == 0)
        return false;
    return leadLine(e, r.first(g), pairs, 2);
}

bool leadPairLineInControl(RuleEngineState& e, int roleIndex, int pass, int pairs) {
    const RoleContext role = roleContext(e, roleIndex);
    const HandGroup g = pairLineGroup(pairs);
    const HandRecord& r = *role.plan;
    if (r.count(g) == 0) return false;
    const int dg = pairLineDuelGroup(pairs);
    const uint8_t ex = duelExchangesOf(role.duel, dg);
    // The careful pass tests depend on the length. Where exactly two lines exist the higher one
    // may go in place of the lower; every case not caught here leads the first line.
    if (pass == 0) {
        if (role.isLandlord()) {
            if (pairs == 5 && ex != 0) return false;
            // For four pairs the landlord needs a top play once there are exchanges; for five
            // pairs any exchange already stops the lead.
            if (pairs == 4 && ex != 0) {
                if (duelTopPlaysOf(role.duel, dg) == 0) return false;
                if (r.count(g) == 2) return leadLine(e, r.at(g, 2), pairs, 2);
            }
            if (pairs == 3 && ex != 0) {
                if (r.count(g) == 1) return false;
                if (r.count(g) == 2) return leadLine(e, r.at(g, 2), pairs, 2);
            }
        } else if (pairs == 3 && bombsOf(*e.landlordRec[1]) == 0 && ex != 0) {
            // A farmer gets the landlord's three-pair rule only while the landlord's plan has no
            // bombs: a lone line is held, and of two the second goes. With three or more the first
            // goes.
            if (r.count(g) == 1) return false;
            if (r.count(g) == 2) return leadLine(e, r.at(g, 2), pairs, 2);
        }
    }
    return leadLine(e, r.first(g), pairs, 2);
}

bool leadPairLine3Open(RuleEngineState& e, int roleIndex, int pass) {
    const RoleContext role = roleContext(e, roleIndex);
    const HandRecord& r = *role.plan;
    if (r.count(hr::kPairLine3) == 0) return false;
    const uint8_t top = r.first(hr::kPairLine3);
    // The lead itself is the same in every branch; the roles differ only in when they allow it.
    // `landlordAgrees` is true when the landlord plans no three-pair line or one with this same
    // top.
    auto lead = [&] { return leadLine(e, top, 3, 2); };
    if (pass == 1) return lead();
    const HandRecord& landlord = *e.landlordRec[1];
    const bool landlordAgrees =
        landlord.count(hr::kPairLine3) == 0 || landlord.first(hr::kPairLine3) == top;
    if (roleIndex == kLandlord) return top >= 13 ? false : lead();
    if (roleIndex == kAfterFarmer) {
        // The after-farmer drops tops of 10 and more first. With two hands left a top of 9 goes
        // even against a different landlord line; with more hands that comparison counts only when
        // landlordSeat is 1.
        if (top >= 10) return false;
        if (handsOfRole(e, kAfterFarmer) == 2) return lead();
        if (e.ai().landlordSeat != 1) return lead();
        return landlordAgrees ? lead() : false;
    }
    // The before-farmer faces those limits only with four or more exchanges in total or topPair
    // set; otherwise its line goes whatever its top.
    if (duelTotalExchanges(role.duel) >= 4 || *role.topPair != 0) {
        if (top >= 10) return false;
        if (handsOfRole(e, kBeforeFarmer) == 2) return lead();
        if (e.ai().landlordSeat == 1) return landlordAgrees ? lead() : false;
    }
    return lead();
}

// --- triples with a kicker ---------------------------------------------------

bool chooseTripleKicker(RuleEngineState& e, int roleIndex) {
    // Appends to a triple already in the buffer. It answers true on every path, also when it adds
    // nothing, so a bare triple counts as a finished lead.
    const RoleContext role = roleContext(e, roleIndex);
    const HandRecord& r = *role.plan;
    const int ns = r.singleCount(), np = r.pairCount();
    const uint8_t safeSingles = role.safeSingles[0];
    // Two triples that make up two hands: kickers are chosen so the second triple can take what is
    // left. A lone pair gives one card to each triple, 3 + 1 and 3 + 1, and a lone single stays
    // back if there are safe singles.
    if (r.tripleCount() == 2 && handsOfRole(e, roleIndex) == 2) {
        if (ns == 1 && np == 1) {
            if (safeSingles == 0) appendKeys(e, single(r, 1));
            else if (duelTopPlaysOf(role.duel, kDuelTriples) == 0) appendKeys(e, pair(r, 1), 2);
            else appendKeys(e, pair(r, 1));
            return true;
        }
        if (ns == 1 && safeSingles != 0) return true;
        if (ns == 0 && np == 1) {
            appendKeys(e, pair(r, 1));
            return true;
        }
    }
    const int sk = *role.singleKickers, pk = *role.pairKickers;
    // A farmer uses a single as soon as one is reserved. The landlord does so only when at least
    // as many singles as pairs are reserved: with 1 single and 2 pairs it goes on to the pair.
    const bool singleReserved = sk > 0 && (!role.isLandlord() || sk >= pk);
    if (singleReserved && ns > 0) {
        const uint8_t s = single(r, 1);
        // An empty safe-pairs list reads its first rank as 0, which every
        // pair reaches: the 2 or joker then goes as the kicker.
        if (s >= 15 && pk > 0 && np > 0 && pair(r, 1) < role.safePairs[2]) {
            appendKeys(e, pair(r, 1), 2);
        } else {
            appendKeys(e, s);
        }
        return true;
    }
    if (pk > 0 && np > 0) {
        appendKeys(e, pair(r, 1), 2);
        return true;
    }
    if (ns == 0 && np == 0) return true;
    // From here nothing usable is reserved, so the lowest loose cards go. The only loose single or
    // pair is taken as it is.
    if (ns + np == 1) {
        if (ns == 1) appendKeys(e, single(r, 1));
        else appendKeys(e, pair(r, 1), 2);
        return true;
    }
    // Two or more singles give the lowest. One single against one pair goes by rank, ties to the
    // pair: pair 6 with single 9 adds the pair, pair 9 with single 6 adds the single.
    if (ns >= 2) appendKeys(e, single(r, 1));
    else if (ns == 1 && np == 1) {
        if (pair(r, 1) <= single(r, 1)) appendKeys(e, pair(r, 1), 2);
        else appendKeys(e, single(r, 1));
    } else if (np > 0) appendKeys(e, pair(r, 1), 2);
    return true;
}

// The triple is written before the kicker is chosen, and since that choice reports true, this
// answers false only when the plan has no loose triple.
bool leadSmallestTriple(RuleEngineState& e, int roleIndex) {
    const HandRecord& r = planOf(e, roleIndex);
    if (r.tripleCount() == 0) return false;
    leadKeys(e, triple(r, 1), 3);
    return chooseTripleKicker(e, roleIndex);
}

namespace {

bool leadTripleWithKicker(RuleEngineState& e, int roleIndex, uint8_t t) {
    leadKeys(e, t, 3);
    return chooseTripleKicker(e, roleIndex);
}

// The before-farmer's forced-pass sequence from the landlord's triples on.
bool beforeFarmerTripleAgainstLandlord(RuleEngineState& e, bool withSingleKickerTest) {
    const AIObject& ai = e.ai();
    const HandRecord& r = *e.beforeLandlordRec[1];
    const HandRecord& l = *e.landlordRec[1];
    // The landlord's highest triple is looked for among the loose ones and in the first double
    // line, so a line reaching higher raises the bar.
    uint8_t landlordTop = l.tripleCount() ? triple(l, l.tripleCount()) : 0;
    if (l.count(hr::kTripleLine2) && l.first(hr::kTripleLine2) > landlordTop) landlordTop = l.first(hr::kTripleLine2);
    if (duelExchangesOf(ai.landlordDuelTable, kDuelTriples) != 0) {
        // With landlord exchanges in triples, the first or second triple must reach that rank: own
        // 6 and 12 against 10 lead the 12.
        if (triple(r, 1) >= landlordTop) return leadSmallestTriple(e, kBeforeFarmer);
        if (r.tripleCount() >= 2 && triple(r, 2) >= landlordTop) return leadTripleWithKicker(e, kBeforeFarmer, triple(r, 2));
    }
    // A triple with a single can be followed only by the same form or a bomb, so the kicker kind
    // is one the landlord has none reserved for. The pair test below works alike.
    if (withSingleKickerTest && ai.landlordSingleKickers == 0 && ai.beforeFarmerSingleKickers != 0 && r.singleCount()) {
        leadKeys(e, triple(r, 1), 3);
        appendKeys(e, single(r, 1));
        return true;
    }
    if (ai.landlordPairKickers == 0 && ai.beforeFarmerPairKickers != 0 && r.pairCount()) {
        leadKeys(e, triple(r, 1), 3);
        appendKeys(e, pair(r, 1), 2);
        return true;
    }
    if (r.singleCount() || r.pairCount()) return false;
    return leadKeys(e, triple(r, 1), 2);
}

bool beforeFarmerTripleOpen(RuleEngineState& e, int pass) {
    const AIObject& ai = e.ai();
    const HandRecord& r = *e.beforeLandlordRec[1];
    const HandRecord& l = *e.landlordRec[1];
    const bool landlordHasTriples = l.tripleCount() || l.count(hr::kTripleLine2);
    if (pass == 1) {
        if (ai.landlordOutlook[1] == 0) return leadTripleWithKicker(e, kBeforeFarmer, triple(r, 1));
        if (!landlordHasTriples) return leadSmallestTriple(e, kBeforeFarmer);
        return beforeFarmerTripleAgainstLandlord(e, true);
    }
    if (ai.landlordTopSingle != 0) {
        // The before-farmer leads a triple its partner can go over, and adds a single only if the
        // partner's plan has one too, since the partner must answer in the same form.
        if (!(ai.afterLandlordTopTriple > triple(r, 1))) return false;
        leadKeys(e, triple(r, 1), 3);
        if (e.afterLandlordRec[1]->singleCount() && r.singleCount()) appendKeys(e, single(r, 1));
        return true;
    }
    if (r.tripleCount() < 3 && l.tripleCount() > 0) {
        if (r.tripleCount() == 2) {
            if (triple(r, 1) == 15 || triple(r, 2) == 15) return false;
            if (ai.landlordOutlook[1] == 0 || duelExchangesOf(ai.landlordDuelTable, kDuelTriples) != 0)
                return leadSmallestTriple(e, kBeforeFarmer);
            if (ai.landlordPairKickers == 0 && ai.beforeFarmerPairKickers != 0 && r.pairCount()) {
                leadKeys(e, triple(r, 1), 3);
                appendKeys(e, pair(r, 1), 2);
                return true;
            }
            if (r.singleCount() || r.pairCount()) return false;
            return leadKeys(e, triple(r, 1), 2);
        }
        if (triple(r, 1) == 15) return false;
        // One triple below 15 is left. Under three hands it goes; with three to five it goes if
        // landlordOutlook[1] is 0 and its rank is under 11. Failing that, only exactly three hands
        // against a landlord whose lowest triple is 15 still lead it.
        const int hands = handsOfRole(e, kBeforeFarmer);
        if (hands < 3 || (ai.landlordOutlook[1] == 0 && hands < 6 && triple(r, 1) < 11))
            return leadSmallestTriple(e, kBeforeFarmer);
        if (hands >= 4) return false;
        return triple(l, 1) == 15 ? leadSmallestTriple(e, kBeforeFarmer) : false;
    }
    if (triple(r, 1) == 15) return false;
    if (ai.landlordOutlook[1] != 0 && landlordHasTriples) return beforeFarmerTripleAgainstLandlord(e, false);
    return leadSmallestTriple(e, kBeforeFarmer);
}

}  // namespace

bool leadTripleOpen(RuleEngineState& e, int roleIndex, int pass) {
    const AIObject& ai = e.ai();
    const HandRecord& r = planOf(e, roleIndex);
    if (r.tripleCount() == 0) return false;
    if (roleIndex == kBeforeFarmer) return beforeFarmerTripleOpen(e, pass);
    if (pass == 1) return leadSmallestTriple(e, roleIndex);
    if (roleIndex == kLandlord) {
        // With landlordHoldsTopTriple set, a lowest triple up to 12 goes; without it, only a 3 or
        // 4.
        if ((ai.landlordHoldsTopTriple != 0 && triple(r, 1) < 13) || triple(r, 1) < 5)
            return leadSmallestTriple(e, roleIndex);
        return false;
    }
    const HandRecord& partner = *e.beforeLandlordRec[1];
    // The after-farmer's counterpart of feeding the partner: its triple must lie under the
    // before-farmer's top triple, and stays bare when that partner plans no single to answer with.
    if (ai.landlordTopSingle != 0 && ai.beforeFarmerOutlook[1] != 0 && ai.beforeLandlordTopTriple > triple(r, 1)) {
        leadKeys(e, triple(r, 1), 3);
        if (partner.singleCount() == 0) return true;
        if (r.singleCount()) {
            appendKeys(e, single(r, 1));
            return true;
        }
        // Written but not reported: a later picker may lead over it.
    }
    if (ai.afterLandlordTopTriple != 0 && triple(r, 1) <= 12) return leadSmallestTriple(e, roleIndex);
    if ((ai.afterLandlordTopSingle != 0 || ai.landlordOutlook[1] != 0) && e.landlordRec[1]->rocketCount() == 0)
        return false;
    if (triple(r, 1) < 5) return leadSmallestTriple(e, roleIndex);
    return false;
}

namespace {

// The farmers' refusal of a triple of 2s in the near and in-control leads.
bool farmerRefusesTwos(RuleEngineState& e, const RoleContext& role) {
    const AIObject& ai = e.ai();
    const HandRecord& l = *e.landlordRec[1];
    // The refusal needs more than one hand left and a threat: a landlord rocket at outlook 0x40,
    // or landlord bombs while this farmer has none.
    const bool landlordThreat = (l.rocketCount() && ai.landlordOutlook[1] == 0x40) ||
                                (bombsOf(l) > 0 && bombsOf(*role.plan) == 0);
    return handsOfRole(e, role.role) > 1 && landlordThreat;
}

}  // namespace

bool leadTripleNear(RuleEngineState& e, int roleIndex, int pass) {
    const RoleContext role = roleContext(e, roleIndex);
    const HandRecord& r = *role.plan;
    if (r.tripleCount() == 0) return false;
    const uint8_t t = triple(r, 1);
    if (pass == 0 && duelExchangesOf(role.duel, kDuelTriples) != 0 && duelTopPlaysOf(role.duel, kDuelTriples) == 0) {
        if (roleIndex != kAfterFarmer) return false;
        const HandRecord& l = *e.landlordRec[1];
        // Exchanges without a top play normally stop the lead. The after-farmer may still go with
        // a pair attached when the landlord's first record has no pairs and its second has fewer
        // than two.
        if (l.pairCount() == 0 && e.landlordRec[2]->pairCount() < 2 && *role.pairKickers != 0 && r.pairCount()) {
            leadKeys(e, t, 3);
            appendKeys(e, pair(r, 1), 2);
            return true;
        }
        return false;
    }
    if (role.isLandlord()) {
        if (pass == 0 && (t == 15 || (t == 14 && r.singleCount() < 8))) return false;
    } else {
        // A twosFlag of 2 blocks a farmer's triple of 2s in both passes; the threat test counts
        // only in the careful one. The landlord's limits on 2s and aces above vanish in the forced
        // pass.
        if (t == 15 && (*role.twosFlag == 2 || (pass == 0 && farmerRefusesTwos(e, role)))) return false;
    }
    leadKeys(e, t, 3);
    const int hands = handsOfRole(e, roleIndex);
    if (r.tripleCount() == 2 && hands == 2) {
        if (r.singleCount() == 1 && r.pairCount() == 1) {
            // With safe singles the lower rank gives one card, even if that breaks the pair:
            // single 9 and pair 5 add one 5.
            if (role.safeSingles[0] != 0) {
                appendKeys(e, single(r, 1) < pair(r, 1) ? single(r, 1) : pair(r, 1));
                return true;
            }
            return chooseTripleKicker(e, roleIndex);
        }
        if (r.singleCount() == 0 && r.pairCount() == 1) {
            appendKeys(e, pair(r, 1));
            return true;
        }
    }
    // With one hand more than the triples, two or more of a kind let the lowest go at once,
    // without looking at the reservations.
    if (r.tripleCount() == 2 && hands == 3) {
        if (r.pairCount() >= 2) {
            appendKeys(e, pair(r, 1), 2);
            return true;
        }
        if (r.singleCount() >= 2) {
            appendKeys(e, single(r, 1));
            return true;
        }
    }
    return chooseTripleKicker(e, roleIndex);
}

bool leadTripleInControl(RuleEngineState& e, int roleIndex, int pass) {
    const RoleContext role = roleContext(e, roleIndex);
    const AIObject& ai = e.ai();
    const HandRecord& r = *role.plan;
    if (r.tripleCount() == 0) return false;
    const int hands = handsOfRole(e, roleIndex);
    if (hands == 1) {
        if (role.isLandlord()) {
            const HandRecord& r4 = *role.planCopy;
            // The landlord's last hand may be led as a pair instead: the copied plan must count
            // three hands, with a bomb and a second pair no lower than farmerLastPair.
            if (countHandsOfRecord(r4) == 3 && r4.bombCount() && r4.pairCount() >= 2 &&
                pair(r4, 2) >= ai.farmerLastPair)
                return leadKeys(e, pair(r4, 2), 2);
        }
        return leadTripleWithKicker(e, roleIndex, triple(r, 1));
    }
    const bool farmersArmed = bombsOf(*e.afterLandlordRec[1]) + bombsOf(*e.beforeLandlordRec[1]) > 0;
    if (pass == 0) {
        const uint8_t ex = duelExchangesOf(role.duel, kDuelTriples);
        if (ex != 0 && duelTopPlaysOf(role.duel, kDuelTriples) == 0) return false;
        // Top plays exist at this point, so the second triple is preferred. The landlord falls
        // back to the lowest when a farmer has a bomb; a farmer does so when the landlord has one
        // and exactly two triples are left.
        if (ex != 0 && r.tripleCount() >= 2) {
            if (triple(r, 2) == 15 && *role.twosFlag == 2) return false;
            if (role.isLandlord()) {
                if (!farmersArmed) return leadTripleWithKicker(e, roleIndex, triple(r, 2));
            } else {
                const bool landlordArmed = bombsOf(*e.landlordRec[1]) > 0;
                return leadTripleWithKicker(e, roleIndex,
                                            landlordArmed && r.tripleCount() == 2 ? triple(r, 1) : triple(r, 2));
            }
        }
    }
    const uint8_t t = triple(r, 1);
    if (t == 15 && *role.twosFlag == 2) return false;
    if (role.isLandlord() && pass == 0) {
        const uint8_t* d = role.duel;
        // True when the plan holds at least one straight, double line or pair line and none of
        // these kinds has exchanges. The careful landlord then keeps aces and 2s back; 2s also
        // stay with three or more hands or with bombs among the farmers.
        const bool quietLines =
            duelExchangesOf(d, kDuelStraights) == 0 && duelExchangesOf(d, kDuelTripleLine2) == 0 &&
            duelExchangesOf(d, kDuelPairLine5) == 0 && duelExchangesOf(d, kDuelPairLine4) == 0 &&
            duelExchangesOf(d, kDuelPairLine3) == 0 &&
            (r.straightCount() || r.count(hr::kTripleLine2) || r.count(hr::kPairLine5) ||
             r.count(hr::kPairLine4) || r.count(hr::kPairLine3));
        if (t == 15 && (farmersArmed || hands >= 3 || quietLines)) return false;
        if (t == 14 && quietLines) return false;
    } else if (!role.isLandlord() && pass == 0 && t == 15 && farmerRefusesTwos(e, role)) {
        return false;
    }
    return leadTripleWithKicker(e, roleIndex, t);
}

}  // namespace gameai
