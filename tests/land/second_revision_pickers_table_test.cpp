// The lead pickers where the search AI's instance decides differently: each
// row gives the position and the keys each instance leads (none when the
// picker refuses), so the row pins the difference and what stays the same.
#include "LeadPickers.h"
#include "LeadRoutines.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using Keys = std::vector<uint8_t>;
using SecondRevisionPickers = RolePosition;

// Holds one position run under both revisions. An empty key list stands for a refusal: the picker
// must then return false and also write nothing, because runRevRows derives the expected return
// value from whether the list is empty.
struct RevRow {
    const char* rule;
    int role;
    int pass;
    enginetest::Setup setup;
    Keys first;   // the script functions' instance
    Keys second;  // the search AI's instance
};

// N is deduced from the array, so a row added to a table is run without a count to keep in step.
// Pick is called as (engine, role, pass) and its result becomes a bool; a picker with another
// parameter list is wrapped in a lambda by its test.
template <typename Pick, size_t N>
void runRevRows(RolePosition& p, const RevRow (&rows)[N], Pick pick) {
    for (const RevRow& row : rows) {
        for (Revision rev : {Revision::First, Revision::Second}) {
            // Each revision gets its position built anew, since the pick before it may have
            // changed the engine. The order matters: the revision and the caution flag are set
            // after the reset and before the row's setup, so a setup may still override them.
            p.reset();
            p.e.revision = rev;
            p.e.ai().landlordCautionFlag = 0;
            row.setup(p);
            const Keys& want = rev == Revision::First ? row.first : row.second;
            const bool led = pick(p.e, row.role, row.pass);
            // The answer and the keys are checked separately, so a picker that claims a lead
            // without writing keys, or refuses but leaves keys behind, fails one of the two.
            // Neither check stops the loop, and the message names the row and the revision.
            EXPECT_EQ(led, !want.empty()) << row.rule << " (revision " << int(rev) << ")";
            // The expected keys are a vector, so order and repeats count: 5, 5, 3 is a different
            // lead from 3, 5, 5.
            EXPECT_EQ(p.written(), want) << row.rule << " (revision " << int(rev) << ")";
        }
        // The inner loop ends on Second, so the engine is put back to First after each row.
        p.e.revision = Revision::First;
    }
}

// Appends in the order given and does not sort. The rows list their singles from the lowest up,
// and names such as "the second" count in that order.
void singles(RolePosition& p, int role, std::initializer_list<uint8_t> v) {
    for (uint8_t s : v) p.plan(role).append(hr::kSingles, s);
}
// Each value is one entry for two cards: {5, 12} adds two pairs, and leading the first of them is
// expected as the keys 5, 5.
void pairs(RolePosition& p, int role, std::initializer_list<uint8_t> v) {
    for (uint8_t s : v) p.plan(role).append(hr::kPairs, s);
}

// Keys of a triple line from its top down, each rank three times.
Keys line(uint8_t top, int triples, Keys kickers = {}) {
    // Traced for line(8, 2, {3, 5}): i = 0 adds 8 8 8, i = 1 adds 7 7 7, then the kickers follow
    // in the order given, which makes 8 8 8 7 7 7 3 5.
    Keys k;
    for (int i = 0; i < triples; ++i) k.insert(k.end(), 3, static_cast<uint8_t>(top - i));
    k.insert(k.end(), kickers.begin(), kickers.end());
    return k;
}

