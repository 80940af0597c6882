// More answers to plays built from triples and fours, one row per rule: the
// position that reaches the rule and the answer (the keys written; none is a
// pass). Rows that answer with a bomb set the facts that make the role's own
// bomb decision bomb.
#include "EnginePlayClassifier.h"
#include "FollowRoutines.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using Keys = std::vector<uint8_t>;

struct Row {
    const char* rule;
    enginetest::Setup setup;
    Keys answer;
};

Keys same(int rank, int n) { return Keys(static_cast<size_t>(n), static_cast<uint8_t>(rank)); }

// Triples from `top` down, then each pair kicker twice.
Keys triples(int top, int n, std::initializer_list<int> pairs = {}) {
    Keys k;
    for (int r = top; r > top - n; --r) k.insert(k.end(), 3, static_cast<uint8_t>(r));
    for (int q : pairs) k.insert(k.end(), 2, static_cast<uint8_t>(q));
    return k;
}

template <typename Follow, size_t N>
void runRows(RolePosition& p, enginetest::Setup base, const Row (&rows)[N], Follow follow) {
    for (const Row& row : rows) {
        p.reset();
        base(p);
        row.setup(p);
        follow(p.e);
        EXPECT_EQ(p.written(), row.answer) << row.rule;
    }
}

// ---- the after-farmer's feed-then-bomb against 11, 13 and 16 ---------------

// The after-farmer with three plays and the bomb 9; the landlord with four
// plays and no bomb; the before-farmer at its last single A (one card), which
// the after-farmer's spare single 5 feeds. The play is the partner's.
void feedThenBombBase(RolePosition& p) {
    p.hand(kAfterFarmer, 3, {9});
    p.hand(kLandlord, 4);
    p.hand(kBeforeFarmer, 0);
    p.plan(kBeforeFarmer).append(hr::kSingles, 14);
    p.recs(kAfterFarmer)[2]->append(hr::kSingles, 5);
    AIObject& ai = p.e.ai();
    ai.beforeLandlordCardCount = 1;
    ai.lastMoverSeat = 1;
    ai.lastPlayKey = 7;
}

// Its bomb now answers true on the landlord's play with its byte 2 and the
// landlord's one-card key.
void bombNowWouldBomb(RolePosition& p) {
    p.e.ai().afterFarmerOutlook[2] = 0x40;
    p.e.ai().landlordTopSingle = 5;
}

const Row kFeedThenBombRows[] = {
    {"a feed for the partner at its last play: its bomb to take the lead", enginetest::noChange, same(9, 4)},
    {"the partner holding two cards: still its bomb",
     [](RolePosition& p) { p.e.ai().beforeLandlordCardCount = 2; }, same(9, 4)},
    {"the partner holding three cards: pass", [](RolePosition& p) { p.e.ai().beforeLandlordCardCount = 3; }, {}},
    {"the partner at two plays: pass", [](RolePosition& p) {
         p.plan(kBeforeFarmer).append(hr::kSingles, 13);
     },
     {}},
    {"no feed (the partner's single below its own): pass", [](RolePosition& p) {
         p.plan(kBeforeFarmer).clear();
         p.plan(kBeforeFarmer).append(hr::kSingles, 4);
     },
     {}},
    {"the landlord near control and its bombs toppable: the feed is cleared, a pass", [](RolePosition& p) {
         p.hand(kLandlord, 4, {10});
         p.e.ai().landlordOutlook[1] = 0x40;
     },
     {}},
    {"the landlord near control, its bombs on top: its bomb", [](RolePosition& p) {
         p.e.ai().landlordOutlook[1] = 0x40;
     },
     same(9, 4)},
    {"the landlord open, its bombs toppable: its bomb", [](RolePosition& p) { p.hand(kLandlord, 4, {10}); },
     same(9, 4)},
    {"no feed, its last play: its bomb now", [](RolePosition& p) {
         p.plan(kBeforeFarmer).append(hr::kSingles, 13);
         p.hand(kAfterFarmer, 1, {9});
     },
     same(9, 4)},
    {"no feed, the landlord's play: its bomb now", [](RolePosition& p) {
         p.plan(kBeforeFarmer).append(hr::kSingles, 13);
         p.e.ai().lastMoverSeat = 2;
         bombNowWouldBomb(p);
     },
     same(9, 4)},
    {"no feed, the partner's play, more plays: pass", [](RolePosition& p) {
         p.plan(kBeforeFarmer).append(hr::kSingles, 13);
         bombNowWouldBomb(p);
     },
     {}},
};

