// The lead pickers for straights, triple lines and pair lines, one row per
// rule: the position that reaches the rule and the keys it leads (none when it
// refuses). Lines are written from the top down, kickers after them.
#include "LeadPickers.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace gameai;
using enginetest::RolePosition;
using enginetest::plan::singles;
using enginetest::plan::pairs;
using enginetest::plan::triples;
using enginetest::plan::duelOf;
using enginetest::plan::exchanges;
using enginetest::plan::topPlays;
using enginetest::Setup;

namespace {

using Keys = std::vector<uint8_t>;
using LeadComboPickers = RolePosition;

// One row is one position and one expected answer. The expected keys also stand for the expected
// return value: non-empty keys mean the picker must return true, empty keys mean false with
// nothing written. A picker that writes keys and still returns false doesn't fit this shape, which
// is why the end of LeadTripleOpenLandlordAndAfterFarmer checks such a case by hand.
struct PickRow {
    const char* rule;
    int role;
    // Goes to the picker as it stands. The row names call 1 a forced pass and 0 a careful one:
    // many rows refuse a lead at 0 that the same position gives at 1.
    int pass;
    // Runs after the shared defaults are set, so whatever it writes wins over them. It takes the
    // position as a parameter and the lambdas capture nothing, so a row depends on no state of the
    // test around it.
    Setup setup;
    Keys leads;  // empty: the picker leads nothing
};

// N is deduced from the array, so adding a row needs no count to be kept in step. Pick is deduced
// too, which lets the same loop take a plain picker function or a lambda that adapts one with
// another signature.
template <typename Pick, size_t N>
void runPickRows(RolePosition& p, const PickRow (&rows)[N], Pick pick) {
    for (const PickRow& row : rows) {
        // One fixture object serves the whole array. Setups mostly append to plans, so without a
        // reset for each row the straights, triples and written keys of the row before would still
        // be there and the row would test a mixed position.
        p.reset();
        AIObject& ai = p.e.ai();
        // Both flag bytes of each role start at 0, so a straight row states just the flags it
        // cares about. This has to come before the setup, or it would wipe the flags the setup
        // wrote.
        for (uint8_t* f : {ai.landlordStraightFlags, ai.afterFarmerStraightFlags, ai.beforeFarmerStraightFlags})
            std::memset(f, 0, 2);
        // A common starting seat for rows that don't mention one. The open 3-pair-line rows depend
        // on who moves next and set 1 (the landlord is next) or 2 (it is not) in their setup,
        // which is why this line precedes it.
        ai.landlordSeat = 0;
        row.setup(p);
        const bool led = pick(p.e, row.role, row.pass);
        // The return value and the keys are compared separately, so a picker that writes a line
        // but reports false, or reports true with nothing written, fails here. Both checks are
        // non-fatal: the loop goes on, and the rule text in the message tells which row broke.
        EXPECT_EQ(led, !row.leads.empty()) << row.rule;
        EXPECT_EQ(p.written(), row.leads) << row.rule;
    }
}

// A line of `length` ranks from `top` down, each written `width` times.
Keys line(int top, int length, int width) {
    Keys k;
    // Counts down from the top and stops before top - length. For line(10, 3, 3) the bound is 7,
    // so r takes 10, 9 and 8 and the result is 10 10 10 9 9 9 8 8 8. The order matters, since the
    // keys are compared as a sequence and not as a set.
    for (int r = top; r > top - length; --r)
        for (int w = 0; w < width; ++w) k.push_back(static_cast<uint8_t>(r));
    return k;
}
// Puts the kickers behind the line: line(9, 2, 3) + ks({3, 4}) is 9 9 9 8 8 8 3 4. The left side
// is taken by value and extended, so the operands stay as they were. Keys is an alias of a
// std::vector, so argument-dependent lookup would search std; ordinary lookup finds this operator,
// and it must stay visible from the tests.
Keys operator+(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Gives a brace list a type. A bare {3, 4} cannot be an operand of +, so the kickers behind a line
// have to be named as Keys first.
Keys ks(std::initializer_list<uint8_t> k) { return Keys(k); }


// --- straights ---------------------------------------------------------------

// The landlord: one straight 3-7 or 7-J with four singles beside it (5 plays).
void landlordStraight(RolePosition& p, uint8_t top) {
    // Arguments are length, then top: a top of 10 gives 6-10 and a top of 11 gives 7-J. One
    // straight plus four singles makes the 5 plays, one more than the 4 with which the landlord
    // may still lead a straight topped by J when it has 2 safe plays.
    p.plan(kLandlord).appendStraight(5, top);
    singles(p, kLandlord, {3, 4, 5, 6});
}
// A farmer: one straight 8-Q with three singles beside it (4 plays); the
// landlord holds a straight of the same length.
void farmerStraight(RolePosition& p, int role, uint8_t top = 12) {
    // Length 5 with the default top of 12 is 8-Q. The straight and three singles make 4 plays, one
    // above the 3 at which a farmer leads regardless of the landlord's straight, so a row that
    // uses this helper unchanged is refused unless another rule lets it through.
    p.plan(role).appendStraight(5, top);
    singles(p, role, {3, 4, 5});
    // The landlord's straight is 10-A, of equal length. Rows that want another landlord change it
    // after the call: they clear the plan, or replace straight 1 with a longer one. Doing so
    // before the call would leave this straight in place.
    p.plan(kLandlord).appendStraight(5, 14);
}

// The rows climb through the rules in order: no straight, forced pass, two straights, then the
// gates of each role. Each gate is pinned from both sides with one value changed, so a shifted
// limit breaks a neighbouring row. The limits are a top of J, 2 safe plays and 4 plays for the
// landlord, a top of 10, a length gap of 2 and 3 plays for the after-farmer.
TEST_F(LeadComboPickers, LeadStraightOpen) {
    const PickRow rows[] = {
        {"no straight", kLandlord, 1, [](RolePosition& p) { singles(p, kLandlord, {3}); }, {}},
        {"forced pass: the first straight, even when the second is longer", kLandlord, 1,
         [](RolePosition& p) { p.plan(kLandlord).appendStraight(5, 7), p.plan(kLandlord).appendStraight(6, 12); },
         line(7, 5, 1)},
        {"two straights: the longer", kLandlord, 0,
         [](RolePosition& p) { p.plan(kLandlord).appendStraight(5, 7), p.plan(kLandlord).appendStraight(6, 12); },
         line(12, 6, 1)},
        {"two straights of one length: the first", kAfterFarmer, 0,
         [](RolePosition& p) { p.plan(kAfterFarmer).appendStraight(5, 7), p.plan(kAfterFarmer).appendStraight(5, 12); },
         line(7, 5, 1)},
        {"landlord: a top below J leads whatever else holds", kLandlord, 0,
         [](RolePosition& p) {
             // The position has 5 plays and 2 safe singles, the same counts that refuse a top of J
             // three rows on. The top of 10 is the one thing that lets it lead, so this row fails
             // if the top is tested too late or with the wrong limit.
             landlordStraight(p, 10);
             p.e.ai().landlordSafeSingles[0] = 2;
         },
         line(10, 5, 1)},
        {"landlord: a top of J with fewer than 2 safe singles and pairs", kLandlord, 0,
         [](RolePosition& p) {
             landlordStraight(p, 11);
             // One safe pair and no safe single make a sum of 1, below 2, so the straight leads
             // even though 5 plays are left.
             p.e.ai().landlordSafePairs[0] = 1;
         },
         line(11, 5, 1)},
        {"landlord: a top of J, 2 safe, 5 plays: refused", kLandlord, 0,
         [](RolePosition& p) {
             landlordStraight(p, 11);
             // One safe pair and one safe single: neither count reaches 2 alone, so the refusal
             // holds just when the two are added. With the sum at 2 the number of plays decides,
             // and 1 + 4 = 5 is too many.
             p.e.ai().landlordSafePairs[0] = 1;
             p.e.ai().landlordSafeSingles[0] = 1;
         },
         {}},
        {"landlord: a top of J, 2 safe, 4 plays", kLandlord, 0,
         [](RolePosition& p) {
             // The safe count is again 2, but the straight and three singles make 4 plays, so this
             // is the largest number of plays with which the J-topped straight still leads.
             p.plan(kLandlord).appendStraight(5, 11);
             singles(p, kLandlord, {3, 4, 5});
             p.e.ai().landlordSafeSingles[0] = 2;
         },
         line(11, 5, 1)},
        {"after-farmer: the landlord has no straight", kAfterFarmer, 0,
         [](RolePosition& p) {
             farmerStraight(p, kAfterFarmer);
             // Removes the straight that farmerStraight has just given the landlord. Without this
             // line the position would be the refused one with 4 plays against a straight of equal
             // length.
             p.plan(kLandlord).clear();
         },
         line(12, 5, 1)},
        {"after-farmer: the landlord's straight longer by 2", kAfterFarmer, 0,
         [](RolePosition& p) {
             farmerStraight(p, kAfterFarmer);
             // Replaces the landlord's only straight by one of length 7 with top A, so the gap is
             // 7 - 5 = 2 and the farmer may lead. The next row sets length 6, a gap of 1, and is
             // refused.
             p.plan(kLandlord).setStraight(1, 7, 14);
         },
         line(12, 5, 1)},
        {"after-farmer: the landlord's straight longer by 1, 4 plays: refused", kAfterFarmer, 0,
         [](RolePosition& p) {
             farmerStraight(p, kAfterFarmer);
             p.plan(kLandlord).setStraight(1, 6, 14);
         },
         {}},
        {"after-farmer: its own top below 10", kAfterFarmer, 0, [](RolePosition& p) { farmerStraight(p, kAfterFarmer, 9); },
         line(9, 5, 1)},
        {"after-farmer: a top of 10, 4 plays: refused", kAfterFarmer, 0,
         [](RolePosition& p) { farmerStraight(p, kAfterFarmer, 10); }, {}},
        {"after-farmer: 3 plays", kAfterFarmer, 0,
         [](RolePosition& p) {
             // Top Q and the landlord's equal-length straight are as in the refused position; one
             // single fewer makes 1 + 2 = 3 plays, and that alone turns the answer to a lead.
             p.plan(kAfterFarmer).appendStraight(5, 12);
             singles(p, kAfterFarmer, {3, 4});
             p.plan(kLandlord).appendStraight(5, 14);
         },
         line(12, 5, 1)},
        {"before-farmer: the landlord has no straight", kBeforeFarmer, 0,
         [](RolePosition& p) {
             // A top of 7 would pass the after-farmer's test for a top below 10. The before-farmer
             // gets no such relief: here it leads because the landlord's straight is cleared, and
             // the next row keeps that straight and is refused with the same top.
             farmerStraight(p, kBeforeFarmer, 7);
             p.plan(kLandlord).clear();
         },
         line(7, 5, 1)},
        {"before-farmer: the landlord has one, 4 plays: refused", kBeforeFarmer, 0,
         [](RolePosition& p) { farmerStraight(p, kBeforeFarmer, 7); }, {}},
        {"before-farmer: the landlord has one, 3 plays", kBeforeFarmer, 0,
         [](RolePosition& p) {
             p.plan(kBeforeFarmer).appendStraight(5, 7);
             singles(p, kBeforeFarmer, {3, 4});
             p.plan(kLandlord).appendStraight(5, 14);
         },
         line(7, 5, 1)},
    };
    runPickRows(*this, rows, leadStraightOpen);
}

// Two straights 3-7 and 8-K; the straights group of the duel table has an
// exchange.
void twoStraights(RolePosition& p) {
    // The straights differ in both top and length, so the keys show which one was taken: five keys
    // from 7 down or six from 13 down. Together with flag bytes 1 and 0, this is the position
    // where the second straight leads; each row then changes one value of it.
    p.plan(kLandlord).appendStraight(5, 7);
    p.plan(kLandlord).appendStraight(6, 13);
    exchanges(p, kLandlord, kDuelStraights, 1);
    p.e.ai().landlordStraightFlags[0] = 1;
}

// Both forms run over the same positions. They part in one row, where the straights group has a
// top play: the near form then keeps to the first straight, while the in-control form still goes
// by the flag bytes. In the other rows the two expected columns are equal.
TEST_F(LeadComboPickers, LeadStraightNearAndInControl) {
    struct Row {
        const char* rule;
        int pass;
        enginetest::Setup setup;
        // Two expectations for one setup, which PickRow has no room for; hence the local row type
        // and its own loop. As there, empty keys also mean a return value of false.
        Keys near, inControl;
    };
    const Row rows[] = {
        {"no straight", 0, [](RolePosition&) {}, {}, {}},
        {"forced pass: the first", 1, twoStraights, line(7, 5, 1), line(7, 5, 1)},
        {"no exchanges: the first", 0,
         [](RolePosition& p) {
             twoStraights(p);
             exchanges(p, kLandlord, kDuelStraights, 0);
         },
         line(7, 5, 1), line(7, 5, 1)},
        {"top plays: the first when near control; the in-control form reads the flags", 0,
         [](RolePosition& p) {
             twoStraights(p);
             // Exchanges and flag bytes stay as twoStraights left them, 1 and then 1, 0. The near
             // form leads 7 6 5 4 3 in spite of the flags; the in-control form reads them and
             // leads 13 down to 8.
             topPlays(p, kLandlord, kDuelStraights, 1);
         },
         line(7, 5, 1), line(13, 6, 1)},
        {"first flag byte 0: the first", 0,
         [](RolePosition& p) {
             twoStraights(p);
             p.e.ai().landlordStraightFlags[0] = 0;
         },
         line(7, 5, 1), line(7, 5, 1)},
        {"second flag byte set: refused", 0,
         [](RolePosition& p) {
             twoStraights(p);
             // Flag bytes are now 1, 1. With exchanges in the straights group this refuses both
             // straights in both forms, rather than falling back to the first one.
             p.e.ai().landlordStraightFlags[1] = 1;
         },
         {}, {}},
        {"first byte set, second 0: the second straight", 0, twoStraights, line(13, 6, 1), line(13, 6, 1)},
    };
    for (const Row& row : rows) {
        for (bool inControl : {false, true}) {
            // The reset sits inside the inner loop because each form needs a fresh position: the
            // near form has already written its keys, and the second setup would append two more
            // straights to the plan.
            reset();
            // Just the landlord's flags are cleared, since each row here plays the landlord. A row
            // for a farmer would need that farmer's flags cleared as well.
            std::memset(e.ai().landlordStraightFlags, 0, 2);
            row.setup(*this);
            const bool led = inControl ? leadStraightInControl(e, kLandlord, row.pass)
                                       : leadStraightNear(e, kLandlord, row.pass);
            const Keys& want = inControl ? row.inControl : row.near;
            EXPECT_EQ(led, !want.empty()) << row.rule << (inControl ? " (in control)" : " (near)");
            EXPECT_EQ(written(), want) << row.rule << (inControl ? " (in control)" : " (near)");
        }
    }
}

// --- triple lines ------------------------------------------------------------

void line5(RolePosition& p, int role) { p.plan(role).append(hr::kTripleLine5, 12); }

// The answers come in four shapes: the whole line with five singles, the whole line bare, the
// three lower triples with three kickers, or the two lowest with two. Reserved single kickers are
// tried before reserved pair kickers, and unreserved cards come last. A shortened line gives up
// triples from the top, so Q and J stay in hand.
TEST_F(LeadComboPickers, LeadTripleLine5) {
    // The line 8-Q: t-2 down is 10 9 8, t-3 down is 9 8.
    const PickRow rows[] = {
        {"no line", kLandlord, 0, [](RolePosition& p) { singles(p, kLandlord, {3, 4, 5, 6, 7}); }, {}},
        {"landlord with exactly 5 singles: the whole line with them", kLandlord, 0,
         [](RolePosition& p) {
             line5(p, kLandlord);
             singles(p, kLandlord, {3, 4, 5, 6, 7});
             // Three reserved single kickers would on their own give 10 9 8 with 3 4 5. Setting
             // them here shows that the landlord's rule for exactly five singles comes first and
             // uses the whole line: 15 cards plus 5.
             p.e.ai().landlordSingleKickers = 3;
         },
         line(12, 5, 3) + ks({3, 4, 5, 6, 7})},
        {"a farmer with 5 singles takes two of them", kAfterFarmer, 0,
         [](RolePosition& p) {
             // The same five singles, but for a farmer and with nothing reserved. The five-single
             // rule is the landlord's, so this falls to the last rule and takes the two lowest
             // triples with 3 and 4.
             line5(p, kAfterFarmer);
             singles(p, kAfterFarmer, {3, 4, 5, 6, 7});
         },
         line(9, 2, 3) + ks({3, 4})},
        {"3 single kickers", kLandlord, 0,
         [](RolePosition& p) {
             line5(p, kLandlord);
             singles(p, kLandlord, {3, 4, 5});
             pairs(p, kLandlord, {6, 7, 13});
             // Both kinds are reserved three times and three pairs are held, so either rule could
             // apply. The expected kickers 3 4 5 fix that singles win the tie.
             p.e.ai().landlordSingleKickers = 3;
             p.e.ai().landlordPairKickers = 3;
         },
         line(10, 3, 3) + ks({3, 4, 5})},
        {"2 single kickers", kLandlord, 0,
         [](RolePosition& p) {
             line5(p, kLandlord);
             singles(p, kLandlord, {3, 4, 5});
             pairs(p, kLandlord, {6, 7, 13});
             // Two single kickers against three pair kickers: the singles still win, although the
             // pairs would carry a longer part of the line away. The line shrinks to 9 8 because
             // two kickers feed two triples.
             p.e.ai().landlordSingleKickers = 2;
             p.e.ai().landlordPairKickers = 3;
         },
         line(9, 2, 3) + ks({3, 4})},
        {"3 pair kickers", kBeforeFarmer, 0,
         [](RolePosition& p) {
             line5(p, kBeforeFarmer);
             singles(p, kBeforeFarmer, {3});
             pairs(p, kBeforeFarmer, {6, 7, 13});
             p.e.ai().beforeFarmerPairKickers = 3;
         },
         line(10, 3, 3) + ks({6, 6, 7, 7, 13, 13})},
        {"2 pair kickers", kLandlord, 0,
         [](RolePosition& p) {
             line5(p, kLandlord);
             singles(p, kLandlord, {3, 4, 5});
             pairs(p, kLandlord, {6, 7});
             // Three singles are held but none is reserved, so the two reserved pair kickers
             // decide. Each pair is one kicker written as two keys, hence 6 6 7 7 behind the two
             // triples.
             p.e.ai().landlordPairKickers = 2;
         },
         line(9, 2, 3) + ks({6, 6, 7, 7})},
        {"2 pairs and no kickers reserved", kLandlord, 0,
         [](RolePosition& p) {
             // Nothing is reserved and there are two of each kind. The pairs go first here, the
             // opposite of the order among reserved kickers.
             line5(p, kLandlord);
             singles(p, kLandlord, {3, 4});
             pairs(p, kLandlord, {6, 7});
         },
         line(9, 2, 3) + ks({6, 6, 7, 7})},
        {"fewer than 2 singles: the whole line alone", kLandlord, 0,
         [](RolePosition& p) {
             // One single and one pair are not combined into two kickers for this line. With fewer
             // than two singles and fewer than two pairs, the five triples go out bare, 15 cards.
             line5(p, kLandlord);
             singles(p, kLandlord, {3});
             pairs(p, kLandlord, {6});
         },
         line(12, 5, 3)},
        {"else the two lowest singles", kLandlord, 0,
         [](RolePosition& p) {
             line5(p, kLandlord);
             singles(p, kLandlord, {3, 4});
             pairs(p, kLandlord, {6});
         },
         line(9, 2, 3) + ks({3, 4})},
    };
    runPickRows(*this, rows, leadTripleLine5);
}

// One line of four triples given by its top key, 10, so it covers 7 to 10. The rows name the role,
// as the landlord and the farmers follow different rules for this line.
void line4(RolePosition& p, int role) { p.plan(role).append(hr::kTripleLine4, 10); }

// Rows for the landlord come first, then rows for the farmers. The landlord weighs its outlook and
// may use pair lines as kickers; a farmer may split a pair to fill up three singles. Four kickers
// carry the whole line, two carry the lower half 8 7, and with neither the line goes out bare.
TEST_F(LeadComboPickers, LeadTripleLine4) {
    // The line 7-T: t-2 down is 8 7.
    const PickRow rows[] = {
        {"no line", kLandlord, 0, [](RolePosition& p) { singles(p, kLandlord, {3, 4, 5, 6}); }, {}},
        {"landlord: 4 singles, the fourth below 16, outlook open", kLandlord, 0,
         [](RolePosition& p) {
             line4(p, kLandlord);
             // The fourth single is the highest, and 15 is the largest key that passes the test
             // for below 16 while the outlook is open. The next row raises it to 16 and loses the
             // kickers.
             singles(p, kLandlord, {3, 4, 5, 15});
         },
         line(10, 4, 3) + ks({3, 4, 5, 15})},
        {"landlord: 4 singles, the fourth 16, outlook open: not with them", kLandlord, 0,
         [](RolePosition& p) {
             line4(p, kLandlord);
             singles(p, kLandlord, {3, 4, 5, 16});
         },
         line(10, 4, 3)},
        {"landlord: 4 singles, the fourth 16, near control", kLandlord, 0,
         [](RolePosition& p) {
             line4(p, kLandlord);
             singles(p, kLandlord, {3, 4, 5, 16});
             // Same singles as the refused row, with 16 as the fourth. Outlook byte 1 at 0x40
             // lifts the limit on the fourth single, so the high card goes out as a kicker.
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         line(10, 4, 3) + ks({3, 4, 5, 16})},
        {"landlord: exactly 4 pairs", kLandlord, 0,
         [](RolePosition& p) {
             line4(p, kLandlord);
             // Four pairs are four kickers for four triples: 12 + 8 = 20 cards in one lead.
             pairs(p, kLandlord, {3, 4, 5, 6});
         },
         line(10, 4, 3) + ks({3, 3, 4, 4, 5, 5, 6, 6})},
        {"landlord: 2 single kickers", kLandlord, 0,
         [](RolePosition& p) {
             line4(p, kLandlord);
             singles(p, kLandlord, {3, 4, 5});
             pairs(p, kLandlord, {6, 12, 13});
             // Three pairs are held as well, which would be enough for the pair rule of the next
             // row. The reservation of two singles is looked at first, so 8 8 8 7 7 7 goes with 3
             // 4.
             p.e.ai().landlordSingleKickers = 2;
         },
         line(8, 2, 3) + ks({3, 4})},
        {"landlord: 2 or more pairs", kLandlord, 0,
         [](RolePosition& p) {
             line4(p, kLandlord);
             singles(p, kLandlord, {3});
             // More pairs are held than the two triples need. The two lowest, 6 and Q, are taken
             // and the K pair stays in hand.
             pairs(p, kLandlord, {6, 12, 13});
         },
         line(8, 2, 3) + ks({6, 6, 12, 12})},
        {"landlord: the whole line and its 4-pair line", kLandlord, 0,
         [](RolePosition& p) {
             line4(p, kLandlord);
             singles(p, kLandlord, {13});
             p.plan(kLandlord).append(hr::kPairLine4, 6);
         },
         line(10, 4, 3) + line(6, 4, 2)},
        {"landlord: the whole line, its 3-pair line and its pair", kLandlord, 0,
         [](RolePosition& p) {
             line4(p, kLandlord);
             pairs(p, kLandlord, {13});
             p.plan(kLandlord).append(hr::kPairLine3, 5);
         },
         line(10, 4, 3) + line(5, 3, 2) + ks({13, 13})},
        {"landlord: a 3-pair line without a pair: the line alone", kLandlord, 0,
         [](RolePosition& p) {
             line4(p, kLandlord);
             p.plan(kLandlord).append(hr::kPairLine3, 5);
         },
         line(10, 4, 3)},
        {"farmer: 4 singles", kAfterFarmer, 0,
         [](RolePosition& p) {
             line4(p, kAfterFarmer);
             // A fourth single of 16 with an open outlook, which the landlord would hold back. A
             // farmer has no such limit and plays it as a kicker.
             singles(p, kAfterFarmer, {3, 4, 5, 16});
         },
         line(10, 4, 3) + ks({3, 4, 5, 16})},
        {"farmer: exactly 3 singles and a pair", kBeforeFarmer, 0,
         [](RolePosition& p) {
             line4(p, kBeforeFarmer);
             singles(p, kBeforeFarmer, {3, 4, 5});
             // Three singles are one short of four kickers, so one card of the pair of 6s fills
             // the gap and its partner stays in hand. The keys therefore end in a lone 6.
             pairs(p, kBeforeFarmer, {6});
         },
         line(10, 4, 3) + ks({3, 4, 5, 6})},
        {"farmer: 2 single kickers", kAfterFarmer, 0,
         [](RolePosition& p) {
             line4(p, kAfterFarmer);
             singles(p, kAfterFarmer, {3, 4});
             pairs(p, kAfterFarmer, {6, 12});
             // The reservation decides between singles and pairs: with it 3 4 are taken, and the
             // last row, which has the same cards and no reservation, takes 6 6 12 12.
             p.e.ai().afterFarmerSingleKickers = 2;
         },
         line(8, 2, 3) + ks({3, 4})},
        {"farmer: fewer than 2 pairs: the line alone", kAfterFarmer, 0,
         [](RolePosition& p) {
             line4(p, kAfterFarmer);
             singles(p, kAfterFarmer, {3, 4});
             // Two singles are held but not reserved, and one pair is not enough for two triples.
             // The farmer doesn't fall back to the singles; the whole line goes out bare.
             pairs(p, kAfterFarmer, {6});
         },
         line(10, 4, 3)},
        {"farmer: else the two lowest pairs", kAfterFarmer, 0,
         [](RolePosition& p) {
             line4(p, kAfterFarmer);
             singles(p, kAfterFarmer, {3, 4});
             pairs(p, kAfterFarmer, {6, 12});
         },
         line(8, 2, 3) + ks({6, 6, 12, 12})},
    };
    runPickRows(*this, rows, leadTripleLine4);
}

// The line 7-9 for the after-farmer: t-1 down is 8 7.
void line3(RolePosition& p, std::initializer_list<uint8_t> s, std::initializer_list<uint8_t> pr, int sk, int pk,
           bool top) {
    // The reserved counts are written straight from sk and pk and not worked out from the cards,
    // so a row can hold three singles while reserving two. Several rules depend on just that
    // difference between what is held and what is reserved.
    p.plan(kAfterFarmer).append(hr::kTripleLine3, 9);
    singles(p, kAfterFarmer, s);
    pairs(p, kAfterFarmer, pr);
    p.e.ai().afterFarmerSingleKickers = static_cast<uint8_t>(sk);
    p.e.ai().afterFarmerPairKickers = static_cast<uint8_t>(pk);
    // The value equals the line's own top, 9. It switches on the rules that try to keep or use the
    // top triple by itself; left unset, the same cards are judged by the plain rules.
    if (top) p.e.ai().afterLandlordTopTriple = 9;
}

// Three reserved kickers carry the whole line whatever else holds. After that the top-triple mark
// changes the aim: with singles 3 4 5, pairs 6 10 and two of each reserved, a marked position
// plays 8 8 8 7 7 7 3 4 and keeps the 9s, an unmarked one plays the whole line with 3 4 5. With
// too few kickers for two triples, the marked position may lead 9 9 9 alone with one kicker.
TEST_F(LeadComboPickers, LeadTripleLine3) {
    const PickRow rows[] = {
        {"no line", kAfterFarmer, 0, [](RolePosition& p) { singles(p, kAfterFarmer, {3, 4, 5}); }, {}},
        {"3 single kickers", kAfterFarmer, 0, [](RolePosition& p) { line3(p, {3, 4, 5}, {6, 10, 11}, 3, 3, true); },
         line(9, 3, 3) + ks({3, 4, 5})},
        {"3 pair kickers", kAfterFarmer, 0, [](RolePosition& p) { line3(p, {3, 4}, {6, 10, 11}, 2, 3, true); },
         line(9, 3, 3) + ks({6, 6, 10, 10, 11, 11})},
        {"top triple, 2 single kickers, though 3 singles", kAfterFarmer, 0,
         [](RolePosition& p) { line3(p, {3, 4, 5}, {6, 10}, 2, 2, true); }, line(8, 2, 3) + ks({3, 4})},
        {"top triple, 1 single kicker and 2 singles", kAfterFarmer, 0,
         [](RolePosition& p) { line3(p, {3, 4}, {6, 10, 11}, 1, 2, true); }, line(8, 2, 3) + ks({3, 4})},
        {"top triple, 2 pair kickers, though 3 pairs", kAfterFarmer, 0,
         [](RolePosition& p) { line3(p, {3}, {6, 10, 11}, 1, 2, true); }, line(8, 2, 3) + ks({6, 6, 10, 10})},
        {"top triple, 1 pair kicker and 2 pairs", kAfterFarmer, 0,
         [](RolePosition& p) { line3(p, {}, {6, 10}, 0, 1, true); }, line(8, 2, 3) + ks({6, 6, 10, 10})},
        {"2 single kickers and 3 singles: the whole line", kAfterFarmer, 0,
         [](RolePosition& p) { line3(p, {3, 4, 5}, {6, 10}, 2, 2, false); }, line(9, 3, 3) + ks({3, 4, 5})},
        {"2 pair kickers and 3 pairs: the whole line", kAfterFarmer, 0,
         [](RolePosition& p) { line3(p, {3}, {6, 10, 11}, 0, 2, false); },
         line(9, 3, 3) + ks({6, 6, 10, 10, 11, 11})},
        {"2 single kickers and 2 singles: the two lower triples", kAfterFarmer, 0,
         [](RolePosition& p) { line3(p, {3, 4}, {6, 10}, 2, 2, false); }, line(8, 2, 3) + ks({3, 4})},
        {"2 pair kickers and 2 pairs: the two lower triples", kAfterFarmer, 0,
         [](RolePosition& p) { line3(p, {3}, {6, 10}, 0, 2, false); }, line(8, 2, 3) + ks({6, 6, 10, 10})},
        {"3 singles", kAfterFarmer, 0, [](RolePosition& p) { line3(p, {3, 4, 5}, {6, 10, 11}, 0, 0, false); },
         line(9, 3, 3) + ks({3, 4, 5})},
        {"3 pairs", kAfterFarmer, 0, [](RolePosition& p) { line3(p, {3, 4}, {6, 10, 11}, 0, 0, false); },
         line(9, 3, 3) + ks({6, 6, 10, 10, 11, 11})},
        {"exactly 2 singles", kAfterFarmer, 0, [](RolePosition& p) { line3(p, {3, 4}, {6, 10}, 0, 0, false); },
         line(8, 2, 3) + ks({3, 4})},
        {"exactly 2 pairs", kAfterFarmer, 0, [](RolePosition& p) { line3(p, {3}, {6, 10}, 0, 0, false); },
         line(8, 2, 3) + ks({6, 6, 10, 10})},
        {"top triple, a single reserved: the top triple with the lowest single", kAfterFarmer, 0,
         [](RolePosition& p) { line3(p, {3}, {6}, 1, 0, true); }, ks({9, 9, 9, 3})},
        {"top triple, no single reserved, a pair: one card of the pair", kAfterFarmer, 0,
         [](RolePosition& p) { line3(p, {3}, {6}, 0, 0, true); }, ks({9, 9, 9, 6})},
        {"top triple, only a single: the single", kAfterFarmer, 0,
         [](RolePosition& p) { line3(p, {3}, {}, 0, 0, true); }, ks({9, 9, 9, 3})},
        {"top triple, as many triples as singles and pairs: the whole line", kAfterFarmer, 0,
         [](RolePosition& p) {
             line3(p, {3}, {}, 0, 0, true);
             // Adds one loose triple beside one single and no pair, so triples number 1 and loose
             // cards 0 + 1 = 1. At equal counts the whole line goes out bare; the row before,
             // without this triple, leads 9 9 9 3.
             triples(p, kAfterFarmer, {12});
         },
         line(9, 3, 3)},
        {"otherwise the whole line alone", kAfterFarmer, 0, [](RolePosition& p) { line3(p, {3}, {}, 0, 0, false); },
         line(9, 3, 3)},
        {"otherwise the whole line and the 3-pair line", kAfterFarmer, 0,
         [](RolePosition& p) {
             line3(p, {}, {}, 0, 0, false);
             p.plan(kAfterFarmer).append(hr::kPairLine3, 6);
         },
         line(9, 3, 3) + line(6, 3, 2)},
    };
    runPickRows(*this, rows, leadTripleLine3);
}

// The line 8-9 for the before-farmer.
void line2(RolePosition& p, std::initializer_list<uint8_t> s, std::initializer_list<uint8_t> pr, int sk, int pk) {
    // A line of two triples needs two kickers, so sk and pk matter at 2, at 1 with enough cards
    // held, and at 0. As in line3, they are set apart from the cards themselves, and the top
    // triple is left for the row to set.
    p.plan(kBeforeFarmer).append(hr::kTripleLine2, 9);
    singles(p, kBeforeFarmer, s);
    pairs(p, kBeforeFarmer, pr);
    p.e.ai().beforeFarmerSingleKickers = static_cast<uint8_t>(sk);
    p.e.ai().beforeFarmerPairKickers = static_cast<uint8_t>(pk);
}

// Two reserved kickers come first, singles before pairs. Then a top triple together with a loose
// triple breaks the pattern and leads one triple instead of the line. Then come single
// reservations backed by two cards, and last whatever is held, where pairs go before singles. One
// lone single is too little for two triples and stays in hand.
TEST_F(LeadComboPickers, LeadTripleLine2) {
    const PickRow rows[] = {
        {"no line", kBeforeFarmer, 0, [](RolePosition& p) { singles(p, kBeforeFarmer, {3}); }, {}},
        {"2 single kickers", kBeforeFarmer, 0, [](RolePosition& p) { line2(p, {3, 4}, {6, 10}, 2, 2); },
         line(9, 2, 3) + ks({3, 4})},
        {"2 pair kickers", kBeforeFarmer, 0, [](RolePosition& p) { line2(p, {3, 4}, {6, 10}, 1, 2); },
         line(9, 2, 3) + ks({6, 6, 10, 10})},
        {"top triple and a lower triple: that triple with its kicker", kBeforeFarmer, 0,
         [](RolePosition& p) {
             line2(p, {3}, {}, 0, 0);
             triples(p, kBeforeFarmer, {5});
             p.e.ai().beforeLandlordTopTriple = 9;
         },
         ks({5, 5, 5, 3})},
        {"top triple and a higher triple: the line's top as a triple", kBeforeFarmer, 0,
         [](RolePosition& p) {
             line2(p, {3}, {}, 0, 0);
             // The loose triple of Qs lies above the line's top. Now the line is broken: its 9s go
             // out with the 3, while the Qs and the 8s stay in hand.
             triples(p, kBeforeFarmer, {12});
             p.e.ai().beforeLandlordTopTriple = 12;
         },
         ks({9, 9, 9, 3})},
        {"top triple without a triple: the line", kBeforeFarmer, 0,
         [](RolePosition& p) {
             line2(p, {3, 4}, {}, 0, 0);
             // The top triple is marked but there is no loose triple to weigh the line against, so
             // the mark has no effect and the two singles go out with the line.
             p.e.ai().beforeLandlordTopTriple = 9;
         },
         line(9, 2, 3) + ks({3, 4})},
        {"1 single kicker and 2 singles", kBeforeFarmer, 0, [](RolePosition& p) { line2(p, {3, 4}, {6, 10}, 1, 0); },
         line(9, 2, 3) + ks({3, 4})},
        {"1 pair kicker and 2 pairs", kBeforeFarmer, 0, [](RolePosition& p) { line2(p, {3, 4}, {6, 10}, 0, 1); },
         line(9, 2, 3) + ks({6, 6, 10, 10})},
        {"one single and one pair: the single and one card of the pair", kBeforeFarmer, 0,
         [](RolePosition& p) { line2(p, {3}, {6}, 0, 0); }, line(9, 2, 3) + ks({3, 6})},
        {"2 pairs before 2 singles", kBeforeFarmer, 0, [](RolePosition& p) { line2(p, {3, 4}, {6, 10}, 0, 0); },
         line(9, 2, 3) + ks({6, 6, 10, 10})},
        {"2 singles", kBeforeFarmer, 0, [](RolePosition& p) { line2(p, {3, 4}, {}, 0, 0); },
         line(9, 2, 3) + ks({3, 4})},
        {"else no kickers", kBeforeFarmer, 0, [](RolePosition& p) { line2(p, {3}, {}, 0, 0); }, line(9, 2, 3)},
    };
    runPickRows(*this, rows, leadTripleLine2);
}

// Two gate functions that lead the 2-triple line or step aside. The first looks at loose triples,
// the second at exchanges and the number of lines. In both, a forced pass skips the gate, shown by
// a position that the careful pass refuses.
TEST_F(LeadComboPickers, LeadTripleLine2Gates) {
    // The line 8-9 with no kickers; a triple of 5s or of 10s beside it.
    const PickRow ifLow[] = {
        {"no line", kLandlord, 1, [](RolePosition& p) { triples(p, kLandlord, {5}); }, {}},
        {"forced pass", kLandlord, 1,
         [](RolePosition& p) {
             p.plan(kLandlord).append(hr::kTripleLine2, 9);
             triples(p, kLandlord, {5, 12});
         },
         line(9, 2, 3)},
        {"fewer than 2 triples", kLandlord, 0,
         [](RolePosition& p) {
             p.plan(kLandlord).append(hr::kTripleLine2, 9);
             // The 5s lie below the line's top, which would close the gate, but a single loose
             // triple is below the count of two the gate needs, so the line leads.
             triples(p, kLandlord, {5});
         },
         line(9, 2, 3)},
        {"the line's top not above the lowest triple", kLandlord, 0,
         [](RolePosition& p) {
             p.plan(kLandlord).append(hr::kTripleLine2, 9);
             // The lowest triple equals the line's top of 9. Equal is not above, so the line still
             // leads; with 5 in place of 9 the next row gets nothing.
             triples(p, kLandlord, {9, 12});
         },
         line(9, 2, 3)},
        {"the line's top above the lowest triple: nothing", kLandlord, 0,
         [](RolePosition& p) {
             p.plan(kLandlord).append(hr::kTripleLine2, 9);
             triples(p, kLandlord, {5, 12});
         },
         {}},
    };
    runPickRows(*this, ifLow, leadTripleLine2IfLow);

    // These rows pass through leadTripleLine2IfSafeOrDouble. No exchanges opens the gate, and so
    // does a second line; one line with an exchange keeps it shut unless the pass is forced.
    const PickRow ifSafe[] = {
        {"no line", kAfterFarmer, 1, [](RolePosition&) {}, {}},
        {"forced pass", kAfterFarmer, 1,
         [](RolePosition& p) {
             p.plan(kAfterFarmer).append(hr::kTripleLine2, 9);
             exchanges(p, kAfterFarmer, kDuelTripleLine2, 1);
         },
         line(9, 2, 3)},
        {"no exchanges", kAfterFarmer, 0, [](RolePosition& p) { p.plan(kAfterFarmer).append(hr::kTripleLine2, 9); },
         line(9, 2, 3)},
        {"exactly two lines", kAfterFarmer, 0,
         [](RolePosition& p) {
             p.plan(kAfterFarmer).append(hr::kTripleLine2, 9);
             // The second line, topped by Q, does two things: it opens the gate although there is
             // an exchange, and it shows that the first line is the one to go out.
             p.plan(kAfterFarmer).append(hr::kTripleLine2, 12);
             exchanges(p, kAfterFarmer, kDuelTripleLine2, 1);
         },
         line(9, 2, 3)},
        {"one line with exchanges: nothing", kAfterFarmer, 0,
         [](RolePosition& p) {
             p.plan(kAfterFarmer).append(hr::kTripleLine2, 9);
             exchanges(p, kAfterFarmer, kDuelTripleLine2, 1);
         },
         {}},
    };
    runPickRows(*this, ifSafe, leadTripleLine2IfSafeOrDouble);
}

// --- pair lines --------------------------------------------------------------

TEST_F(LeadComboPickers, LeadLongAndOpenPairLines) {
    // One row is tried on four pickers: the long line, the 6-pair line, and the open forms for 5
    // and 4 pairs. The column for the mode reaches just the first two, so the expectation for the
    // open forms is worked out in the loop instead of being read from the row.
    struct Row {
        const char* rule;
        uint8_t top;  // 0: no line
        int pass, mode;
        // Holds for the long and the 6-pair picker. For the shorter open forms it can differ, as
        // in the row with mode 64 and a top of Q.
        bool leads;
    };
    const Row rows[] = {
        {"no line", 0, 1, 128, false},
        {"careful, mode 0, a top of Q: refused", 12, 0, 0, false},
        {"careful, mode 0, a top of J", 11, 0, 0, true},
        {"careful, mode 64, a top of Q", 12, 0, 64, true},
        {"forced, mode 0, a top of Q", 12, 1, 0, true},
    };
    for (const Row& row : rows) {
        // These pickers take the record as an argument, so the row builds its own and leaves the
        // fixture's plans alone. The fixture's reset therefore clears the keys between picks
        // without touching the line in this record.
        HandRecord r{};
        r.clear();
        if (row.top != 0) {
            // The long line is stored as count, length and top in separate bytes, since its length
            // isn't fixed by its group. With length 8, a top of 12 stands for 5-Q and a top of 11
            // for 4-J, 16 cards each.
            r.bytes[hr::kLongPairLineCount] = 1;
            r.bytes[hr::kLongPairLineLength] = 8;
            r.bytes[hr::kLongPairLineTop] = row.top;
        }
        reset();
        EXPECT_EQ(leadLongPairLine(e, r, row.pass, row.mode), row.leads) << "long: " << row.rule;
        EXPECT_EQ(written(), row.leads ? line(row.top, 8, 2) : Keys{}) << "long: " << row.rule;

        // Empties the record before the next line length. Otherwise the long line's bytes would
        // stay beside the 6-pair line, and the record would describe a different hand from the one
        // the row names.
        r.clear();
        if (row.top != 0) r.append(hr::kPairLine6, row.top);
        reset();
        EXPECT_EQ(leadPairLine6(e, r, row.pass, row.mode), row.leads) << "6: " << row.rule;
        EXPECT_EQ(written(), row.leads ? line(row.top, 6, 2) : Keys{}) << "6: " << row.rule;

        // The 5- and 4-pair open forms have no mode: careful refuses a top of Q.
        const bool openLeads = row.top != 0 && (row.pass == 1 || row.top < 12);
        // Take the row with pass 0, mode 64 and top 12. The long and 6-pair pickers lead, but
        // openLeads is false because the pass is not 1 and 12 is not below 12. With top 11 it is
        // true. So this row checks that the shorter forms ignore the mode.
        for (int n : {5, 4}) {
            r.clear();
            if (row.top != 0) r.append(n == 5 ? hr::kPairLine5 : hr::kPairLine4, row.top);
            reset();
            const bool led = n == 5 ? leadPairLine5Open(e, r, row.pass) : leadPairLine4Open(e, r, row.pass);
            EXPECT_EQ(led, openLeads) << n << ": " << row.rule;
            EXPECT_EQ(written(), openLeads ? line(row.top, n, 2) : Keys{}) << n << ": " << row.rule;
        }
    }
}

// The positions differ in the duel counts, the role and the pass; the lines themselves stay the
// same. One row refuses: the landlord on a careful pass with exchanges and no top plays. Each of
// the other rows changes one of these conditions and leads, and the whole set is run for 3, 4 and
// 5 pairs.
TEST_F(LeadComboPickers, LeadPairLineNear) {
    struct Row {
        const char* rule;
        int role, pass;
        // Counts for the duel table, not ranks: ex is the number of exchanges and top the number
        // of top plays in the line's group. The top of the line is fixed in the loop.
        uint8_t ex, top;
        bool leads;
    };
    const Row rows[] = {
        {"landlord careful, exchanges, no top plays: refused", kLandlord, 0, 1, 0, false},
        {"landlord careful, exchanges and top plays", kLandlord, 0, 1, 1, true},
        {"landlord careful, no exchanges", kLandlord, 0, 0, 0, true},
        {"landlord forced, exchanges, no top plays", kLandlord, 1, 1, 0, true},
        {"after-farmer careful, exchanges, no top plays", kAfterFarmer, 0, 1, 0, true},
        {"before-farmer careful, exchanges, no top plays", kBeforeFarmer, 0, 1, 0, true},
    };
    for (int n : {3, 4, 5}) {
        // The plan and the duel table number their groups separately, so g and dg have to name the
        // same line length. If they drifted apart, the exchanges would land in another group and
        // the refusal row would no longer test its rule.
        const HandGroup g = n == 3 ? hr::kPairLine3 : n == 4 ? hr::kPairLine4 : hr::kPairLine5;
        const int dg = n == 3 ? kDuelPairLine3 : n == 4 ? kDuelPairLine4 : kDuelPairLine5;
        reset();
        // The pass is forced, so no careful rule can be the cause: the refusal comes from the
        // empty plan alone.
        EXPECT_FALSE(leadPairLineNear(e, kLandlord, 1, n)) << n << ": no line";
        for (const Row& row : rows) {
            reset();
            // Two lines, topped 9 and A, so the keys tell which one led. The rows that lead expect
            // 9 at the top; for n = 4 that is 9 9 8 8 7 7 6 6.
            plan(row.role).append(g, 9);
            plan(row.role).append(g, 14);
            exchanges(*this, row.role, dg, row.ex);
            topPlays(*this, row.role, dg, row.top);
            EXPECT_EQ(leadPairLineNear(e, row.role, row.pass, n), row.leads) << n << ": " << row.rule;
            EXPECT_EQ(written(), row.leads ? line(9, n, 2) : Keys{}) << n << ": " << row.rule;
        }
    }
}

// Each line length has its own rule for exchanges on a careful pass. With 5 pairs the landlord is
// refused even with a top play. With 4 pairs a top play is required, and the second line goes out
// if there is one. With 3 pairs the second line is required, and a farmer is held to this too
// unless the landlord has a bomb.
TEST_F(LeadComboPickers, LeadPairLineInControl) {
    struct Row {
        const char* rule;
        int role, pass, pairs;
        int lines;  // lines topped 9 then K
        uint8_t ex, top;
        // Puts a bomb in the landlord's plan. It matters to the farmers' 3-pair rows: with one
        // line and exchanges, the answer turns from a refusal to a lead of the first line.
        bool landlordBomb;
        // The expected top also tells which line went out, 9 for the first and 13 for the second.
        // As 0 is no line's top here, it can stand for a refusal.
        uint8_t leadsTop;  // 0: nothing
    };
    const Row rows[] = {
        {"no line", kLandlord, 1, 5, 0, 0, 0, false, 0},
        {"landlord, 5 pairs, careful, exchanges: refused", kLandlord, 0, 5, 1, 1, 1, false, 0},
        {"landlord, 5 pairs, careful, no exchanges", kLandlord, 0, 5, 1, 0, 0, false, 9},
        {"landlord, 5 pairs, forced, exchanges", kLandlord, 1, 5, 1, 1, 0, false, 9},
        {"a farmer, 5 pairs, careful, exchanges", kAfterFarmer, 0, 5, 1, 1, 0, false, 9},
        {"landlord, 4 pairs, exchanges, no top plays: refused", kLandlord, 0, 4, 2, 1, 0, false, 0},
        {"landlord, 4 pairs, exchanges and top plays, two lines: the second", kLandlord, 0, 4, 2, 1, 1, false, 13},
        {"landlord, 4 pairs, exchanges and top plays, one line: the first", kLandlord, 0, 4, 1, 1, 1, false, 9},
        {"landlord, 4 pairs, no exchanges", kLandlord, 0, 4, 2, 0, 0, false, 9},
        {"a farmer, 4 pairs, exchanges, no top plays", kBeforeFarmer, 0, 4, 2, 1, 0, false, 9},
        {"landlord, 3 pairs, exchanges, one line: refused", kLandlord, 0, 3, 1, 1, 1, false, 0},
        {"landlord, 3 pairs, exchanges, two lines: the second", kLandlord, 0, 3, 2, 1, 1, false, 13},
        {"landlord, 3 pairs, no exchanges, two lines: the first", kLandlord, 0, 3, 2, 0, 0, false, 9},
        {"landlord, 3 pairs, forced, one line", kLandlord, 1, 3, 1, 1, 0, false, 9},
        {"a farmer, 3 pairs, exchanges, one line, landlord without bombs: refused", kAfterFarmer, 0, 3, 1, 1, 1,
         false, 0},
        {"a farmer, 3 pairs, exchanges, two lines, landlord without bombs: the second", kBeforeFarmer, 0, 3, 2, 1,
         1, false, 13},
        {"a farmer, 3 pairs, exchanges, one line, the landlord holds a bomb", kAfterFarmer, 0, 3, 1, 1, 0, true, 9},
        {"a farmer, 3 pairs, forced, one line", kAfterFarmer, 1, 3, 1, 1, 0, false, 9},
    };
    for (const Row& row : rows) {
        reset();
        const HandGroup g = row.pairs == 3 ? hr::kPairLine3 : row.pairs == 4 ? hr::kPairLine4 : hr::kPairLine5;
        const int dg = row.pairs == 3 ? kDuelPairLine3 : row.pairs == 4 ? kDuelPairLine4 : kDuelPairLine5;
        if (row.lines >= 1) plan(row.role).append(g, 9);
        // Appended after the line topped 9, so it is the second line of the group. The in-control
        // rules pick by position in the group, and swapping the two appends would swap the
        // expected tops.
        if (row.lines >= 2) plan(row.role).append(g, 13);
        exchanges(*this, row.role, dg, row.ex);
        topPlays(*this, row.role, dg, row.top);
        // Written even when the landlord is the one leading, but those rows leave the flag false,
        // so in practice it arms the landlord against a farmer.
        if (row.landlordBomb) plan(kLandlord).append(hr::kBombs, 4);
        EXPECT_EQ(leadPairLineInControl(e, row.role, row.pass, row.pairs), row.leadsTop != 0) << row.rule;
        EXPECT_EQ(written(), row.leadsTop ? line(row.leadsTop, row.pairs, 2) : Keys{}) << row.rule;
    }
}

// The 3-pair line 7-9 (or T-Q) with two singles beside it: 3 plays.
void pairLine3(RolePosition& p, int role, uint8_t top) {
    // One line and two singles make 3 plays, one more than the 2 that let a farmer lead past the
    // tests on the landlord's own line. Rows about those tests use this helper; rows about few
    // plays build the position themselves with one single.
    p.plan(role).append(hr::kPairLine3, top);
    singles(p, role, {3, 4});
}

// The landlord's careful limit lies between a top of Q and of K, a farmer's between 9 and 10. A
// farmer below the limit still looks at the landlord: next to move, with a 3-pair line of another
// top and 3 plays left, it refuses. The before-farmer enters these tests just when it has 4
// exchanges or its own top pair; otherwise it leads freely.
TEST_F(LeadComboPickers, LeadPairLine3Open) {
    const PickRow rows[] = {
        {"no line", kLandlord, 1, [](RolePosition&) {}, {}},
        {"landlord careful: a top of K refused", kLandlord, 0, [](RolePosition& p) { pairLine3(p, kLandlord, 13); },
         {}},
        {"landlord careful: a top of Q", kLandlord, 0, [](RolePosition& p) { pairLine3(p, kLandlord, 12); },
         line(12, 3, 2)},
        {"landlord forced: a top of K", kLandlord, 1, [](RolePosition& p) { pairLine3(p, kLandlord, 13); },
         line(13, 3, 2)},
        {"after-farmer careful: a top of 10 refused", kAfterFarmer, 0,
         [](RolePosition& p) { pairLine3(p, kAfterFarmer, 10); }, {}},
        {"after-farmer forced: a top of 10", kAfterFarmer, 1, [](RolePosition& p) { pairLine3(p, kAfterFarmer, 10); },
         line(10, 3, 2)},
        {"after-farmer: 2 plays, the landlord next with another line", kAfterFarmer, 0,
         [](RolePosition& p) {
             p.plan(kAfterFarmer).append(hr::kPairLine3, 9);
             // One single instead of two, so 1 + 1 = 2 plays. The landlord is next with a line
             // topped by Q, which refuses the same lead when 3 plays are left.
             singles(p, kAfterFarmer, {3});
             p.plan(kLandlord).append(hr::kPairLine3, 12);
             p.e.ai().landlordSeat = 1;
         },
         line(9, 3, 2)},
        {"after-farmer: the landlord not the next seat", kAfterFarmer, 0,
         [](RolePosition& p) {
             pairLine3(p, kAfterFarmer, 9);
             p.plan(kLandlord).append(hr::kPairLine3, 12);
             // The landlord's line topped by Q would count against the lead if the landlord were
             // next to move. Seat 2 takes that condition away and nothing else.
             p.e.ai().landlordSeat = 2;
         },
         line(9, 3, 2)},
        {"after-farmer: the landlord next without a 3-pair line", kAfterFarmer, 0,
         [](RolePosition& p) {
             pairLine3(p, kAfterFarmer, 9);
             p.e.ai().landlordSeat = 1;
         },
         line(9, 3, 2)},
        {"after-farmer: the landlord next with the same top", kAfterFarmer, 0,
         [](RolePosition& p) {
             pairLine3(p, kAfterFarmer, 9);
             // Both lines are topped by 9. The refusal needs different tops, so equal ones let the
             // lead through; the next row changes this one key to 12 and expects nothing.
             p.plan(kLandlord).append(hr::kPairLine3, 9);
             p.e.ai().landlordSeat = 1;
         },
         line(9, 3, 2)},
        {"after-farmer: the landlord next with another top: refused", kAfterFarmer, 0,
         [](RolePosition& p) {
             pairLine3(p, kAfterFarmer, 9);
             p.plan(kLandlord).append(hr::kPairLine3, 12);
             p.e.ai().landlordSeat = 1;
         },
         {}},
        {"before-farmer: few exchanges, no top pair: a high line leads", kBeforeFarmer, 0,
         [](RolePosition& p) {
             pairLine3(p, kBeforeFarmer, 13);
             // Three is the largest count that keeps the before-farmer out of the careful tests.
             // To prove that they are skipped, the position fails each of them: a top of K, 3
             // plays, and the landlord next with a line of another top.
             p.e.ai().beforeLandlordDuelTable[0] = 3;
             p.plan(kLandlord).append(hr::kPairLine3, 14);
             p.e.ai().landlordSeat = 1;
         },
         line(13, 3, 2)},
        {"before-farmer: 4 exchanges: a top of 10 refused", kBeforeFarmer, 0,
         [](RolePosition& p) {
             pairLine3(p, kBeforeFarmer, 10);
             // At 4 the careful tests apply, and the top of 10 is refused just as it is for the
             // after-farmer.
             p.e.ai().beforeLandlordDuelTable[0] = 4;
         },
         {}},
        {"before-farmer: its top pair: a top of 10 refused", kBeforeFarmer, 0,
         [](RolePosition& p) {
             pairLine3(p, kBeforeFarmer, 10);
             // The second way into the careful tests: the exchange count stays low, but a top pair
             // of its own is enough to make the limit on the line's top count.
             p.e.ai().beforeLandlordTopPair = 14;
         },
         {}},
        {"before-farmer: 4 exchanges, 2 plays", kBeforeFarmer, 0,
         [](RolePosition& p) {
             p.plan(kBeforeFarmer).append(hr::kPairLine3, 9);
             singles(p, kBeforeFarmer, {3});
             // The tests apply because of the 4 exchanges, and the landlord's line topped by Q
             // would refuse the lead. The line and one single make 2 plays, which outweighs it.
             p.e.ai().beforeLandlordDuelTable[0] = 4;
             p.plan(kLandlord).append(hr::kPairLine3, 12);
             p.e.ai().landlordSeat = 1;
         },
         line(9, 3, 2)},
        {"before-farmer: 4 exchanges, the landlord next with another top: refused", kBeforeFarmer, 0,
         [](RolePosition& p) {
             pairLine3(p, kBeforeFarmer, 9);
             p.e.ai().beforeLandlordDuelTable[0] = 4;
             p.plan(kLandlord).append(hr::kPairLine3, 12);
             p.e.ai().landlordSeat = 1;
         },
         {}},
        {"before-farmer: 4 exchanges, the landlord next with the same top", kBeforeFarmer, 0,
         [](RolePosition& p) {
             pairLine3(p, kBeforeFarmer, 9);
             p.e.ai().beforeLandlordDuelTable[0] = 4;
             // The landlord's top matches its own 9, so the lead goes through although the careful
             // tests apply. The row before differs by the landlord's 12 and is refused.
             p.plan(kLandlord).append(hr::kPairLine3, 9);
             p.e.ai().landlordSeat = 1;
         },
         line(9, 3, 2)},
        {"before-farmer: 4 exchanges, the landlord not next", kBeforeFarmer, 0,
         [](RolePosition& p) {
             pairLine3(p, kBeforeFarmer, 9);
             p.e.ai().beforeLandlordDuelTable[0] = 4;
             p.plan(kLandlord).append(hr::kPairLine3, 12);
             p.e.ai().landlordSeat = 2;
         },
         line(9, 3, 2)},
    };
    runPickRows(*this, rows, leadPairLine3Open);
}

}  // namespace

// --- triples with a kicker ---------------------------------------------------

namespace triplesTable {

// Order of the lists: triples, singles, pairs. The number of plays in the row names counts a
// kicker together with its triple: {9}, {3} is one play, {15}, {3, 4} is two, and {5, 12}, {3},
// {6} is also two, because each triple takes one of the loose cards.
void plan(RolePosition& p, int role, std::initializer_list<uint8_t> t, std::initializer_list<uint8_t> s,
          std::initializer_list<uint8_t> pr) {
    triples(p, role, t);
    singles(p, role, s);
    pairs(p, role, pr);
}

}  // namespace triplesTable

// The using-declaration in the body is needed: the fixture has a member named plan, and lookup
// inside a test would stop at that member before reaching a helper in a namespace. The rules run
// from the special case of two triples with 2 plays, over reserved kickers, to what is held. There
// a lone single goes out if it is below the pair, otherwise the pair does.
TEST_F(LeadComboPickers, ChooseTripleKicker) {
    using triplesTable::plan;
    // Led through leadSmallestTriple: the lowest triple, then its kicker.
    const PickRow rows[] = {
        {"two triples, 2 plays, a single and a pair, no safe single: the single", kAfterFarmer, 0,
         [](RolePosition& p) { plan(p, kAfterFarmer, {5, 12}, {3}, {6}); }, ks({5, 5, 5, 3})},
        {"... a safe single, no top plays in triples: the pair", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {5, 12}, {3}, {6});
             // The safe single is worth keeping, so the kicker moves from the 3 to the pair. With
             // no top play among the triples the whole pair goes: 5 5 5 6 6.
             p.e.ai().afterFarmerSafeSingles[0] = 1;
         },
         ks({5, 5, 5, 6, 6})},
        {"... a safe single and a top play in triples: one card of the pair", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {5, 12}, {3}, {6});
             p.e.ai().afterFarmerSafeSingles[0] = 1;
             // A top play in triples changes the kicker from the pair to one of its cards, 5 5 5
             // 6, and the second 6 stays in hand beside the single.
             topPlays(p, kAfterFarmer, kDuelTriples, 1);
         },
         ks({5, 5, 5, 6})},
        {"two triples, 2 plays, one single and a safe single: no kicker", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {5, 12}, {3}, {});
             // The only loose card is the single, and it is safe. It stays in hand and the triple
             // goes out bare, where the next row without a safe single sends 5 5 5 3.
             p.e.ai().afterFarmerSafeSingles[0] = 1;
         },
         ks({5, 5, 5})},
        {"two triples, 2 plays, one single, no safe single: the single", kAfterFarmer, 0,
         [](RolePosition& p) { plan(p, kAfterFarmer, {5, 12}, {3}, {}); }, ks({5, 5, 5, 3})},
        {"two triples, 2 plays, only a pair: one card of it", kAfterFarmer, 0,
         [](RolePosition& p) { plan(p, kAfterFarmer, {5, 12}, {}, {6}); }, ks({5, 5, 5, 6})},
        {"a single kicker reserved: the lowest single", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {9}, {4, 7}, {3});
             // One of each kind is reserved and the pair of 3s is lower than both singles. The
             // farmer still takes the single 4, so the reserved kind decides before rank does.
             p.e.ai().afterFarmerSingleKickers = 1;
             p.e.ai().afterFarmerPairKickers = 1;
         },
         ks({9, 9, 9, 4})},
        {"landlord: fewer single kickers than pair kickers: the pair", kLandlord, 0,
         [](RolePosition& p) {
             plan(p, kLandlord, {9}, {3, 4}, {6, 7});
             // The landlord compares the two counts: 1 single against 2 pairs gives the pair. The
             // next row makes them 1 and 1, and the tie goes to the single.
             p.e.ai().landlordSingleKickers = 1;
             p.e.ai().landlordPairKickers = 2;
         },
         ks({9, 9, 9, 6, 6})},
        {"landlord: as many single kickers as pair kickers: the single", kLandlord, 0,
         [](RolePosition& p) {
             plan(p, kLandlord, {9}, {3, 4}, {6, 7});
             p.e.ai().landlordSingleKickers = 1;
             p.e.ai().landlordPairKickers = 1;
         },
         ks({9, 9, 9, 3})},
        {"a pair kicker reserved: the lowest pair", kBeforeFarmer, 0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9}, {3}, {6, 7});
             p.e.ai().beforeFarmerPairKickers = 1;
         },
         ks({9, 9, 9, 6, 6})},
        {"none reserved, nothing beside: no kicker", kAfterFarmer, 0,
         [](RolePosition& p) { plan(p, kAfterFarmer, {9}, {}, {}); }, ks({9, 9, 9})},
        {"none reserved, only a pair: the pair", kAfterFarmer, 0,
         [](RolePosition& p) { plan(p, kAfterFarmer, {9}, {}, {13}); }, ks({9, 9, 9, 13, 13})},
        {"none reserved, only a single: the single", kAfterFarmer, 0,
         [](RolePosition& p) { plan(p, kAfterFarmer, {9}, {13}, {}); }, ks({9, 9, 9, 13})},
        {"none reserved, 2 singles: the lowest single", kAfterFarmer, 0,
         [](RolePosition& p) { plan(p, kAfterFarmer, {9}, {5, 13}, {3}); }, ks({9, 9, 9, 5})},
        {"none reserved, a single and a pair not above it: the pair", kAfterFarmer, 0,
         [](RolePosition& p) { plan(p, kAfterFarmer, {9}, {5}, {5}); }, ks({9, 9, 9, 5, 5})},
        {"none reserved, a single below the pair: the single", kAfterFarmer, 0,
         [](RolePosition& p) { plan(p, kAfterFarmer, {9}, {5}, {6}); }, ks({9, 9, 9, 5})},
        {"none reserved, pairs only: the lowest pair", kAfterFarmer, 0,
         [](RolePosition& p) { plan(p, kAfterFarmer, {9}, {}, {6, 7}); }, ks({9, 9, 9, 6, 6})},
    };
    // leadSmallestTriple has no pass parameter, while the runner hands over three arguments. The
    // lambda drops the last one, so the pass column has no effect in this table.
    runPickRows(*this, rows, [](RuleEngineState& e, int role, int) { return leadSmallestTriple(e, role); });
}