// The two-singles row in control is the one where the instances part: the first leads 9 and the
// second refuses. Each other row changes one thing from it (a third single, the outlook value, a
// reserved kicker or no exchange), and that one change is enough to make both instances agree.
TEST_F(SecondRevisionPickers, BeforeFarmerSingleInControl) {
    // The before-farmer holds the top single 9; its singles group has one
    // exchange unless a row says otherwise.
    const RevRow rows[] = {
        {"in control, three singles: the second", kBeforeFarmer, 0,
         [](RolePosition& p) {
             // With 4, 6 and 9 in hand the expected 6 is neither the lowest nor the top single, so
             // the row cannot pass by a picker that takes one of the ends.
             singles(p, kBeforeFarmer, {4, 6, 9});
             p.e.ai().beforeLandlordTopSingle = 9;
             p.e.ai().beforeLandlordDuelTable[3] = 1;
             p.e.ai().beforeFarmerOutlook[1] = 0x80;
         },
         {6}, {6}},
        {"in control, two singles: the second instance keeps them", kBeforeFarmer, 0,
         [](RolePosition& p) {
             singles(p, kBeforeFarmer, {4, 9});
             p.e.ai().beforeLandlordTopSingle = 9;
             p.e.ai().beforeLandlordDuelTable[3] = 1;
             p.e.ai().beforeFarmerOutlook[1] = 0x80;
         },
         {9}, {}},
        {"near control, two singles: the same in both", kBeforeFarmer, 0,
         [](RolePosition& p) {
             singles(p, kBeforeFarmer, {4, 9});
             p.e.ai().beforeLandlordTopSingle = 9;
             p.e.ai().beforeLandlordDuelTable[3] = 1;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         {9}, {9}},
        {"in control, a kicker reserved: the reserved-kicker step in both", kBeforeFarmer, 0,
         [](RolePosition& p) {
             singles(p, kBeforeFarmer, {4, 9});
             p.e.ai().beforeLandlordTopSingle = 9;
             // This reserve is the only change from the row where the second instance refuses, and
             // it turns that refusal into a lead of 9.
             p.e.ai().beforeFarmerSingleKickers = 1;
             p.e.ai().beforeLandlordDuelTable[3] = 1;
             p.e.ai().beforeFarmerOutlook[1] = 0x80;
         },
         {9}, {9}},
        {"in control, no single exchanges: the same in both", kBeforeFarmer, 0,
         [](RolePosition& p) {
             // The duel table entry is left unset here, and both instances then lead the low 4
             // where the first one led 9 with an exchange.
             singles(p, kBeforeFarmer, {4, 9});
             p.e.ai().beforeLandlordTopSingle = 9;
             p.e.ai().beforeFarmerOutlook[1] = 0x80;
         },
         {4}, {4}},
    };
    runRevRows(*this, rows, leadSingleInControl);
}

// Only the lower pair differs between the rows. With the pair 5 under the farmers' 9 the first
// instance passes over it for the single 10; with the pair 9 it leads the pair. The second
// instance leads the lower pair both times.
TEST_F(SecondRevisionPickers, LandlordLowestSinglePreferred) {
    // Careful pass, two singles from the 3 and two pairs: the lowest lead,
    // preferring the single; the farmers' one card is a 9.
    const RevRow rows[] = {
        {"second single above the card, lowest pair below it", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 10});
             pairs(p, kLandlord, {5, 12});
             p.e.ai().farmerTopSingle = 9;
         },
         {10}, {5, 5}},
        {"... the lowest pair at the card: the pair in both", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 10});
             pairs(p, kLandlord, {9, 12});
             p.e.ai().farmerTopSingle = 9;
         },
         {9, 9}, {9, 9}},
    };
    // landlordLeadSmall takes no role, so the lambda drops it; the row's role is not used for this
    // pick.
    runRevRows(*this, rows, [](RuleEngineState& e, int, int pass) { return landlordLeadSmall(e, pass); });
}

// Two triples carry two single kickers. The first instance fills them with the single and one card
// of the pair, splitting it; the second does so only while the single is lower than the pair, and
// otherwise gives the whole pair.
TEST_F(SecondRevisionPickers, TripleLine2Kickers) {
    // The line 888 777; no kicker reserved, no top triple.
    const RevRow rows[] = {
        {"one single below one pair: the single and one card", kAfterFarmer, 1,
         [](RolePosition& p) {
             // A triple line is entered by its top rank, so 8 in the group of two stands for the
             // six cards that line(8, 2) spells out.
             p.plan(kAfterFarmer).append(hr::kTripleLine2, 8);
             singles(p, kAfterFarmer, {3});
             pairs(p, kAfterFarmer, {5});
         },
         line(8, 2, {3, 5}), line(8, 2, {3, 5})},
        {"one single above one pair: the pair in the second instance", kAfterFarmer, 1,
         [](RolePosition& p) {
             p.plan(kAfterFarmer).append(hr::kTripleLine2, 8);
             // Raising the single from 3 to 9 is the only change from the row above. It moves the
             // second instance from 3 and 5 to 5, 5, which keeps the 9 in hand.
             singles(p, kAfterFarmer, {9});
             pairs(p, kAfterFarmer, {5});
         },
         line(8, 2, {9, 5}), line(8, 2, {5, 5})},
        {"one pair alone: no kicker, or the pair", kAfterFarmer, 1,
         [](RolePosition& p) {
             p.plan(kAfterFarmer).append(hr::kTripleLine2, 8);
             pairs(p, kAfterFarmer, {5});
         },
         line(8, 2), line(8, 2, {5, 5})},
        {"nothing else: no kicker in both", kAfterFarmer, 1,
         [](RolePosition& p) { p.plan(kAfterFarmer).append(hr::kTripleLine2, 8); }, line(8, 2), line(8, 2)},
    };
    runRevRows(*this, rows, leadTripleLine2);
}

