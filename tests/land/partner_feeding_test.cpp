// Partner-feeding leads, one row per rule: the feeder's and the partner's
// records that reach the rule and the lead it writes.
#include "LeadPickers.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using Keys = std::vector<uint8_t>;
using PartnerFeeding = RolePosition;

// Each setup is a lambda without captures, so it converts to this plain function pointer and can
// reach the position only through its argument.
struct FeedRow {
    const char* rule;
    void (*setup)(RolePosition&);
    // Keys are compared in the order written: the triple comes first and its kicker after it,
    // while pair lines and straights run from the highest rank down.
    Keys keys;  // empty: nothing is led
};

// Runs each row on a freshly reset position, so cards and reservations set by one row can't help
// the next one pass. The feed routine's return value and the keys it writes are checked
// separately: a row without keys needs both a false return and nothing written. The rule text in
// the failure message tells which row broke.
void expectRows(RolePosition& p, const FeedRow* rows, size_t n, bool (*feed)(RuleEngineState&)) {
    for (size_t i = 0; i < n; ++i) {
        p.reset();
        rows[i].setup(p);
        EXPECT_EQ(feed(p.e), !rows[i].keys.empty()) << rows[i].rule;
        EXPECT_EQ(p.written(), rows[i].keys) << rows[i].rule;
    }
}

// Returns a reference, so an append in a row changes the position's own plan and not a copy.
HandRecord& before(RolePosition& p) { return p.plan(kBeforeFarmer); }
HandRecord& after(RolePosition& p) { return p.plan(kAfterFarmer); }

// The after-farmer holds the top triple 9.
void partnerTopTriple(RolePosition& p) {
    // The triple goes into the partner's plan and its rank into the separate top-triple field; the
    // rows of the before-farmer's test that lead a triple start from both.
    after(p).append(hr::kTriples, 9);
    p.e.ai().afterLandlordTopTriple = 9;
}

