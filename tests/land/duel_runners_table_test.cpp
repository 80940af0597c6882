// The singles re-run with the 2s and the safe lists, one row per rule.
#include "DuelRunners.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using Bytes = std::vector<uint8_t>;
using DuelRunnersTable = RolePosition;

// The landlord's plan singles 3 and 4 against the farmers' top singles A and K.
void lowSingles(RolePosition& p) {
    p.plan(kLandlord).append(hr::kSingles, 3);
    p.plan(kLandlord).append(hr::kSingles, 4);
    p.recs(kAfterFarmer)[0]->append(hr::kSingles, 14);
    p.recs(kBeforeFarmer)[0]->append(hr::kSingles, 13);
}

TEST_F(DuelRunnersTable, SinglesRerunWithTheTwos) {
    struct Case {
        const char* rule;
        // Lost leads are exchanges minus top plays. In the second row 3 - 1 = 2 leads are lost,
        // and the re-run's 2 - 2 = 0 is better, so it replaces the stored bytes.
        Bytes stored;  // exchanges, top plays, low marks of the singles duel
        uint8_t pairMark, tripleMark;
        Bytes after;
        // 0 when the stored result stands, 1 when the pair of 2s is used as singles, 2 when one 2
        // comes from the triple.
        uint8_t twosFlag;
    };
    const Case cases[] = {
        {"no low mark, at most one lost lead: no re-run", {2, 1, 0}, 15, 0, {2, 1, 0}, 0},
        {"no low mark, two lost leads: the pair of 2s wins them back", {3, 1, 0}, 15, 0, {2, 2, 0x80}, 1},
        {"a low mark: one 2 of the triple wins one back", {2, 0, 0x81}, 0, 15, {2, 1, 0x80}, 2},
        {"a low mark and no 2s: nothing better", {2, 0, 0x81}, 0, 0, {2, 0, 0x81}, 0},
        {"a low mark with one lost lead: the pair of 2s", {1, 0, 0x80}, 15, 0, {2, 2, 0x80}, 1},
        {"a low mark and no lost lead: the 2s do no better", {1, 1, 0x80}, 15, 0, {1, 1, 0x80}, 0},
    };
    for (const Case& c : cases) {
        reset();
        lowSingles(*this);
        uint8_t* d = e.ai().landlordDuelTable;
        // The singles entry takes bytes 3 to 5 of the landlord's table, in the order of the stored
        // field.
        d[3] = c.stored[0], d[4] = c.stored[1], d[5] = c.stored[2];
        e.topPairMark = c.pairMark;
        e.topTripleMark = c.tripleMark;
        // No row expects 7, so a row expecting 0 also proves that the flag is written when the
        // re-run isn't adopted.
        e.ai().landlordTwosAsSingles = 7;
        retryRoleSingles(e, roleContext(e, kLandlord));
        EXPECT_EQ(Bytes(d + 3, d + 6), c.after) << c.rule;
        EXPECT_EQ(e.ai().landlordTwosAsSingles, c.twosFlag) << c.rule;
    }
}

// A safe list starts with its count, and its ranks begin at the third byte: 2, x, 9, 12 reads as 9
// and 12, whatever x is.
Bytes safeList(const uint8_t* list) { return Bytes(list + 2, list + 2 + list[0]); }

TEST_F(DuelRunnersTable, SafeLists) {
    struct Case {
        const char* rule;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*setup)(RolePosition&);
        int role;
        bool pairs;
        Bytes safe;
    };
    const Case cases[] = {
        {"singles at least the farmers' highest", [](RolePosition& p) {
             // The farmers' highest single is 9. An equal rank is enough, so the 9 stays and only
             // the 5 drops out.
             for (uint8_t s : {5, 9, 12}) p.plan(kLandlord).append(hr::kSingles, s);
             p.recs(kAfterFarmer)[0]->append(hr::kSingles, 9);
             p.recs(kBeforeFarmer)[0]->append(hr::kSingles, 7);
         }, kLandlord, false, {9, 12}},
        {"every single when the farmers hold none", [](RolePosition& p) {
             for (uint8_t s : {5, 9, 12}) p.plan(kLandlord).append(hr::kSingles, s);
         }, kLandlord, false, {5, 9, 12}},
        {"pairs against the farmers' working inventories", [](RolePosition& p) {
             for (uint8_t s : {6, 10}) p.plan(kLandlord).append(hr::kPairs, s);
             // Record 0 holds a pair of 13 and record 3 a pair of 8. The pair of 10 is safe only
             // if record 3 is the one consulted.
             p.recs(kAfterFarmer)[0]->append(hr::kPairs, 13);
             p.recs(kAfterFarmer)[3]->append(hr::kPairs, 8);
         }, kLandlord, true, {10}},
        {"a farmer's singles against the landlord's inventory", [](RolePosition& p) {
             for (uint8_t s : {5, 9}) p.plan(kAfterFarmer).append(hr::kSingles, s);
             p.recs(kLandlord)[0]->append(hr::kSingles, 9);
         }, kAfterFarmer, false, {9}},
    };
    for (const Case& c : cases) {
        // Setup appends to the records, so each row needs a fresh position first.
        reset();
        c.setup(*this);
        const RoleContext role = roleContext(e, c.role);
        buildRoleSafeList(e, role, c.pairs);
        EXPECT_EQ(safeList(c.pairs ? role.safePairs : role.safeSingles), c.safe) << c.rule;
    }
}

}  // namespace