// Three triples need three kicker cards, which one pair and one single supply exactly. The second
// instance is expected to write the pair before the single, so the kickers read 5, 5, 3.
TEST_F(SecondRevisionPickers, TripleLine3Kickers) {
    // The line 999 888 777; no kicker reserved, no top triple.
    const RevRow rows[] = {
        {"one single and one pair: the line alone, or with the pair and the single", kLandlord, 1,
         [](RolePosition& p) {
             p.plan(kLandlord).append(hr::kTripleLine3, 9);
             singles(p, kLandlord, {3});
             pairs(p, kLandlord, {5});
         },
         line(9, 3), line(9, 3, {5, 5, 3})},
        {"two pairs: the two lower triples with both, in both", kLandlord, 1,
         [](RolePosition& p) {
             p.plan(kLandlord).append(hr::kTripleLine3, 9);
             // Two pairs are four cards, too many for one card on each of three triples and too
             // few for a pair on each. Both instances drop the 999 and lead 888 777 with a pair
             // for each triple.
             pairs(p, kLandlord, {4, 5});
         },
         line(8, 2, {4, 4, 5, 5}), line(8, 2, {4, 4, 5, 5})},
    };
    runRevRows(*this, rows, leadTripleLine3);
}

// Four triples need four kicker cards, and the rows vary how the hand supplies them: exactly four
// with a pair kept whole, four from two pairs, and more than four. The instances differ only in
// the rows with exactly four.
TEST_F(SecondRevisionPickers, TripleLine4Kickers) {
    // The line TTT 999 888 777; no kicker reserved.
    const RevRow rows[] = {
        {"landlord, two singles and one pair: the line alone, or with all four cards", kLandlord, 1,
         [](RolePosition& p) {
             p.plan(kLandlord).append(hr::kTripleLine4, 10);
             singles(p, kLandlord, {3, 4});
             pairs(p, kLandlord, {5});
         },
         line(10, 4), line(10, 4, {3, 4, 5, 5})},
        {"landlord, two pairs: the two lower triples, or the line, with both", kLandlord, 1,
         [](RolePosition& p) {
             p.plan(kLandlord).append(hr::kTripleLine4, 10);
             // The same four cards serve two shapes. The first instance leads 888 777 with a pair
             // on each triple and keeps TTT 999; the second leads all four triples and counts the
             // pairs as four single cards.
             pairs(p, kLandlord, {4, 5});
         },
         line(8, 2, {4, 4, 5, 5}), line(10, 4, {4, 4, 5, 5})},
        {"landlord, three pairs: the two lower triples with two, in both", kLandlord, 1,
         [](RolePosition& p) {
             p.plan(kLandlord).append(hr::kTripleLine4, 10);
             // A third pair makes six cards, more than the long line's four. Both instances fall
             // back to the shorter line with the two lowest pairs and keep the 6s.
             pairs(p, kLandlord, {4, 5, 6});
         },
         line(8, 2, {4, 4, 5, 5}), line(8, 2, {4, 4, 5, 5})},
        {"farmer, two singles and one pair: the line alone, or with all four cards", kAfterFarmer, 1,
         [](RolePosition& p) {
             p.plan(kAfterFarmer).append(hr::kTripleLine4, 10);
             singles(p, kAfterFarmer, {3, 4});
             pairs(p, kAfterFarmer, {5});
         },
         line(10, 4), line(10, 4, {3, 4, 5, 5})},
        {"farmer, three singles and one pair: the line with them and one card, in both", kAfterFarmer, 1,
         [](RolePosition& p) {
             p.plan(kAfterFarmer).append(hr::kTripleLine4, 10);
             // Three singles and a pair are five cards for four places, so both instances split
             // the pair and give one 5 after the singles.
             singles(p, kAfterFarmer, {3, 4, 6});
             pairs(p, kAfterFarmer, {5});
         },
         line(10, 4, {3, 4, 6, 5}), line(10, 4, {3, 4, 6, 5})},
    };
    runRevRows(*this, rows, leadTripleLine4);
}

// The second instance gives up its lowest lead, the 3, for the pair 4 4, which the partner's last
// pair of 9s can beat. With a second pair in the partner's plan that play would not be its last,
// and both instances lead the 3.
TEST_F(SecondRevisionPickers, AfterFarmerOpenFeedsAPartnerAtItsLastPlay) {
    // The after-farmer holds the 3 and the pair 4; the before-farmer, its
    // partner, the pair 9 (one play, two cards) unless a row says otherwise.
    const RevRow rows[] = {
        {"partner one play of two cards: the second instance feeds it the lower pair", kAfterFarmer, 0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {3});
             pairs(p, kAfterFarmer, {4});
             pairs(p, kBeforeFarmer, {9});
             // The card count is set apart from the plan, so the setup has to keep the two in
             // step: one pair is 2 cards here, two pairs are 4 in the next row.
             p.e.ai().beforeLandlordCardCount = 2;
         },
         {3}, {4, 4}},
        {"partner two plays: the small lead in both", kAfterFarmer, 0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {3});
             pairs(p, kAfterFarmer, {4});
             pairs(p, kBeforeFarmer, {9, 10});
             p.e.ai().beforeLandlordCardCount = 4;
         },
         {3}, {3}},
    };
    // The result for the row is taken from the play itself: it counts as a lead when keys are
    // there after the call.
    runRevRows(*this, rows, [](RuleEngineState& e, int, int) {
        afterFarmerLeadOpen(e);
        return playKeyCount(e) > 0;
    });
}

}  // namespace