using AfterFarmerFeedThenBombTable = RolePosition;

TEST_F(AfterFarmerFeedThenBombTable, FourWithTwoPairs) {
    runRows(*this, feedThenBombBase, kFeedThenBombRows, followRoutineOf(EPT_FOUR_TWO_PAIRS, kAfterFarmer));
}

TEST_F(AfterFarmerFeedThenBombTable, FourTriples) {
    runRows(*this, feedThenBombBase, kFeedThenBombRows, followRoutineOf(EPT_TRIPLE_LINE4, kAfterFarmer));
}

TEST_F(AfterFarmerFeedThenBombTable, FourTriplesWithPairs) {
    runRows(*this, feedThenBombBase, kFeedThenBombRows, followRoutineOf(EPT_TRIPLE_LINE4_PAIRS, kAfterFarmer));
}

// The second revision: the landlord near control with its bomb Q above the
// after-farmer's bombs 9 and J, so the feed step's own bomb holds back; then
// the after-farmer bombs when its bombs outnumber the landlord's and the
// landlord has more plays than bombs. The play is still the partner's.
void outnumberBase(RolePosition& p) {
    feedThenBombBase(p);
    p.e.revision = Revision::Second;
    p.hand(kAfterFarmer, 3, {9, 11});
    p.hand(kLandlord, 4, {12});
    p.e.ai().landlordOutlook[1] = 0x40;
}

const Row kOutnumberRows[] = {
    {"two bombs against one, the landlord at more plays than bombs: its bomb", enginetest::noChange, same(9, 4)},
    {"the landlord at as many plays as bombs: pass", [](RolePosition& p) { p.hand(kLandlord, 1, {12}); }, {}},
    {"one bomb against one: pass", [](RolePosition& p) { p.hand(kAfterFarmer, 3, {9}); }, {}},
};

TEST_F(AfterFarmerFeedThenBombTable, OutnumberRuleInTheSecondRevision) {
    for (uint8_t type : {EPT_FOUR_TWO_PAIRS, EPT_TRIPLE_LINE4, EPT_TRIPLE_LINE4_PAIRS})
        runRows(*this, outnumberBase, kOutnumberRows, followRoutineOf(type, kAfterFarmer));
    runRows(*this, outnumberBase, kOutnumberRows, afterFarmerFollowTripleLine3);
}

TEST_F(AfterFarmerFeedThenBombTable, NoOutnumberRuleAgainstTwoTriplesWithPairs) {
    outnumberBase(*this);
    afterFarmerFollowTripleLine2Pairs(e);
    EXPECT_TRUE(written().empty());
}

// The same feed step opens its answers to three triples and to two triples
// with two pairs; its plan holds no line, so the rest is its bomb now.
TEST_F(AfterFarmerFeedThenBombTable, ThreeTriples) {
    runRows(*this, feedThenBombBase, kFeedThenBombRows, afterFarmerFollowTripleLine3);
}

TEST_F(AfterFarmerFeedThenBombTable, TwoTriplesWithTwoPairs) {
    runRows(*this, feedThenBombBase, kFeedThenBombRows, afterFarmerFollowTripleLine2Pairs);
}

// ---- the bomb step of a role at its last play: types 6, 9 and 10 ---------