// The before-farmer leads for the after-farmer.
TEST_F(PartnerFeeding, BeforeFarmerFeedsTheAfterFarmer) {
    // Most rows have a neighbour that differs in one or two facts and gives the other answer. When
    // a rule changes, look at both, since together they mark where the rule stops.
    const FeedRow rows[] = {
        {"its lowest triple with the single the partner reserved", [](RolePosition& p) {
             partnerTopTriple(p);
             before(p).append(hr::kTriples, 5);
             before(p).append(hr::kSingles, 4);
             // One reserved single kicker brings the 4 along, giving 5 5 5 4. Without this count
             // the same cards lead the bare triple, as a later row shows.
             p.e.ai().afterFarmerSingleKickers = 1;
         }, {5, 5, 5, 4}},
        {"its lowest triple with the pair the partner reserved", [](RolePosition& p) {
             partnerTopTriple(p);
             before(p).append(hr::kTriples, 5);
             before(p).append(hr::kSingles, 4);
             before(p).append(hr::kPairs, 6);
             // The reservation chooses the kind of kicker: the single 4 is lower and also at hand,
             // yet the pair 6 goes with the triple.
             p.e.ai().afterFarmerPairKickers = 1;
         }, {5, 5, 5, 6, 6}},
        {"its lowest triple alone without a reservation", [](RolePosition& p) {
             partnerTopTriple(p);
             before(p).append(hr::kTriples, 5);
             before(p).append(hr::kSingles, 4);
         }, {5, 5, 5}},
        {"the lower triple of its 2-triple line", [](RolePosition& p) {
             partnerTopTriple(p);
             // A triple line is stored by its top rank, so 8 stands for 7 7 7 8 8 8. The lead
             // breaks the line and takes the 7s.
             before(p).append(hr::kTripleLine2, 8);
             before(p).append(hr::kSingles, 4);
             p.e.ai().afterFarmerSingleKickers = 1;
         }, {7, 7, 7, 4}},
        {"its multiplicity record's triple", [](RolePosition& p) {
             partnerTopTriple(p);
             // The before-farmer's plan holds no triple here, so the 6s can come only from this
             // record.
             p.recs(kBeforeFarmer)[2]->append(hr::kTriples, 6);
         }, {6, 6, 6}},
        {"its lowest pair below the partner's top pair", [](RolePosition& p) {
             after(p).append(hr::kPairs, 10);
             p.e.ai().afterLandlordTopPair = 10;
             before(p).append(hr::kPairs, 6);
             // The landlord's pair matters: with one in its plan, the partner's pair must also be
             // recorded as the top pair. The next row drops that record and loses the lead, and a
             // later row drops the landlord's pair and gets it back.
             p.plan(kLandlord).append(hr::kPairs, 3);
         }, {6, 6}},
        {"no pair lead without the partner's top pair or two-card key", [](RolePosition& p) {
             after(p).append(hr::kPairs, 10);
             before(p).append(hr::kPairs, 6);
             p.plan(kLandlord).append(hr::kPairs, 3);
         }, {}},
        {"no pair lead below the landlord's two-card key", [](RolePosition& p) {
             after(p).append(hr::kPairs, 10);
             p.e.ai().afterLandlordTopPair = 10;
             // The own pair 6 does not exceed the landlord's key 7, so nothing is led although the
             // partner does hold the top pair.
             p.e.ai().landlordLastPair = 7;
             before(p).append(hr::kPairs, 6);
             p.plan(kLandlord).append(hr::kPairs, 3);
         }, {}},
        {"a pair when the landlord has none", [](RolePosition& p) {
             after(p).append(hr::kPairs, 10);
             // The partner's top pair is not recorded here either, but the landlord's plan has no
             // pair, and the 6s are led.
             before(p).append(hr::kPairs, 6);
         }, {6, 6}},
        {"its lowest single below the partner's top single", [](RolePosition& p) {
             after(p).append(hr::kSingles, 12);
             p.e.ai().afterLandlordTopSingle = 12;
             before(p).append(hr::kSingles, 5);
         }, {5}},
        {"no single lead against the landlord's last card", [](RolePosition& p) {
             after(p).append(hr::kSingles, 12);
             p.e.ai().afterLandlordTopSingle = 12;
             // The landlord's key equals the single 5 that would be led, so this row also fixes
             // the tie: an equal rank is not enough to lead.
             p.e.ai().landlordTopSingle = 5;
             before(p).append(hr::kSingles, 5);
         }, {}},
        {"its 3-pair line below any of the partner's", [](RolePosition& p) {
             // A pair line is stored by its top rank, so 7 stands for 5 5 6 6 7 7. One higher line
             // of the partner is enough: 12 is above 7, and the 5 does not spoil it.
             before(p).append(hr::kPairLine3, 7);
             after(p).append(hr::kPairLine3, 5);
             after(p).append(hr::kPairLine3, 12);
         }, {7, 7, 6, 6, 5, 5}},
        {"no 3-pair line above its own", [](RolePosition& p) {
             before(p).append(hr::kPairLine3, 7);
             after(p).append(hr::kPairLine3, 5);
         }, {}},
        {"a straight of the partner's length cut from its own", [](RolePosition& p) {
             // The arguments are length and top rank: seven cards up to 11 run from 5 to 11, and
             // the partner's five up to 13 run from 9 to 13. The lead takes the five lowest cards,
             // 5 to 9, which the partner's straight beats.
             before(p).appendStraight(7, 11);
             after(p).appendStraight(5, 13);
         }, {9, 8, 7, 6, 5}},
    };
    expectRows(*this, rows, std::size(rows), feedAfterFarmer);
}