// Careful leads are rare here: a top triple below K, a lowest triple of 4, or for the after-farmer
// a partner whose top triple is higher. That partner rule is tried first; when it doesn't apply,
// the later rules judge the triple as usual. The rows with a triple of 9s rely on this, because no
// later rule leads them.
TEST_F(LeadComboPickers, LeadTripleOpenLandlordAndAfterFarmer) {
    using triplesTable::plan;
    const PickRow rows[] = {
        {"no triple", kLandlord, 1, [](RolePosition& p) { singles(p, kLandlord, {3}); }, {}},
        {"landlord forced: the smallest triple", kLandlord, 1,
         [](RolePosition& p) { plan(p, kLandlord, {14}, {}, {}); }, ks({14, 14, 14})},
        {"landlord: the top triple, lowest below K", kLandlord, 0,
         [](RolePosition& p) {
             plan(p, kLandlord, {12}, {}, {});
             // The mark and the lowest triple are both 12, below the limit of 13, so the triple
             // leads. The next row has 13 in both places and gets nothing.
             p.e.ai().landlordHoldsTopTriple = 12;
         },
         ks({12, 12, 12})},
        {"landlord: the top triple, lowest K: nothing", kLandlord, 0,
         [](RolePosition& p) {
             plan(p, kLandlord, {13}, {}, {});
             p.e.ai().landlordHoldsTopTriple = 13;
         },
         {}},
        {"landlord: a lowest triple of 4", kLandlord, 0, [](RolePosition& p) { plan(p, kLandlord, {4}, {}, {}); },
         ks({4, 4, 4})},
        {"landlord: a lowest triple of 5 without the top: nothing", kLandlord, 0,
         [](RolePosition& p) { plan(p, kLandlord, {5}, {}, {}); }, {}},
        {"after-farmer forced: the smallest triple", kAfterFarmer, 1,
         [](RolePosition& p) { plan(p, kAfterFarmer, {13}, {}, {}); }, ks({13, 13, 13})},
        {"after-farmer: the partner's higher top triple, the partner without singles", kAfterFarmer, 0,
         [](RolePosition& p) {
             // A single 3 is held, yet the triple goes out bare: a kicker is added just when both
             // farmers hold singles, and the partner has none here. The next row gives the partner
             // a 4 and the 3 goes along.
             plan(p, kAfterFarmer, {9}, {3}, {});
             p.e.ai().landlordTopSingle = 14;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
             p.e.ai().beforeLandlordTopTriple = 12;
         },
         ks({9, 9, 9})},
        {"after-farmer: the partner's higher top triple, both with singles", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {9}, {3}, {});
             singles(p, kBeforeFarmer, {4});
             p.e.ai().landlordTopSingle = 14;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
             p.e.ai().beforeLandlordTopTriple = 12;
         },
         ks({9, 9, 9, 3})},
        {"after-farmer: the partner's top triple not above its own: on to the later rules", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {9}, {3}, {});
             p.e.ai().landlordTopSingle = 14;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
             // The partner's 9 equals its own 9 and is therefore not higher, so the partner rule
             // steps aside. The triple is neither a top triple nor as low as 4, and nothing is
             // led.
             p.e.ai().beforeLandlordTopTriple = 9;
         },
         {}},
        {"after-farmer: the partner's outlook open: on to the later rules", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {9}, {3}, {});
             p.e.ai().landlordTopSingle = 14;
             p.e.ai().beforeLandlordTopTriple = 12;
         },
         {}},
        {"after-farmer: its top triple, lowest Q", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {12}, {}, {});
             p.e.ai().afterLandlordTopTriple = 12;
         },
         ks({12, 12, 12})},
        {"after-farmer: its top triple, lowest K: nothing", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {13}, {}, {});
             p.e.ai().afterLandlordTopTriple = 13;
         },
         {}},
        {"after-farmer: its top single, the landlord without the rocket: nothing", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {4}, {}, {});
             // A triple of 4s would lead by the last rule. The top single stops it before that
             // rule is reached, and the landlord's outlook at 0x40 does the same in the next row.
             p.e.ai().afterLandlordTopSingle = 14;
         },
         {}},
        {"after-farmer: the landlord's outlook set, no rocket: nothing", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {4}, {}, {});
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         {}},
        {"after-farmer: its top single, the landlord with the rocket: a low triple leads", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {4}, {}, {});
             p.e.ai().afterLandlordTopSingle = 14;
             // The same top single as in the refused row. The landlord's rocket takes away the
             // block, and the triple of 4s leads again by its low rank.
             p.plan(kLandlord).append(hr::kRocket, kEngineSmallJoker);
         },
         ks({4, 4, 4})},
        {"after-farmer: a lowest triple of 4", kAfterFarmer, 0,
         [](RolePosition& p) { plan(p, kAfterFarmer, {4}, {}, {}); }, ks({4, 4, 4})},
        {"after-farmer: a lowest triple of 5: nothing", kAfterFarmer, 0,
         [](RolePosition& p) { plan(p, kAfterFarmer, {5}, {}, {}); }, {}},
    };
    runPickRows(*this, rows, leadTripleOpen);

    // The partner holds a single and the after-farmer none: the triple stays
    // written, but the picker reports nothing.
    reset();
    // The pair of 6s makes the hand more than a bare triple, but it is no single. The partner rule
    // applies as in the rows above, 12 being above 9, and then finds a single on just one side.
    plan(*this, kAfterFarmer, {9}, {}, {6});
    singles(*this, kBeforeFarmer, {4});
    e.ai().landlordTopSingle = 14;
    e.ai().beforeFarmerOutlook[1] = 0x40;
    e.ai().beforeLandlordTopTriple = 12;
    // Return value and keys disagree here on purpose of the check: false, with three 9s already
    // written. Code that follows this picker can't take a false result to mean that no keys were
    // added. The rows above can't express this, since they derive the return value from the keys.
    EXPECT_FALSE(leadTripleOpen(e, kAfterFarmer, 0));
    EXPECT_EQ(written(), ks({9, 9, 9}));
}