// The shape a role answers with, topped 12: a bare 2-triple line, a 3-triple
// line, or a 2-triple line with the pairs 3 and 4 (each one play); loose
// singles beyond the kicker slots make it two plays.
enum class Shape { Line2, Line3, Line2Pairs };

void answerShape(RolePosition& p, int role, Shape s, int plays) {
    HandRecord& r = p.plan(role);
    r.append(s == Shape::Line3 ? hr::kTripleLine3 : hr::kTripleLine2, 12);
    int slots = s == Shape::Line3 ? 3 : 2;
    if (s == Shape::Line2Pairs) {
        r.append(hr::kPairs, 3), r.append(hr::kPairs, 4);
        slots -= 2;
    }
    if (plays == 2)
        for (int i = 0; i <= slots; ++i) r.append(hr::kSingles, static_cast<uint8_t>(5 + i));
}

Keys lineAnswer(Shape s) {
    return s == Shape::Line3 ? triples(12, 3) : s == Shape::Line2Pairs ? triples(12, 2, {3, 4}) : triples(12, 2);
}

// The facts that make the role's own bomb decision bomb at one play, against
// the other side's play topped 7; every other role at three plays.
//  landlord: the bombs 7 and 8 above its one play, the before-farmer's play;
//  before-farmer: the bomb 9 and the landlord's outlook near control;
//  after-farmer: the bomb 9 above the landlord's bomb 7.
int bombingFacts(RolePosition& p, int role) {
    for (int other : {kLandlord, kAfterFarmer, kBeforeFarmer}) p.hand(other, 3);
    AIObject& ai = p.e.ai();
    ai.lastPlayKey = 7;
    if (role == kLandlord) {
        p.hand(kLandlord, 0, {7, 8});
        ai.lastMoverSeat = 2;
        return 7;
    }
    if (role == kBeforeFarmer) {
        p.hand(kBeforeFarmer, 0, {9});
        p.hand(kLandlord, 3, {10});
        ai.lastMoverSeat = 1;
        ai.landlordOutlook[1] = 0x40;
        return 9;
    }
    p.hand(kAfterFarmer, 0, {9});
    p.hand(kLandlord, 3, {7});
    ai.lastMoverSeat = 2;
    return 9;
}

// On top of those facts, what makes the same decision hold back:
//  landlord: one bomb that a farmer's bomb tops;
//  before-farmer: the landlord holds the top single;
//  after-farmer: the landlord's bomb 10 tops its bomb and holds the top single.
void holdBack(RolePosition& p, int role) {
    if (role == kLandlord) {
        p.hand(kLandlord, 0, {7});
        p.recs(kBeforeFarmer)[3]->append(hr::kBombs, 9);
    } else if (role == kBeforeFarmer) {
        p.e.ai().landlordHoldsTopSingle = 14;
    } else {
        p.hand(kLandlord, 3, {10});
        p.e.ai().landlordHoldsTopSingle = 14;
    }
}

struct StepRow {
    const char* rule;
    bool heldBack;
    int plays;
    bool bombs;
};

const StepRow kStepRows[] = {
    {"one play, its bomb decision bombs: its bomb", false, 1, true},
    {"one play, its bomb decision holds back: its line", true, 1, false},
    {"two plays: no bomb step, its line", false, 2, false},
};

void runStepRows(RolePosition& p, int role, Shape s, FollowRoutine follow) {
    for (const StepRow& row : kStepRows) {
        p.reset();
        const int bomb = bombingFacts(p, role);
        if (row.heldBack) holdBack(p, role);
        answerShape(p, role, s, row.plays);
        follow(p.e);
        EXPECT_EQ(p.written(), row.bombs ? same(bomb, 4) : lineAnswer(s)) << row.rule;
    }
}

using LastPlayBombStepTable = RolePosition;

TEST_F(LastPlayBombStepTable, LandlordTwoTriples) {
    runStepRows(*this, kLandlord, Shape::Line2, landlordFollowTripleLine2);
}