// The after-farmer leads for the before-farmer.
TEST_F(PartnerFeeding, AfterFarmerFeedsTheBeforeFarmer) {
    const FeedRow rows[] = {
        {"its lowest triple with the single the partner reserved", [](RolePosition& p) {
             // Unlike the rows for the other direction, no top-triple field is set: the partner's
             // triple 9 in its plan is enough for the lead of the 5s.
             before(p).append(hr::kTriples, 9);
             after(p).append(hr::kTriples, 5);
             after(p).append(hr::kSingles, 4);
             p.e.ai().beforeFarmerSingleKickers = 1;
         }, {5, 5, 5, 4}},
        {"a pair kicker from its inventory", [](RolePosition& p) {
             before(p).append(hr::kTriples, 9);
             after(p).append(hr::kTriples, 5);
             // The after-farmer's plan has no pair, so the kicker 8 8 is found in its inventory
             // record instead.
             p.recs(kAfterFarmer)[0]->append(hr::kPairs, 8);
             p.e.ai().beforeFarmerPairKickers = 1;
         }, {5, 5, 5, 8, 8}},
        {"a reserved kind without a kicker leads nothing", [](RolePosition& p) {
             before(p).append(hr::kTriples, 9);
             after(p).append(hr::kTriples, 5);
             // The after-farmer has no single to go with the 5s. The reservation is then binding:
             // the triple is held back and not led bare.
             p.e.ai().beforeFarmerSingleKickers = 1;
         }, {}},
        {"its pair below the partner's lowest pair", [](RolePosition& p) {
             before(p).append(hr::kPairs, 9);
             after(p).append(hr::kPairs, 6);
         }, {6, 6}},
        {"its own triple line does not stop the pair", [](RolePosition& p) {
             before(p).append(hr::kPairs, 9);
             after(p).append(hr::kPairs, 6);
             // Read this with the next row: the same line of 12 sits in the leader's plan here and
             // in the partner's plan there, and only there does it stop the pair 6.
             after(p).append(hr::kTripleLine2, 12);
         }, {6, 6}},
        {"the partner's triple line stops the pair", [](RolePosition& p) {
             before(p).append(hr::kPairs, 9);
             before(p).append(hr::kTripleLine2, 12);
             after(p).append(hr::kPairs, 6);
         }, {}},
        {"its multiplicity record's pair to a partner below 4 cards", [](RolePosition& p) {
             before(p).append(hr::kPairs, 9);
             p.recs(kAfterFarmer)[2]->append(hr::kPairs, 7);
             // Three cards is the highest count that still allows this lead; the next row repeats
             // the position with four and gets nothing.
             p.e.ai().beforeLandlordCardCount = 3;
         }, {7, 7}},
        {"not to a partner of 4 cards", [](RolePosition& p) {
             before(p).append(hr::kPairs, 9);
             p.recs(kAfterFarmer)[2]->append(hr::kPairs, 7);
             p.e.ai().beforeLandlordCardCount = 4;
         }, {}},
        {"its multiplicity record's single below the partner's", [](RolePosition& p) {
             before(p).append(hr::kSingles, 10);
             p.recs(kAfterFarmer)[2]->append(hr::kSingles, 4);
         }, {4}},
        {"its 3-pair line below any of the partner's", [](RolePosition& p) {
             before(p).append(hr::kPairLine3, 5);
             before(p).append(hr::kPairLine3, 12);
             // The line of 8 is above the partner's 5 but below its 12, and one line that can beat
             // it is enough.
             after(p).append(hr::kPairLine3, 8);
         }, {8, 8, 7, 7, 6, 6}},
        {"a partner without a straight takes the pair line though it holds one", [](RolePosition& p) {
             before(p).append(hr::kPairLine3, 12);
             after(p).append(hr::kPairLine3, 8);
             // The leader's own straight from 5 to 9 is no use to a partner without one, so the
             // pair line is led.
             after(p).appendStraight(5, 9);
         }, {8, 8, 7, 7, 6, 6}},
        {"a partner with a straight takes a straight of its length", [](RolePosition& p) {
             before(p).appendStraight(5, 13);
             // Six cards up to 10 run from 5 to 10. The partner's straight has five cards, so the
             // lead is cut to 5 to 9 and the 10 stays behind.
             after(p).appendStraight(6, 10);
         }, {9, 8, 7, 6, 5}},
    };
    expectRows(*this, rows, std::size(rows), feedBeforeFarmer);
}

}  // namespace