// The forced pass tries a chain: the landlord open or without triples, a triple that reaches the
// landlord's top, a reserved kicker the landlord can't match, and at last two cards of the triple
// if no single or pair is held. The careful pass first looks at the landlord's top single, then
// splits by the number of triples, and falls into the same chain when the landlord holds a
// 2-triple line but no loose triple.
TEST_F(LeadComboPickers, LeadTripleOpenBeforeFarmer) {
    using triplesTable::plan;
    const PickRow rows[] = {
        {"forced, the landlord open: the lowest triple with its kicker", kBeforeFarmer, 1,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9}, {3}, {});
             triples(p, kLandlord, {12});
         },
         ks({9, 9, 9, 3})},
        {"forced, the landlord near control without triples: the smallest triple", kBeforeFarmer, 1,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9}, {3}, {});
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         ks({9, 9, 9, 3})},
        {"forced, triples exchanges, the lowest triple reaches the landlord's top", kBeforeFarmer, 1,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {10}, {3}, {});
             // The landlord's top triple is 10 as well. Reaching it includes being equal, so the
             // 10s lead with the 3.
             triples(p, kLandlord, {10});
             p.e.ai().landlordOutlook[1] = 0x40;
             exchanges(p, kLandlord, kDuelTriples, 1);
         },
         ks({10, 10, 10, 3})},
        {"forced, triples exchanges, the second triple reaches it", kBeforeFarmer, 1,
         [](RolePosition& p) {
             // The lowest triple, 5, stays below the landlord's 10, but the second, 12, reaches
             // it. The pick skips to the second and takes the same kicker, the 3.
             plan(p, kBeforeFarmer, {5, 12}, {3}, {});
             triples(p, kLandlord, {10});
             p.e.ai().landlordOutlook[1] = 0x40;
             exchanges(p, kLandlord, kDuelTriples, 1);
         },
         ks({12, 12, 12, 3})},
        {"forced, the landlord's 2-triple line top counts as its top triple", kBeforeFarmer, 1,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {10}, {3}, {});
             triples(p, kLandlord, {5});
             // The loose triple of 5s would be reached by the 10s. The line topped by Q raises the
             // landlord's top to 12, which 10 doesn't reach, and with a single in hand and nothing
             // reserved the chain ends empty.
             p.plan(kLandlord).append(hr::kTripleLine2, 12);
             p.e.ai().landlordOutlook[1] = 0x40;
             exchanges(p, kLandlord, kDuelTriples, 1);
         },
         {}},
        {"forced, the landlord reserves no single kicker, it does: triple and single", kBeforeFarmer, 1,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9}, {3}, {6});
             triples(p, kLandlord, {12});
             p.e.ai().landlordOutlook[1] = 0x40;
             // The landlord reserves no single kicker and this side reserves one, so the triple
             // takes the 3. A pair kicker is reserved as well, which shows that the single is
             // tested first.
             p.e.ai().beforeFarmerSingleKickers = 1;
             p.e.ai().beforeFarmerPairKickers = 1;
         },
         ks({9, 9, 9, 3})},
        {"forced, the landlord reserves no pair kicker, it does: triple and pair", kBeforeFarmer, 1,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9}, {3}, {6});
             triples(p, kLandlord, {12});
             p.e.ai().landlordOutlook[1] = 0x40;
             // Gives the landlord a single kicker too, which closes the rule of the row before.
             // Pair kickers stand at 1 against 0, so the triple goes out with 6 6.
             p.e.ai().landlordSingleKickers = 1;
             p.e.ai().beforeFarmerSingleKickers = 1;
             p.e.ai().beforeFarmerPairKickers = 1;
         },
         ks({9, 9, 9, 6, 6})},
        {"forced, a single held and no kicker rule: nothing", kBeforeFarmer, 1,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9}, {3}, {});
             triples(p, kLandlord, {12});
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         {}},
        {"forced, neither single nor pair: two cards of the triple", kBeforeFarmer, 1,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9}, {}, {});
             triples(p, kLandlord, {12});
             // No exchange, no reserved kicker, and neither a single nor a pair in hand. The lead
             // is two of the three 9s, so this picker can end in a pair play; one loose single
             // instead makes it refuse, as the row before shows.
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         ks({9, 9})},
        {"careful, the landlord's top single, the partner's top triple above: with a single each", kBeforeFarmer,
         0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9}, {3}, {});
             singles(p, kAfterFarmer, {4});
             p.e.ai().landlordTopSingle = 14;
             // The partner's top triple of 12 is above the 9s, and both farmers hold a single, so
             // the 3 goes along. Without the partner's single the triple goes bare, and with the
             // partner's top at 9, no longer above, nothing is led.
             p.e.ai().afterLandlordTopTriple = 12;
         },
         ks({9, 9, 9, 3})},
        {"careful, the landlord's top single, the partner without a single: alone", kBeforeFarmer, 0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9}, {3}, {});
             p.e.ai().landlordTopSingle = 14;
             p.e.ai().afterLandlordTopTriple = 12;
         },
         ks({9, 9, 9})},
        {"careful, the landlord's top single, the partner's top triple not above: nothing", kBeforeFarmer, 0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9}, {3}, {});
             p.e.ai().landlordTopSingle = 14;
             p.e.ai().afterLandlordTopTriple = 9;
         },
         {}},
        {"careful, two triples, one of them 2s: nothing", kBeforeFarmer, 0,
         [](RolePosition& p) {
             // The lowest triple is an ordinary 9, yet the 2s as the second one stop the lead. The
             // landlord is open here, which would otherwise lead the smallest triple, as the next
             // row does with Ks.
             plan(p, kBeforeFarmer, {9, 15}, {}, {});
             triples(p, kLandlord, {12});
         },
         {}},
        {"careful, two triples, the landlord open: the smallest", kBeforeFarmer, 0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9, 13}, {}, {});
             triples(p, kLandlord, {12});
         },
         ks({9, 9, 9})},
        {"careful, two triples, the landlord near control with triples exchanges: the smallest", kBeforeFarmer, 0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9, 13}, {}, {});
             triples(p, kLandlord, {12});
             p.e.ai().landlordOutlook[1] = 0x40;
             exchanges(p, kLandlord, kDuelTriples, 1);
         },
         ks({9, 9, 9})},
        {"careful, two triples, its pair kicker where the landlord has none", kBeforeFarmer, 0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9, 13}, {3}, {6});
             triples(p, kLandlord, {12});
             p.e.ai().landlordOutlook[1] = 0x40;
             // Its own pair kicker stands at 1 and the landlord's at 0, so the pair of 6s goes
             // along. The single of 3s would stop the lead without this reservation; the next row
             // has just that single and gets nothing.
             p.e.ai().beforeFarmerPairKickers = 1;
         },
         ks({9, 9, 9, 6, 6})},
        {"careful, two triples, a single held: nothing", kBeforeFarmer, 0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9, 13}, {3}, {});
             triples(p, kLandlord, {12});
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         {}},
        {"careful, two triples, nothing beside: two cards", kBeforeFarmer, 0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9, 13}, {}, {});
             triples(p, kLandlord, {12});
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         ks({9, 9})},
        {"careful, one triple of 2s: nothing", kBeforeFarmer, 0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {15}, {}, {});
             triples(p, kLandlord, {12});
         },
         {}},
        {"careful, one triple, 2 plays", kBeforeFarmer, 0,
         [](RolePosition& p) {
             // One triple and two singles, with one single going along as the kicker, make 2
             // plays. That is few enough to lead even aces against a landlord near control.
             plan(p, kBeforeFarmer, {14}, {3, 13}, {});
             triples(p, kLandlord, {12});
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         ks({14, 14, 14, 3})},
        {"careful, one triple below 11, 5 plays, the landlord open", kBeforeFarmer, 0,
         [](RolePosition& p) {
             // Six groups with one single used as the kicker make 5 plays. At that number the
             // triple has to be below 11 and the landlord open; the next row changes the triple to
             // J and is refused.
             plan(p, kBeforeFarmer, {10}, {3, 4, 5, 6, 7}, {});
             triples(p, kLandlord, {12});
         },
         ks({10, 10, 10, 3})},
        {"careful, one triple of J, 5 plays, the landlord open: nothing", kBeforeFarmer, 0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {11}, {3, 4, 5, 6, 7}, {});
             triples(p, kLandlord, {12});
         },
         {}},
        {"careful, one triple, 3 plays, the landlord's lowest triple 2s", kBeforeFarmer, 0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {11}, {3, 4, 5}, {});
             // The landlord's lowest triple is 15, so it has nothing lower to answer with, and 3
             // plays are few enough. The next row makes it 14 and the lead is refused.
             triples(p, kLandlord, {15});
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         ks({11, 11, 11, 3})},
        {"careful, one triple, 3 plays, the landlord's lowest triple A: nothing", kBeforeFarmer, 0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {11}, {3, 4, 5}, {});
             triples(p, kLandlord, {14});
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         {}},
        {"careful, the landlord without triples: a triple of 2s refused", kBeforeFarmer, 0,
         [](RolePosition& p) { plan(p, kBeforeFarmer, {15}, {}, {}); }, {}},
        {"careful, the landlord without triples: the smallest", kBeforeFarmer, 0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {13}, {3}, {});
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         ks({13, 13, 13, 3})},
        {"careful, the landlord near control with a 2-triple line: the forced sequence, no single-kicker test",
         kBeforeFarmer, 0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9, 13, 14}, {3}, {});
             p.plan(kLandlord).append(hr::kTripleLine2, 12);
             p.e.ai().landlordOutlook[1] = 0x40;
             // On a forced pass one reserved single against none of the landlord's would give 9 9
             // 9 3. The careful pass enters the chain without that test, and the single in hand
             // then rules out the two-card lead, so nothing is written.
             p.e.ai().beforeFarmerSingleKickers = 1;
         },
         {}},
    };
    runPickRows(*this, rows, leadTripleOpen);
}