TEST_F(LastPlayBombStepTable, LandlordWithoutPlaysLeadsItsBomb) {
    // No play but a bomb that a farmer's bomb tops: it still leads the bomb.
    bombingFacts(*this, kLandlord);
    holdBack(*this, kLandlord);
    landlordFollowTripleLine2(e);
    EXPECT_EQ(written(), same(7, 4));
}

TEST_F(LastPlayBombStepTable, ThreeTriples) {
    runStepRows(*this, kLandlord, Shape::Line3, landlordFollowTripleLine3);
    runStepRows(*this, kBeforeFarmer, Shape::Line3, beforeFarmerFollowTripleLine3);
    runStepRows(*this, kAfterFarmer, Shape::Line3, afterFarmerFollowTripleLine3);
}

// The before-farmer asks its bomb decision at its last play before it passes
// on its partner's play; its bomb 11 tops the landlord's 10.
TEST_F(LastPlayBombStepTable, BeforeFarmerTwoTriplesWithTwoPairsOnItsPartnersPlay) {
    const StepRow rows[] = {
        {"one play, its bomb decision bombs: its bomb", false, 1, true},
        {"two plays: no bomb step, a pass", false, 2, false},
    };
    for (const StepRow& row : rows) {
        reset();
        bombingFacts(*this, kBeforeFarmer);
        hand(kBeforeFarmer, 0, {11});
        e.ai().lastMoverSeat = 2;
        answerShape(*this, kBeforeFarmer, Shape::Line2Pairs, row.plays);
        beforeFarmerFollowTripleLine2Pairs(e);
        EXPECT_EQ(written(), row.bombs ? same(11, 4) : Keys{}) << row.rule;
    }
}

TEST_F(LastPlayBombStepTable, TwoTriplesWithTwoPairs) {
    runStepRows(*this, kLandlord, Shape::Line2Pairs, landlordFollowTripleLine2Pairs);
    runStepRows(*this, kBeforeFarmer, Shape::Line2Pairs, beforeFarmerFollowTripleLine2Pairs);
    runStepRows(*this, kAfterFarmer, Shape::Line2Pairs, afterFarmerFollowTripleLine2Pairs);
}

// ---- the after-farmer's triple with a pair ---------------------------------

HandRecord& af(RolePosition& p) { return p.plan(kAfterFarmer); }

// Every role at loose high singles; the landlord's triple of 5s with a pair
// (seat 2 seen from the after-farmer), which it answers with its triple of 9s
// and the pair a row leaves it.
void landlordsTriplePairToAfterFarmer(RolePosition& p) {
    for (int role : {kLandlord, kAfterFarmer, kBeforeFarmer}) {
        p.hand(role, 0);
        for (uint8_t s : {11, 12, 13, 14}) p.plan(role).append(hr::kSingles, s);
    }
    af(p).clear();
    af(p).append(hr::kTriples, 9);
    for (uint8_t s : {11, 12}) af(p).append(hr::kSingles, s);
    p.e.ai().lastMoverSeat = 2;
    p.e.ai().lastPlayKey = 5;
}

void partnersPlay(RolePosition& p) { p.e.ai().lastMoverSeat = 1; }

const Row kAfterFarmerTriplePairRows[] = {
    {"its first pair", [](RolePosition& p) { af(p).append(hr::kPairs, 4), af(p).append(hr::kPairs, 6); },
     {9, 9, 9, 4, 4}},
    {"single reservations, the landlord's play: its first pair still", [](RolePosition& p) {
         af(p).append(hr::kPairs, 4);
         p.e.ai().afterFarmerSingleKickers = 1;
     },
     {9, 9, 9, 4, 4}},
    {"single reservations, its partner's play: pass", [](RolePosition& p) {
         af(p).append(hr::kPairs, 4);
         p.e.ai().afterFarmerSingleKickers = 1;
         partnersPlay(p);
     },
     {}},
    {"single and pair reservations, its partner's play: its first pair", [](RolePosition& p) {
         af(p).append(hr::kPairs, 4);
         p.e.ai().afterFarmerSingleKickers = 1, p.e.ai().afterFarmerPairKickers = 1;
         partnersPlay(p);
     },
     {9, 9, 9, 4, 4}},
    {"single reservations, its partner's play, its last play: its first pair", [](RolePosition& p) {
         af(p).clear();
         af(p).append(hr::kTriples, 9);
         af(p).append(hr::kPairs, 4);
         p.e.ai().afterFarmerSingleKickers = 1;
         partnersPlay(p);
     },
     {9, 9, 9, 4, 4}},
    {"no pair, its outlook near control, its should-bomb test true: cleared, a pass", [](RolePosition& p) {
         af(p).append(hr::kBombs, 3);
         af(p).append(hr::kPairLine3, 8);
         p.e.ai().afterFarmerOutlook[1] = 0x40, p.e.ai().afterFarmerOutlook[2] = 0x40;
     },
     {}},
    {"no pair, its outlook near control, should-bomb false, its bomb now bombs: its bomb", [](RolePosition& p) {
         af(p).append(hr::kBombs, 3);
         af(p).append(hr::kPairLine3, 8);
         p.hand(kLandlord, 4, {10});
         p.e.ai().afterFarmerOutlook[1] = 0x40, p.e.ai().afterFarmerOutlook[2] = 0x40;
         p.e.ai().landlordTopSingle = 5;
     },
     same(3, 4)},
    {"no reservations, its partner's play: its first pair", [](RolePosition& p) {
         af(p).append(hr::kPairs, 4);
         partnersPlay(p);
     },
     {9, 9, 9, 4, 4}},
    {"no pairs: the lowest pair of a 4-pair line", [](RolePosition& p) { af(p).append(hr::kPairLine4, 8); },
     {9, 9, 9, 5, 5}},
    {"a 4-pair line whose lowest pair is the triple's rank: one higher",
     [](RolePosition& p) { af(p).append(hr::kPairLine4, 12); }, {9, 9, 9, 10, 10}},
    {"the lowest pair of a 5-pair line", [](RolePosition& p) { af(p).append(hr::kPairLine5, 10); },
     {9, 9, 9, 6, 6}},
    {"the lowest pair of a 6-pair line", [](RolePosition& p) { af(p).append(hr::kPairLine6, 12); },
     {9, 9, 9, 7, 7}},
    {"no pairs and no long line, its partner's play: pass", [](RolePosition& p) {
         af(p).append(hr::kPairLine3, 8);
         partnersPlay(p);
     },
     {}},
    {"a higher other triple: it becomes the triple", [](RolePosition& p) {
         af(p).clear();
         af(p).append(hr::kTriples, 6), af(p).append(hr::kTriples, 12);
         af(p).append(hr::kSingles, 14);
     },
     {12, 12, 12, 6, 6}},
    {"a lower other triple: two of its cards", [](RolePosition& p) {
         af(p).clear();
         af(p).append(hr::kTriples, 4), af(p).append(hr::kTriples, 9);
         af(p).append(hr::kSingles, 14);
     },
     {9, 9, 9, 4, 4}},
    {"the lowest pair of a 3-pair line", [](RolePosition& p) { af(p).append(hr::kPairLine3, 8); },
     {9, 9, 9, 6, 6}},
    {"a 3-pair line whose lowest pair is the triple's rank: one higher",
     [](RolePosition& p) { af(p).append(hr::kPairLine3, 11); }, {9, 9, 9, 10, 10}},
    {"no 3-pair line: the first pair of its multi-play record other than the triple's", [](RolePosition& p) {
         p.recs(kAfterFarmer)[2]->append(hr::kPairs, 9);
         p.recs(kAfterFarmer)[2]->append(hr::kPairs, 11);
     },
     {9, 9, 9, 11, 11}},
    {"its outlook near control and the landlord's open: still the 3-pair line", [](RolePosition& p) {
         af(p).append(hr::kPairLine3, 8);
         p.e.ai().afterFarmerOutlook[1] = 0x40;
     },
     {9, 9, 9, 6, 6}},
    {"nothing to pair and no bomb: pass", enginetest::noChange, {}},
    {"nothing to pair, its bomb now bombs: its bomb", [](RolePosition& p) {
         af(p).append(hr::kBombs, 3);
         p.hand(kLandlord, 4, {10});
         p.e.ai().afterFarmerOutlook[2] = 0x40, p.e.ai().landlordTopSingle = 5;
     },
     same(3, 4)},
};