// The first gate concerns exchanges without top plays: it stops the landlord and the
// before-farmer, while the after-farmer may still get through with a reserved pair. The next gates
// concern 2s and aces. What passes then gets a kicker, with special choices when two triples are
// held.
TEST_F(LeadComboPickers, LeadTripleNear) {
    using triplesTable::plan;
    const PickRow rows[] = {
        {"no triple", kLandlord, 1, [](RolePosition& p) { singles(p, kLandlord, {3}); }, {}},
        {"landlord careful, triples exchanges without top plays: nothing", kLandlord, 0,
         [](RolePosition& p) {
             plan(p, kLandlord, {9}, {3}, {});
             exchanges(p, kLandlord, kDuelTriples, 1);
         },
         {}},
        {"before-farmer careful, the same: nothing", kBeforeFarmer, 0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {9}, {3}, {});
             exchanges(p, kBeforeFarmer, kDuelTriples, 1);
         },
         {}},
        {"landlord forced, the same: leads", kLandlord, 1,
         [](RolePosition& p) {
             plan(p, kLandlord, {9}, {3}, {});
             exchanges(p, kLandlord, kDuelTriples, 1);
         },
         ks({9, 9, 9, 3})},
        {"landlord careful, exchanges and a top play: leads", kLandlord, 0,
         [](RolePosition& p) {
             plan(p, kLandlord, {9}, {3}, {});
             exchanges(p, kLandlord, kDuelTriples, 1);
             topPlays(p, kLandlord, kDuelTriples, 1);
         },
         ks({9, 9, 9, 3})},
        {"after-farmer, the same: the triple with its pair kicker where the landlord has no pairs", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {9}, {3}, {6});
             exchanges(p, kAfterFarmer, kDuelTriples, 1);
             p.e.ai().afterFarmerPairKickers = 1;
             // One pair in this landlord record is tolerated, and the pair kicker goes along. The
             // two rows below find the limits: a pair in the landlord's plan, or a second pair in
             // this record, and nothing is led.
             p.recs(kLandlord)[2]->append(hr::kPairs, 12);
         },
         ks({9, 9, 9, 6, 6})},
        {"after-farmer, the landlord's plan holds a pair: nothing", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {9}, {3}, {6});
             exchanges(p, kAfterFarmer, kDuelTriples, 1);
             p.e.ai().afterFarmerPairKickers = 1;
             pairs(p, kLandlord, {12});
         },
         {}},
        {"after-farmer, the landlord's rec2 holds 2 pairs: nothing", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {9}, {3}, {6});
             exchanges(p, kAfterFarmer, kDuelTriples, 1);
             p.e.ai().afterFarmerPairKickers = 1;
             p.recs(kLandlord)[2]->append(hr::kPairs, 12);
             p.recs(kLandlord)[2]->append(hr::kPairs, 13);
         },
         {}},
        {"after-farmer, no pair kicker reserved: nothing", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {9}, {3}, {6});
             exchanges(p, kAfterFarmer, kDuelTriples, 1);
         },
         {}},
        {"landlord careful: 2s refused", kLandlord, 0, [](RolePosition& p) { plan(p, kLandlord, {15}, {3}, {}); },
         {}},
        {"landlord forced: 2s led", kLandlord, 1, [](RolePosition& p) { plan(p, kLandlord, {15}, {3}, {}); },
         ks({15, 15, 15, 3})},
        {"landlord careful: aces with 7 singles refused", kLandlord, 0,
         [](RolePosition& p) { plan(p, kLandlord, {14}, {3, 4, 5, 6, 7, 8, 9}, {}); }, {}},
        {"landlord careful: aces with 8 singles", kLandlord, 0,
         [](RolePosition& p) { plan(p, kLandlord, {14}, {3, 4, 5, 6, 7, 8, 9, 10}, {}); }, ks({14, 14, 14, 3})},
        {"farmer careful, 2s, the landlord's rocket near control: refused", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {15}, {3, 4}, {});
             p.plan(kAfterFarmer).append(hr::kBombs, 5);
             p.plan(kLandlord).append(hr::kRocket, kEngineSmallJoker);
             // The farmer holds a bomb of its own, so being unarmed isn't the reason for the
             // refusal. It is the landlord's rocket together with outlook 0x40; the next row has
             // the same cards with 0x80 and leads the 2s.
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         {}},
        {"farmer careful, 2s, the landlord's rocket in control, the farmer armed too", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {15}, {3, 4}, {});
             p.plan(kAfterFarmer).append(hr::kBombs, 5);
             p.plan(kLandlord).append(hr::kRocket, kEngineSmallJoker);
             p.e.ai().landlordOutlook[1] = 0x80;
         },
         ks({15, 15, 15, 3})},
        {"farmer careful, 2s, the landlord armed and the farmer not: refused", kBeforeFarmer, 0,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {15}, {3, 4}, {});
             p.plan(kLandlord).append(hr::kBombs, 5);
         },
         {}},
        {"farmer careful, 2s, one play left", kBeforeFarmer, 0,
         [](RolePosition& p) {
             // The triple and its one single make a single play, so the hand would be empty after
             // it. That outweighs the landlord's bomb, which refuses the same 2s when a second
             // single is left.
             plan(p, kBeforeFarmer, {15}, {3}, {});
             p.plan(kLandlord).append(hr::kBombs, 5);
         },
         ks({15, 15, 15, 3})},
        {"farmer forced, 2s, the landlord armed", kBeforeFarmer, 1,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {15}, {3, 4}, {});
             p.plan(kLandlord).append(hr::kBombs, 5);
         },
         ks({15, 15, 15, 3})},
        {"farmer forced, 2s, its twos flag 2: refused", kBeforeFarmer, 1,
         [](RolePosition& p) {
             plan(p, kBeforeFarmer, {15}, {3, 4}, {});
             // A value of 2 holds back the triple of 2s even on a forced pass, where the row
             // before leads it against an armed landlord. The in-control table has the same rule
             // for the landlord.
             p.e.ai().beforeFarmerTwosAsSingles = 2;
         },
         {}},
        {"two triples, 2 plays, a single and a pair, a safe single: the lower as one card", kAfterFarmer, 0,
         [](RolePosition& p) {
             // The single is 7 and the pair 4, so the lower rank belongs to the pair. With a safe
             // single the lower of the two is played as one card, which splits the pair: 5 5 5 4.
             // The next row has no safe single and plays the 7.
             plan(p, kAfterFarmer, {5, 12}, {7}, {4});
             p.e.ai().afterFarmerSafeSingles[0] = 1;
         },
         ks({5, 5, 5, 4})},
        {"two triples, 2 plays, a single and a pair, no safe single: the kicker choice", kAfterFarmer, 0,
         [](RolePosition& p) { plan(p, kAfterFarmer, {5, 12}, {7}, {4}); }, ks({5, 5, 5, 7})},
        {"two triples, 2 plays, only a pair: one card", kAfterFarmer, 0,
         [](RolePosition& p) { plan(p, kAfterFarmer, {5, 12}, {}, {4}); }, ks({5, 5, 5, 4})},
        {"two triples, 3 plays, 2 pairs: the lowest pair, a single kicker reserved or not", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {5, 12}, {3}, {4, 6});
             // Five groups with two used as kickers make 3 plays. The reserved single would point
             // to the 3, but with two triples and two pairs the lowest pair goes along whatever is
             // reserved. The row below mirrors this with two singles and a reserved pair.
             p.e.ai().afterFarmerSingleKickers = 1;
         },
         ks({5, 5, 5, 4, 4})},
        {"two triples, 3 plays, 2 singles: the lowest single, a pair kicker reserved or not", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {5, 12}, {3, 8}, {6});
             p.e.ai().afterFarmerPairKickers = 1;
         },
         ks({5, 5, 5, 3})},
        {"otherwise the kicker choice", kAfterFarmer, 0,
         [](RolePosition& p) {
             // With one triple the special choices for two triples don't apply, so the reserved
             // pair kicker counts again and 6 6 goes along in spite of the two singles.
             plan(p, kAfterFarmer, {5}, {3, 8}, {6});
             p.e.ai().afterFarmerPairKickers = 1;
         },
         ks({5, 5, 5, 6, 6})},
    };
    runPickRows(*this, rows, leadTripleNear);
}