using AfterFarmerFollowTriplePairTable = RolePosition;

TEST_F(AfterFarmerFollowTriplePairTable, Rules) {
    runRows(*this, landlordsTriplePairToAfterFarmer, kAfterFarmerTriplePairRows, afterFarmerFollowTriplePair);
}

// ---- a triple with a single --------------------------------------------

// The answering role at one play: its triple of 9s with the single 4, and
// bombs that its own bomb decision plays at one play; every other role at
// loose high singles. The play is the other side's triple of 5s with a single.
//  landlord: the bombs 7 and 8, the after-farmer's play;
//  before-farmer: the bomb 7, the landlord's outlook near control;
//  after-farmer: the bomb 7, above any landlord bomb.
void tripleSingleFor(RolePosition& p, int role) {
    for (int r : {kLandlord, kAfterFarmer, kBeforeFarmer}) {
        p.hand(r, 0);
        for (uint8_t s : {11, 12, 13, 14}) p.plan(r).append(hr::kSingles, s);
    }
    if (role == kLandlord) p.hand(kLandlord, 0, {7, 8});
    else p.hand(role, 0, {7});
    p.plan(role).append(hr::kTriples, 9);
    p.plan(role).append(hr::kSingles, 4);
    AIObject& ai = p.e.ai();
    ai.lastMoverSeat = role == kAfterFarmer ? 2 : 1;
    ai.lastPlayKey = 5;
    if (role == kBeforeFarmer) ai.landlordOutlook[1] = 0x40;
}

// A role at `cards` cards whose plan is one triple and the single 3.
void tripleAndSingle(RolePosition& p, int role, uint8_t triple, uint8_t cards) {
    p.plan(role).clear();
    p.plan(role).append(hr::kTriples, triple);
    p.plan(role).append(hr::kSingles, 3);
    AIObject& ai = p.e.ai();
    (role == kLandlord ? ai.landlordCardCount : role == kAfterFarmer ? ai.afterLandlordCardCount
                                                                     : ai.beforeLandlordCardCount) = cards;
}

// The answering farmer's plan without its single: the triple of 9s, and its
// bomb when `bomb`.
void withoutKicker(RolePosition& p, bool bomb) {
    const int role = p.e.ai().lastMoverSeat == 2 ? kAfterFarmer : kBeforeFarmer;
    p.hand(role, 0, bomb ? std::initializer_list<uint8_t>{7} : std::initializer_list<uint8_t>{});
    p.plan(role).append(hr::kTriples, 9);
}

using FollowTripleSingleTable = RolePosition;

TEST_F(FollowTripleSingleTable, Landlord) {
    const Row rows[] = {
        {"no farmer near its end: the answer stands", enginetest::noChange, {9, 9, 9, 4}},
        {"the after-farmer at 4 cards, one triple above and one single: its bomb decision bombs",
         [](RolePosition& p) { tripleAndSingle(p, kAfterFarmer, 12, 4); }, same(7, 4)},
        {"the before-farmer at 4 cards, one triple above and one single: its bomb decision bombs",
         [](RolePosition& p) { tripleAndSingle(p, kBeforeFarmer, 12, 4); }, same(7, 4)},
        {"the farmer's triple below the answer's: the answer stands",
         [](RolePosition& p) { tripleAndSingle(p, kAfterFarmer, 8, 4); }, {9, 9, 9, 4}},
        {"the farmer at 5 cards: the answer stands",
         [](RolePosition& p) { tripleAndSingle(p, kAfterFarmer, 12, 5); }, {9, 9, 9, 4}},
        {"the farmer near its end, the bomb decision holding back: the answer stands", [](RolePosition& p) {
             tripleAndSingle(p, kAfterFarmer, 12, 4);
             p.hand(kLandlord, 0, {7});
             p.plan(kLandlord).append(hr::kTriples, 9);
             p.plan(kLandlord).append(hr::kSingles, 4);
             p.recs(kBeforeFarmer)[3]->append(hr::kBombs, 10);
         },
         {9, 9, 9, 4}},
    };
    runRows(*this, [](RolePosition& p) { tripleSingleFor(p, kLandlord); }, rows, landlordFollowTripleSingle);
}

const Row kFarmerTripleSingleRows[] = {
    {"the landlord at 4 cards, one triple above and one single: its bomb decision bombs",
     [](RolePosition& p) { tripleAndSingle(p, kLandlord, 12, 4); }, same(7, 4)},
    {"the landlord's triple below the answer's: the answer stands",
     [](RolePosition& p) { tripleAndSingle(p, kLandlord, 8, 4); }, {9, 9, 9, 4}},
    {"the landlord at 5 cards: the answer stands", [](RolePosition& p) { tripleAndSingle(p, kLandlord, 12, 5); },
     {9, 9, 9, 4}},
    {"the landlord far from its end: the answer stands", enginetest::noChange, {9, 9, 9, 4}},
    {"its last play, holding the rocket, the landlord near its end: its bomb decision plays the rocket",
     [](RolePosition& p) {
         const int role = p.e.ai().lastMoverSeat == 2 ? kAfterFarmer : kBeforeFarmer;
         p.hand(role, 0, {}, true);
         p.plan(role).append(hr::kTriples, 9);
         p.plan(role).append(hr::kSingles, 4);
         tripleAndSingle(p, kLandlord, 12, 4);
     },
     {kEngineSmallJoker, kEngineBigJoker}},
    {"no kicker: cleared, and its bomb decision bombs", [](RolePosition& p) { withoutKicker(p, true); },
     same(7, 4)},
    {"no kicker and no bomb: a pass", [](RolePosition& p) { withoutKicker(p, false); }, {}},
};

TEST_F(FollowTripleSingleTable, BeforeFarmer) {
    runRows(*this, [](RolePosition& p) { tripleSingleFor(p, kBeforeFarmer); }, kFarmerTripleSingleRows,
            beforeFarmerFollowTripleSingle);
}

TEST_F(FollowTripleSingleTable, AfterFarmer) {
    runRows(*this, [](RolePosition& p) { tripleSingleFor(p, kAfterFarmer); }, kFarmerTripleSingleRows,
            afterFarmerFollowTripleSingle);
}

// ---- the after-farmer's three triples with three pairs --------------------

// The landlord's three triples topped 7 with three pairs (seat 2 seen from the
// after-farmer); the after-farmer, at loose high singles, answers with its
// 3-triple line topped 14 and the pairs a row gives it.
void landlordsThreeTriplesPairsToAfterFarmer(RolePosition& p) {
    for (int role : {kLandlord, kAfterFarmer, kBeforeFarmer}) {
        p.hand(role, 0);
        for (uint8_t s : {11, 12, 13, 14}) p.plan(role).append(hr::kSingles, s);
    }
    af(p).append(hr::kTripleLine3, 14);
    p.e.ai().lastMoverSeat = 2;
    p.e.ai().lastPlayKey = 7;
}

void afPairs(RolePosition& p, std::initializer_list<uint8_t> rs) {
    for (uint8_t r : rs) af(p).append(hr::kPairs, r);
}