// The hand with one play left is judged first. On a careful pass exchanges then need a top play
// and normally move the lead to the second triple, unless the opponent is armed. After that come
// the gates for 2s and aces, which look at bombs, at the plays left and at straights without
// exchanges. A forced pass skips these, except for the twos flag.
TEST_F(LeadComboPickers, LeadTripleInControl) {
    using triplesTable::plan;
    const PickRow rows[] = {
        {"no triple", kLandlord, 1, [](RolePosition& p) { singles(p, kLandlord, {3}); }, {}},
        {"one play: the triple with its kicker", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {9}, {3}, {});
             // An exchange without a top play would refuse a careful lead. The triple with its
             // single is the whole hand, so it goes out before that rule is reached.
             exchanges(p, kAfterFarmer, kDuelTriples, 1);
         },
         ks({9, 9, 9, 3})},
        {"landlord, one play, its plan copy at 3 plays with a bomb and a second pair reaching the farmers' pair",
         kLandlord, 0,
         [](RolePosition& p) {
             plan(p, kLandlord, {9}, {3}, {});
             // A second record of the landlord is filled here, apart from the plan that holds the
             // 9s. Its three pairs are 3 plays, the bomb not being counted. The second pair, 10,
             // reaches the farmers' last pair of 10, so this triple picker leads 10 10. With 11 as
             // the last pair, or without the bomb, it leads 9 9 9 3.
             for (uint8_t v : {6, 10, 12}) p.recs(kLandlord)[4]->append(hr::kPairs, v);
             p.recs(kLandlord)[4]->append(hr::kBombs, 4);
             p.e.ai().farmerLastPair = 10;
         },
         ks({10, 10})},
        {"landlord, one play, the second pair below the farmers' pair: the triple", kLandlord, 0,
         [](RolePosition& p) {
             plan(p, kLandlord, {9}, {3}, {});
             for (uint8_t v : {6, 10, 12}) p.recs(kLandlord)[4]->append(hr::kPairs, v);
             p.recs(kLandlord)[4]->append(hr::kBombs, 4);
             p.e.ai().farmerLastPair = 11;
         },
         ks({9, 9, 9, 3})},
        {"landlord, one play, the plan copy without a bomb: the triple", kLandlord, 0,
         [](RolePosition& p) {
             plan(p, kLandlord, {9}, {3}, {});
             for (uint8_t v : {6, 10, 12}) p.recs(kLandlord)[4]->append(hr::kPairs, v);
             p.e.ai().farmerLastPair = 10;
         },
         ks({9, 9, 9, 3})},
        {"careful, exchanges without top plays: nothing", kLandlord, 0,
         [](RolePosition& p) {
             plan(p, kLandlord, {5, 9}, {3, 4, 6}, {});
             exchanges(p, kLandlord, kDuelTriples, 1);
         },
         {}},
        {"careful, exchanges, second triple 2s with twos flag 2: nothing", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {5, 15}, {3, 4, 6}, {});
             exchanges(p, kAfterFarmer, kDuelTriples, 1);
             topPlays(p, kAfterFarmer, kDuelTriples, 1);
             // The top play would allow the second triple, but that one is made of 2s and the flag
             // is at 2. The picker refuses altogether; it doesn't go back to the 5s.
             p.e.ai().afterFarmerTwosAsSingles = 2;
         },
         {}},
        {"landlord careful, exchanges, farmers unarmed: the second triple", kLandlord, 0,
         [](RolePosition& p) {
             plan(p, kLandlord, {5, 9}, {3, 4, 6}, {});
             exchanges(p, kLandlord, kDuelTriples, 1);
             topPlays(p, kLandlord, kDuelTriples, 1);
         },
         ks({9, 9, 9, 3})},
        {"landlord careful, exchanges, a farmer armed: the first triple", kLandlord, 0,
         [](RolePosition& p) {
             plan(p, kLandlord, {5, 9}, {3, 4, 6}, {});
             exchanges(p, kLandlord, kDuelTriples, 1);
             topPlays(p, kLandlord, kDuelTriples, 1);
             // A bomb with either opponent is enough to arm them. The landlord then leads the
             // lower triple of 5s and keeps the 9s; the row before differs by this bomb alone.
             p.plan(kBeforeFarmer).append(hr::kBombs, 7);
         },
         ks({5, 5, 5, 3})},
        {"farmer careful, exchanges, the landlord armed, two triples: the first", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {5, 9}, {3, 4, 6}, {});
             exchanges(p, kAfterFarmer, kDuelTriples, 1);
             topPlays(p, kAfterFarmer, kDuelTriples, 1);
             // The rocket arms the landlord just as a bomb does. With two triples the farmer
             // therefore leads the first one, and the next row without the rocket leads the
             // second.
             p.plan(kLandlord).append(hr::kRocket, kEngineSmallJoker);
         },
         ks({5, 5, 5, 3})},
        {"farmer careful, exchanges, the landlord unarmed: the second", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {5, 9}, {3, 4, 6}, {});
             exchanges(p, kAfterFarmer, kDuelTriples, 1);
             topPlays(p, kAfterFarmer, kDuelTriples, 1);
         },
         ks({9, 9, 9, 3})},
        {"farmer careful, exchanges, the landlord armed, three triples: the second", kBeforeFarmer, 0,
         [](RolePosition& p) {
             // A third triple changes the answer against an armed landlord: the 9s go out although
             // the landlord holds a bomb. It is the second triple and not the highest, so the Qs
             // stay in hand.
             plan(p, kBeforeFarmer, {5, 9, 12}, {3, 4, 6, 7}, {});
             exchanges(p, kBeforeFarmer, kDuelTriples, 1);
             topPlays(p, kBeforeFarmer, kDuelTriples, 1);
             p.plan(kLandlord).append(hr::kBombs, 8);
         },
         ks({9, 9, 9, 3})},
        {"landlord careful, 2s, a farmer armed: refused", kLandlord, 0,
         [](RolePosition& p) {
             plan(p, kLandlord, {15}, {3, 4}, {});
             p.plan(kAfterFarmer).append(hr::kBombs, 7);
         },
         {}},
        {"landlord careful, 2s, 3 plays: refused", kLandlord, 0,
         [](RolePosition& p) { plan(p, kLandlord, {15}, {3, 4, 5}, {}); }, {}},
        {"landlord careful, 2s, a straight without exchanges: refused", kLandlord, 0,
         [](RolePosition& p) {
             plan(p, kLandlord, {15}, {}, {});
             // The hand is just 2 plays and no farmer is armed, so the earlier limits for 2s are
             // met. The straight 5-9 has no exchange in its group, and that alone refuses the
             // lead.
             p.plan(kLandlord).appendStraight(5, 9);
         },
         {}},
        {"landlord careful, 2s, 2 plays", kLandlord, 0, [](RolePosition& p) { plan(p, kLandlord, {15}, {3, 4}, {}); },
         ks({15, 15, 15, 3})},
        {"landlord forced, 2s, 3 plays", kLandlord, 1, [](RolePosition& p) { plan(p, kLandlord, {15}, {3, 4, 5}, {}); },
         ks({15, 15, 15, 3})},
        {"landlord careful, aces, a straight without exchanges: refused", kLandlord, 0,
         [](RolePosition& p) {
             plan(p, kLandlord, {14}, {3, 4, 5}, {});
             p.plan(kLandlord).appendStraight(5, 9);
         },
         {}},
        {"landlord careful, aces, the straight with exchanges", kLandlord, 0,
         [](RolePosition& p) {
             plan(p, kLandlord, {14}, {3, 4, 5}, {});
             p.plan(kLandlord).appendStraight(5, 9);
             // The same cards as the refused row. One exchange in the straights group lifts the
             // gate, and the aces go out with the 3.
             exchanges(p, kLandlord, kDuelStraights, 1);
         },
         ks({14, 14, 14, 3})},
        {"landlord careful, aces, no line at all", kLandlord, 0,
         [](RolePosition& p) { plan(p, kLandlord, {14}, {3, 4, 5}, {}); }, ks({14, 14, 14, 3})},
        {"farmer careful, 2s, the landlord armed and the farmer not: refused", kAfterFarmer, 0,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {15}, {3, 4}, {});
             p.plan(kLandlord).append(hr::kBombs, 7);
         },
         {}},
        {"farmer forced, 2s, the landlord armed", kAfterFarmer, 1,
         [](RolePosition& p) {
             plan(p, kAfterFarmer, {15}, {3, 4}, {});
             p.plan(kLandlord).append(hr::kBombs, 7);
         },
         ks({15, 15, 15, 3})},
        {"forced, 2s with twos flag 2: refused", kLandlord, 1,
         [](RolePosition& p) {
             plan(p, kLandlord, {15}, {3, 4}, {});
             // The pass is forced and the hand is within the limits, so the flag is the sole cause
             // of the refusal. Of the careful rules for 2s, this is the one that a forced pass
             // doesn't lift.
             p.e.ai().landlordTwosAsSingles = 2;
         },
         {}},
    };
    runPickRows(*this, rows, leadTripleInControl);
}