using AfterFarmerFollowTripleLine3PairsTable = RolePosition;

TEST_F(AfterFarmerFollowTripleLine3PairsTable, Rules) {
    const Row rows[] = {
        {"three pairs or more: its first three", [](RolePosition& p) { afPairs(p, {3, 4, 5, 6}); },
         triples(14, 3, {3, 4, 5})},
        {"two pairs and a 4-pair line: its lowest pair", [](RolePosition& p) {
             afPairs(p, {3, 4});
             af(p).append(hr::kPairLine4, 10);
         },
         triples(14, 3, {3, 4, 7})},
        {"two pairs and a 5-pair line: its lowest pair", [](RolePosition& p) {
             afPairs(p, {3, 4});
             af(p).append(hr::kPairLine5, 10);
         },
         triples(14, 3, {3, 4, 6})},
        {"two pairs and a 6-pair line: its lowest pair", [](RolePosition& p) {
             afPairs(p, {3, 4});
             af(p).append(hr::kPairLine6, 11);
         },
         triples(14, 3, {3, 4, 6})},
        {"two pairs and a triple: two of its first triple", [](RolePosition& p) {
             afPairs(p, {3, 4});
             af(p).append(hr::kTriples, 6);
             af(p).append(hr::kTriples, 8);
         },
         triples(14, 3, {3, 4, 6})},
        {"two pairs above a 3-pair line: the line's three pairs", [](RolePosition& p) {
             afPairs(p, {9, 10});
             af(p).append(hr::kPairLine3, 6);
         },
         triples(14, 3, {6, 5, 4})},
        {"a 3-pair line between the two pairs: the lower pair, t3 - 2, t3 - 1", [](RolePosition& p) {
             afPairs(p, {3, 10});
             af(p).append(hr::kPairLine3, 6);
         },
         triples(14, 3, {3, 4, 5})},
        {"a 3-pair line as high as the higher pair: both pairs and t3 - 2", [](RolePosition& p) {
             afPairs(p, {3, 8});
             af(p).append(hr::kPairLine3, 8);
         },
         triples(14, 3, {3, 8, 6})},
        {"no pair: the three pairs of its 3-pair line", [](RolePosition& p) { af(p).append(hr::kPairLine3, 6); },
         triples(14, 3, {6, 5, 4})},
        {"no pair, no 3-pair line: top - 1 down of its 4-pair line",
         [](RolePosition& p) { af(p).append(hr::kPairLine4, 10); }, triples(14, 3, {9, 8, 7})},
        {"one pair below a 3-pair line: the pair, t3 - 2, t3 - 1", [](RolePosition& p) {
             afPairs(p, {3});
             af(p).append(hr::kPairLine3, 6);
         },
         triples(14, 3, {3, 4, 5})},
        {"one pair above a 3-pair line: the line's three pairs", [](RolePosition& p) {
             afPairs(p, {9});
             af(p).append(hr::kPairLine3, 6);
         },
         triples(14, 3, {6, 5, 4})},
        {"one pair and no 3-pair line, no bomb: pass", [](RolePosition& p) { afPairs(p, {3}); }, {}},
        {"one pair and no 3-pair line, its bomb now bombs: its bomb", [](RolePosition& p) {
             afPairs(p, {3});
             af(p).append(hr::kBombs, 9);
             p.hand(kLandlord, 4, {10});
             p.e.ai().afterFarmerOutlook[2] = 0x40, p.e.ai().landlordTopSingle = 5;
         },
         same(9, 4)},
        {"its partner's play: pass", [](RolePosition& p) {
             afPairs(p, {3, 4, 5});
             p.e.ai().lastMoverSeat = 1;
         },
         {}},
    };
    runRows(*this, landlordsThreeTriplesPairsToAfterFarmer, rows, afterFarmerFollowTripleLine3Pairs);
}

}  // namespace
