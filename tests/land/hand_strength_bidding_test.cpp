// Strength score, bid levels, bidding and doubling decisions, the exchange,
// and the seat analyses with their role views.
#include "BidDecisions.h"
#include "CardExchange.h"
#include "EngineNotation.h"
#include "HandStrength.h"
#include "RoleViews.h"
#include "SeatAnalysis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace gameai;
using enginetest::cards;

namespace {

struct Engine {
    RuleEngineState e;
    Engine() { createAIObject(e); }
};

uint8_t paiLi(RuleEngineState& e, const std::string& text) {
    const std::vector<uint8_t> hand = cards(text);
    return evaluatePaiLi(e, hand.data(), static_cast<int>(hand.size()));
}

}  // namespace

TEST(HandStrength, ScoresHighCardsJokersAndLowBombs) {
    struct Case {
        const char* hand;
        int strength;
    };
    const Case cases[] = {
        {"sb 3456789TJQ", 15},         // both jokers, no 2
        {"sb2 3456789TJ", 20},         // both jokers and a 2: 15 + 2 + 3
        {"KKKK 3456789", 9},           // four kings are not a bomb
        {"7777 3456", 8},              // a low bomb
        {"AA 22 s", 3 + 7 + 6},
        {"b A K", 8 + 1},
        {"2222 AAAA KKKK", 13 + 10 + 9},
        {"", 0},
    };
    Engine f;
    for (const Case& c : cases) EXPECT_EQ(paiLi(f.e, c.hand), c.strength) << c.hand;
}

TEST(HandStrength, ShortHandsScoreOnlyTheirOwnCardsAndLongOnesAllOfThem) {
    Engine f;
    // A short hand must not pick up cards left in the buffer by an earlier call.
    EXPECT_EQ(paiLi(f.e, "sb 2222 AAAA KKKK 3"), 15 + 2 + 13 + 10 + 9);
    EXPECT_EQ(paiLi(f.e, "3"), 0);
    // Twenty cards: the jokers sorted to the end still count.
    EXPECT_EQ(paiLi(f.e, "3344556677889TJQKA sb"), 1 + 15);
}

TEST(HandStrength, BidLevelThresholds) {
    struct Case {
        StrengthInput in;  // K, A, 2, small joker, big joker, low bombs, plays, rule
        int strength;
        int level;
    };
    const Case cases[] = {
        {{0, 2, 0, 0, 0, 0, 9, 0}, 2, 0},    // 3 + 8 - 9
        {{3, 2, 0, 0, 0, 0, 9, 0}, 4, 0},    // strength 5 with 9 plays adjusts to 4
        {{0, 0, 0, 0, 0, 0, 20, 0}, 0, 0},   // never below 0
        {{0, 0, 4, 0, 1, 0, 5, 0}, 21, 4},   // 20 or more: level 4, strength unchanged
        {{0, 0, 3, 6, 6, 0, 8, 0}, 26, 4},   // 9 + 15 + 2 for both jokers with a 2
        {{0, 1, 2, 0, 1, 0, 7, 0}, 16, 1},   // 16 + 7 - 7, rule 0
        {{0, 1, 2, 0, 1, 0, 7, 1}, 16, 2},
        {{0, 1, 2, 0, 1, 0, 7, 2}, 16, 2},
        {{0, 1, 2, 0, 1, 0, 5, 0}, 18, 3},   // 16 + 7 - 5
        {{0, 1, 2, 0, 1, 0, 10, 0}, 14, 1},  // 16 + 8 - 10
        {{0, 1, 2, 0, 1, 0, 11, 2}, 13, 0},
        {{0, 2, 1, 0, 0, 2, 3, 0}, 22, 4},   // 3 + 3 and two low bombs
    };
    Engine f;
    for (const Case& c : cases) {
        scoreHandStrength(f.e, c.in);
        EXPECT_EQ(f.e.ai().handStrength, c.strength);
        EXPECT_EQ(f.e.ai().bidLevel, c.level);
    }
}

TEST(HandStrength, CountHandsCountsALoneBigJoker) {
    Engine f;
    const std::vector<uint8_t> hand = cards("34567 b");
    EXPECT_EQ(countHands(f.e, hand.data(), 6), 2);
    EXPECT_EQ(f.e.workHandRecord.handCount(), 1);
    const std::vector<uint8_t> empty;
    EXPECT_EQ(countHands(f.e, empty.data(), 0), 0);
}

namespace {
// Seventeen cards of strength 0, and of strength 30 (three bombs, two of them low).
const char* const kWeak17 = "33 44 55 66 77 88 99 TT J";
const char* const kStrong17 = "2222 KKKK QQQQ 34567";
}  // namespace

TEST(BidDecisions, BidFromOwnStrengthAndTheOtherHands) {
    const std::vector<uint8_t> weak = cards(kWeak17), strong = cards(kStrong17), bottom = cards("3 4 5");
    struct Case {
        const char* own;
        bool firstStrong;
        bool secondStrong;
        uint8_t rule;
        int bid;
    };
    const Case cases[] = {
        // 25 from the 17 cards alone: bid 3 whatever the bottom and the others.
        {"sb 22 A 3456789TJQK 4", true, true, 0, 3},
        // Level 3 (18 from the 17 cards): 3 when stronger than both, or with rule 2.
        {"sb AA 3456789TJQ 345", false, false, 0, 3},
        {"sb AA 3456789TJQ 345", true, false, 0, 2},
        {"sb AA 3456789TJQ 345", true, false, 2, 3},
        {"sb AA 3456789TJQ 345", true, false, 1, 3},  // rule 1: stronger than the second hand
        {"sb AA 3456789TJQ 345", false, true, 1, 2},
        {"3456789TJQK 3456 99", false, false, 2, 0},
    };
    for (const Case& c : cases) {
        Engine f;
        const std::vector<uint8_t> own = cards(c.own);
        ASSERT_EQ(own.size(), 17u) << c.own;
        const uint8_t* first = c.firstStrong ? strong.data() : weak.data();
        const uint8_t* second = c.secondStrong ? strong.data() : weak.data();
        EXPECT_EQ(decideJiaoPai(f.e, own.data(), bottom.data(), first, second, c.rule), c.bid)
            << c.own << " rule " << int(c.rule);
    }
}

TEST(BidDecisions, LevelThreePathComparesThisSeatsOwnStrength) {
    // 18 from the 17 cards; a fresh instance has no earlier strength to fall
    // back on, and a used one must not answer from what another seat left.
    const std::vector<uint8_t> own = cards("sb AA 3456789TJQ 345"), bottom = cards("3 4 5");
    const std::vector<uint8_t> mid = cards("2 A K 3456789TJQ 3 4 5 6");  // strength 4
    const std::vector<uint8_t> weak = cards(kWeak17);
    Engine fresh;
    EXPECT_EQ(decideJiaoPai(fresh.e, own.data(), bottom.data(), mid.data(), weak.data(), 0), 3);
    EXPECT_GT(fresh.e.ownBidStrength, 4);
    Engine used;
    used.e.ownBidStrength = 1;
    EXPECT_EQ(decideJiaoPai(used.e, own.data(), bottom.data(), mid.data(), weak.data(), 0), 3);
    EXPECT_EQ(used.e.ownBidStrength, fresh.e.ownBidStrength);
}

TEST(BidDecisions, CounterDoubleAtTheThresholds) {
    const std::vector<uint8_t> weak = cards(kWeak17);
    const std::vector<uint8_t> farmer27 = cards("sb 22 AA 3456789TJQK");
    struct Case {
        const char* landlord;
        bool strongFarmer;
        bool fan;
    };
    const Case cases[] = {
        {"sb 2 AA 33 44 55 66 77 88 99 J", false, true},      // exactly 23 with 4 plays
        {"sb 2 AA 33 55 77 99 JJ 4 6 8 T Q", false, false},   // exactly 23 but 8 plays
        {"sb 2 A 3456789TJQK 34567", false, false},           // 21
        {"sb 222 A 3456789TJQK 345", false, true},            // 27, 3 plays, strongest
        {"sb 222 A 3456789TJQK 345", true, false},            // not above a farmer's 27
        {"sb 2222 AAAA 345678 9TJQ", true, true},             // 29 or more
    };
    for (const Case& c : cases) {
        Engine f;
        const std::vector<uint8_t> landlord = cards(c.landlord);
        ASSERT_EQ(landlord.size(), 20u) << c.landlord;
        const uint8_t* farmer = c.strongFarmer ? farmer27.data() : weak.data();
        EXPECT_EQ(decideFan(f.e, landlord.data(), farmer, weak.data()), c.fan) << c.landlord;
    }
}

TEST(BidDecisions, FarmerDoublesByStrengthPlaysAndBombs) {
    const std::vector<uint8_t> weakLandlord = cards("2 A K 3456789TJQ 3456789");  // 4, 3 plays, no bomb
    const std::vector<uint8_t> strongLandlord = cards("sb 222 A 3456789TJQK 345");  // 27, the rocket
    struct Case {
        const char* own;
        bool strongLandlord;
        bool jiaBang;
    };
    const Case cases[] = {
        {"2 A K 3456789TJQ 3 4 5 6", false, true},            // equal strength, as few plays
        {"2 A K 3 5 7 9 J 3 5 7 9 J 4 6 8 Q", false, false},  // equal strength, more plays
        {"sb 22 AA 3456789TJQK", true, true},                 // 27 >= 27 and at least 23
        {"2222 AA 33 44 55 666 78", true, true},              // weaker: 4 plays, a bomb, above 12
        {"3333 AA 456789 TT JJ Q", true, false},              // the same at strength 11
        {"3345689TJ 44 5 6 7 8 9 Q", true, false},            // weaker, no bomb
    };
    for (const Case& c : cases) {
        Engine f;
        const std::vector<uint8_t> own = cards(c.own);
        ASSERT_EQ(own.size(), 17u) << c.own;
        const uint8_t* landlord = c.strongLandlord ? strongLandlord.data() : weakLandlord.data();
        EXPECT_EQ(decideJiaBang(f.e, own.data(), landlord, own.data()), c.jiaBang) << c.own;
    }
}

TEST(BidDecisions, SecondFarmerFallsBackOnTheRegister) {
    const std::vector<uint8_t> landlord = cards("2 A K 3456789TJQ 3456789");  // strength 4
    const std::vector<uint8_t> weakOwn = cards("3345689TJ 44 5 6 7 8 9 Q");   // 0, no bomb
    const std::vector<uint8_t> other = cards("2 A K 3456789TJQ 3 4 5 6");     // doubles by itself
    Engine f;
    // Own strength below 6: the register's low three bits decide.
    f.e.ai().randomRegister[0] = 0x02;
    EXPECT_TRUE(decideGengBang(f.e, weakOwn.data(), landlord.data(), other.data()));
    f.e.ai().randomRegister[0] = 0x07;
    EXPECT_FALSE(decideGengBang(f.e, weakOwn.data(), landlord.data(), other.data()));
    EXPECT_EQ(f.e.ai().randomRegister[0], 0x07);  // not stepped
    // The other farmer would not double: neither does this one.
    const std::vector<uint8_t> weakOther = cards("2 A K 3 5 7 9 J 3 5 7 9 J 4 6 8 Q");
    f.e.ai().randomRegister[0] = 0x00;
    EXPECT_FALSE(decideGengBang(f.e, weakOwn.data(), landlord.data(), weakOther.data()));
}

TEST(CardExchange, GivesTheLowestSingleForACardOfTheFirstTriple) {
    Engine f;
    std::vector<uint8_t> mine = cards("3 555 88 TT Q");
    std::vector<uint8_t> prev = cards("4 6 9");
    std::vector<uint8_t> next = cards("5 7 K");
    next[0] = 0x35;  // the fourth 5
    exchangeCards(f.e, mine.data(), 9, prev.data(), 3, next.data(), 3);
    EXPECT_EQ(mine, (std::vector<uint8_t>{0x35, 0x05, 0x15, 0x25, 0x08, 0x18, 0x0A, 0x1A, 0x0C}));
    EXPECT_EQ(next[0], 0x03);
    EXPECT_EQ(prev, cards("4 6 9"));
}

TEST(CardExchange, NoSinglesOrNothingToTakeLeavesTheCardsUnchanged) {
    struct Case {
        const char* mine;
        const char* prev;
        const char* next;
    };
    const Case cases[] = {
        {"33 55 88", "4 6 9", "3 5 7"},   // no singles in the plan
        {"3 555", "4 6 9", "7 8 K"},      // nobody holds the triple's rank (no pair search then)
        {"2 88", "8 6 9", "7 8 K"},       // the lowest single is the 2
    };
    for (const Case& c : cases) {
        Engine f;
        std::vector<uint8_t> mine = cards(c.mine), prev = cards(c.prev), next = cards(c.next);
        for (uint8_t& card : prev) card = static_cast<uint8_t>(card | 0x30);
        for (uint8_t& card : next) card = static_cast<uint8_t>(card | 0x30);
        const auto m0 = mine, p0 = prev, n0 = next;
        exchangeCards(f.e, mine.data(), static_cast<int>(mine.size()), prev.data(), static_cast<int>(prev.size()),
                      next.data(), static_cast<int>(next.size()));
        EXPECT_EQ(mine, m0) << c.mine;
        EXPECT_EQ(prev, p0) << c.mine;
        EXPECT_EQ(next, n0) << c.mine;
    }
}

TEST(SeatAnalysis, RoleViewsFollowTheLandlordSeat) {
    struct Case {
        uint8_t landlordSeat;
        int landlord, after, before;
        uint8_t role;
    };
    const Case cases[] = {{0, 0, 1, 2, 0}, {1, 1, 2, 0, 2}, {2, 2, 0, 1, 1}};
    for (const Case& c : cases) {
        Engine f;
        f.e.ai().landlordSeat = c.landlordSeat;
        f.e.ai().myCardCount = 10;
        f.e.ai().nextSeatCardCount = 11;
        f.e.ai().prevSeatCardCount = 12;
        mapRecordsToRoles(f.e);
        mapCardCountsToRoles(f.e);
        roleFromLandlordSeat(f.e);
        for (int kind = 0; kind < kRecordsPerSeat; ++kind) {
            EXPECT_EQ(f.e.landlordRec[kind], &seatRecords(f.e, c.landlord)[kind]);
            EXPECT_EQ(f.e.afterLandlordRec[kind], &seatRecords(f.e, c.after)[kind]);
            EXPECT_EQ(f.e.beforeLandlordRec[kind], &seatRecords(f.e, c.before)[kind]);
        }
        EXPECT_EQ(f.e.landlordCards, seatCards(f.e, c.landlord));
        EXPECT_EQ(f.e.ai().landlordCardCount, 10 + c.landlord);
        EXPECT_EQ(f.e.ai().afterLandlordCardCount, 10 + c.after);
        EXPECT_EQ(f.e.ai().myRole, c.role);
    }
}

TEST(SeatAnalysis, FiveRecordsWatchesAndTopHolders) {
    Engine f;
    AIObject& ai = f.e.ai();
    const std::vector<uint8_t> mine = cards("5"), next = cards("KK 33 44 55"), prev = cards("AA 2");
    std::memcpy(ai.myCards, mine.data(), mine.size());
    std::memcpy(ai.nextSeatCards, next.data(), next.size());
    std::memcpy(ai.prevSeatCards, prev.data(), prev.size());
    ai.myCardCount = 1;
    ai.nextSeatCardCount = 8;
    ai.prevSeatCardCount = 3;
    ai.landlordSeat = 1;  // the next seat is the landlord
    padSeatCards(f.e);
    EXPECT_EQ(ai.myCards[1], 0xFF);
    mapRecordsToRoles(f.e);
    mapCardCountsToRoles(f.e);
    analyseNextSeat(f.e);
    analysePrevSeat(f.e);
    analyseMySeat(f.e);
    // The landlord's plan is lined; rec1 and rec3 are copies of rec4 and rec0.
    EXPECT_EQ(ai.nextSeatRec[4].first(hr::kPairLine3), 5);
    EXPECT_EQ(std::memcmp(&ai.nextSeatRec[1], &ai.nextSeatRec[4], sizeof(HandRecord)), 0);
    EXPECT_EQ(std::memcmp(&ai.nextSeatRec[3], &ai.nextSeatRec[0], sizeof(HandRecord)), 0);
    EXPECT_EQ(ai.nextSeatRec[2].pairCount(), 4);
    noteFarmerTopSingle(f.e);
    noteLandlordTopSingle(f.e);
    EXPECT_EQ(ai.farmerTopSingle, 5);  // this seat (before the landlord) holds one card
    EXPECT_EQ(ai.landlordTopSingle, 0);
    noteTopHolders(f.e);
    EXPECT_EQ(ai.landlordHoldsTopSingle, 0);
    EXPECT_EQ(ai.afterLandlordTopSingle, 15);  // the previous seat's 2
    EXPECT_EQ(ai.afterLandlordTopPair, 14);
    EXPECT_EQ(ai.landlordHoldsTopPair, 0);
}

namespace {
// Farmers' 17-card hands by strength (the low cards add nothing).
const char* const kFarmer22 = "sb 2 A KK 3456789TJQ 3";
const char* const kFarmer23 = "sb 2 AA 3456789TJQ 34";
const char* const kFarmer24 = "sb 2 AA KK 3456789TJQ";
const char* const kFarmer26 = "sb 22 A KK 3456789TJ 3";
const char* const kFarmer27 = "sb 22 AA 3456789TJQ 3";
}  // namespace

// Each band of the landlord's strength on both of its edges, with the plays
// and the farmers' strengths that the band compares.
TEST(BidDecisions, CounterDoubleBands) {
    struct Case {
        const char* landlord;  // strength and plays in the comment
        const char* first;
        const char* second;
        bool fan;
    };
    const Case cases[] = {
        {"sb 2 A KK 33344457889TJQ", kWeak17, kWeak17, false},          // 22, 4 plays
        {"sb 2 AA 33 44 55 66 77 88 9 TT", kWeak17, kWeak17, true},     // 23, 5 plays
        {"sb 2 AA 33 44 55 66 77 88 9 J Q", kWeak17, kWeak17, false},   // 23, 6 plays
        {"sb 2 AA 33 44 55 66 77 88 9 TT", kFarmer22, kFarmer22, true},  // farmers at 22
        {"sb 2 AA 33 44 55 66 77 88 9 TT", kFarmer23, kWeak17, false},   // a farmer at 23
        {"sb 2 AA 33 44 55 66 77 88 9 TT", kWeak17, kFarmer23, false},
        {"sb 2 AA KK 336677999TTTJ", kWeak17, kWeak17, true},           // 24, 6 plays
        {"sb 2 AA KK 33 44 55 66 77 8 T Q", kWeak17, kWeak17, false},   // 24, 7 plays
        {"sb 2 AA KK 336677999TTTJ", kFarmer23, kFarmer23, true},        // above both
        {"sb 2 AA KK 336677999TTTJ", kFarmer24, kWeak17, false},         // not above the first
        {"sb 2 AA KK 336677999TTTJ", kWeak17, kFarmer24, false},         // nor the second
        {"sb 22 A KK 4446689TTJQQQ", kWeak17, kWeak17, true},           // 26, 6 plays
        {"sb 22 A KK 33 44 55 66 77 8 T Q", kWeak17, kWeak17, false},   // 26, 7 plays
        {"sb 22 A KK 4446689TTJQQQ", kFarmer26, kWeak17, false},
        {"sb 22 AA 33344688999TJQ", kWeak17, kWeak17, true},            // 27, 7 plays
        {"sb 22 AA 444568889TTJQQ", kWeak17, kWeak17, false},           // 27, 8 plays
        {"sb 22 AA 33344688999TJQ", kWeak17, kFarmer27, false},
        {"sb 22 AA 33344688999TJQ", kFarmer26, kFarmer26, true},
        {"sb 22 AA KK 44578889TTQQ", kWeak17, kWeak17, true},           // 28, 7 plays
        {"sb 22 AA KK 4445689TTJJQ", kWeak17, kWeak17, false},          // 28, 8 plays
        {"sb 22 AAA KK 34457889TQQ", kFarmer27, kFarmer27, true},        // 29, 10 plays
    };
    for (const Case& c : cases) {
        Engine f;
        const std::vector<uint8_t> landlord = cards(c.landlord), first = cards(c.first), second = cards(c.second);
        ASSERT_EQ(landlord.size(), 20u) << c.landlord;
        EXPECT_EQ(decideFan(f.e, landlord.data(), first.data(), second.data()), c.fan)
            << c.landlord << " / " << c.first << " / " << c.second;
    }
}

TEST(BidDecisions, FarmerDoubleRules) {
    struct Case {
        const char* rule;
        const char* landlord;
        const char* own;
        bool jiaBang;
    };
    const Case cases[] = {
        {"as strong and at least 23: plays and bombs do not matter", "2 AA KK 7777 8888 444TJQQ",
         "sb 2 AA 33356788TJJQ", true},
        {"as strong below 23, as many plays, fewer bombs", "2 AA K 7777 8888 44555TJQ", "sb 2 A KK 4555TTTJJQQ",
         false},
        {"as strong, fewer plays, as many bombs", "sb 2 A KK 33344457889TJQ", "sb 2 A KK 35666777888", true},
        {"as strong, as many plays, as many bombs", "sb 2 A KK 33344457889TJQ", "sb 2 A KK 4555TTTJJQQ", true},
        {"as strong, one play more", "sb 2 A KK 33344457889TJQ", "sb 2 A KK 444689TJQQQ", false},
        {"weaker: a bomb, 4 plays, above 12", "sb 222 A 3456789TJQK 345", "7777 2 A KK 55888999J", true},
        {"weaker: 5 plays", "sb 222 A 3456789TJQK 345", "7777 2 A KK 3339TJJQQ", false},
        {"weaker: strength 12", "sb 222 A 3456789TJQK 345", "7777 2 A 55888999TTJ", false},
        {"weaker: no bomb", "sb 222 A 3456789TJQK 345", "222 AA KK 4455577JQQ", false},
        {"weaker: fewer bombs than the landlord", "sb 222 A 8888 333446TJJJ", "7777 2 A KK 55888999J", false},
        {"weaker: as many bombs as the landlord", "sb 222 A 8888 333446TJJJ", "7777 9999 2 A 445566T", true},
    };
    for (const Case& c : cases) {
        Engine f;
        const std::vector<uint8_t> landlord = cards(c.landlord), own = cards(c.own), other = cards(kWeak17);
        ASSERT_EQ(landlord.size(), 20u) << c.rule;
        ASSERT_EQ(own.size(), 17u) << c.rule;
        EXPECT_EQ(decideJiaBang(f.e, own.data(), landlord.data(), other.data()), c.jiaBang) << c.rule;
    }
}

TEST(BidDecisions, SecondFarmerRules) {
    const char* const landlord22 = "sb 2 A KK 33344457889TJQ";  // 22, 4 plays, the rocket
    const char* const landlord27 = "sb 222 A 3456789TJQK 345";
    struct Case {
        const char* rule;
        const char* landlord;
        const char* own;
        const char* other;
        uint8_t register0;
        bool gengBang;
    };
    const Case cases[] = {
        {"doubles by itself", landlord27, "7777 2 A KK 55888999J", kWeak17, 7, true},
        {"the other weaker than a landlord of 23 or more", landlord27, "2 AA 33344688999TJQ",
         "7777 2 A KK 55888999J", 0, false},
        {"the other as strong as a landlord of 23 or more", landlord27, "7777 2 A KK 3339TJJQQ", kFarmer27, 7,
         true},
        {"the other one below that landlord", landlord27, "7777 2 A KK 3339TJJQQ", kFarmer26, 0, false},
        {"the other weaker than a landlord of exactly 23", "sb 2 AA 33 44 55 66 77 88 9 TT", "7777 2 A KK 3339TJJQQ",
         "7777 9999 2 A 445566T", 0, false},
        {"both farmers hold a bomb", landlord22, "7777 2 A 55888999TTJ", "7777 9999 2 A 445566T", 7, true},
        {"the other would not double", landlord22, "2 AA 33344688999TJQ", "7777 2 A 55888999TTJ", 0, false},
        {"the other doubles, own strength 6", landlord22, "2 AA 33344688999TJQ", "7777 2 A KK 55888999J", 7, true},
        {"the other doubles, own strength 5, register 2", landlord22, "2 A KK 4445689TTJJJQ",
         "7777 2 A KK 55888999J", 2, true},
        {"the other doubles, own strength 5, register 3", landlord22, "2 A KK 4445689TTJJJQ",
         "7777 2 A KK 55888999J", 3, false},
        {"only the low three bits of the register", landlord22, "2 A KK 4445689TTJJJQ", "7777 2 A KK 55888999J",
         0xFA, true},
    };
    for (const Case& c : cases) {
        Engine f;
        const std::vector<uint8_t> landlord = cards(c.landlord), own = cards(c.own), other = cards(c.other);
        ASSERT_EQ(own.size(), 17u) << c.rule;
        ASSERT_EQ(other.size(), 17u) << c.rule;
        f.e.ai().randomRegister[0] = c.register0;
        EXPECT_EQ(decideGengBang(f.e, own.data(), landlord.data(), other.data()), c.gengBang) << c.rule;
    }
}

// The bid on both sides of the 17-card thresholds (22 and 18) and by the
// level the 20 cards with the bottom give.
TEST(BidDecisions, BidThresholds) {
    const char* const strong27 = "sb 22 AA 3456789TJQ 3";
    struct Case {
        const char* rule;
        const char* own;
        const char* bottom;
        const char* others;
        uint8_t topBidRule;
        int bid;
    };
    const Case cases[] = {
        {"22 from the 17 cards: 3 against any others", "sb 2 A KK 3456789TJQ 3", "3 4 5", strong27, 0, 3},
        {"21: level 3, weaker than the others, rule 0", "sb 2 A K 3456789TJQ 34", "3 4 5", strong27, 0, 2},
        {"18: level 3, stronger than both", "sb AA 3 5 7 9 J 3 5 7 9 J 4 6 8", "3 4 5", kWeak17, 0, 3},
        {"17: the 20 cards decide, level 1", "sb A KK 3 5 7 9 J 3 5 7 9 J 4 6", "3 4 5", kWeak17, 0, 1},
        {"17: the same level under rule 1 is 2", "sb A KK 3 5 7 9 J 3 5 7 9 J 4 6", "3 4 5", kWeak17, 1, 2},
        {"17: a bottom that lifts the 20 cards to level 4", "sb A KK 3 5 7 9 J 3 5 7 9 J 4 6", "2 2 A", kWeak17, 0,
         3},
    };
    for (const Case& c : cases) {
        Engine f;
        const std::vector<uint8_t> own = cards(c.own), bottom = cards(c.bottom), others = cards(c.others);
        ASSERT_EQ(own.size(), 17u) << c.rule;
        EXPECT_EQ(decideJiaoPai(f.e, own.data(), bottom.data(), others.data(), others.data(), c.topBidRule), c.bid)
            << c.rule;
    }
}

// The card to take, searched in the order the rules give: the first triple's
// rank in the previous seat then the next, the second triple's in the next
// then the previous, then the pairs likewise; the lowest single goes the
// other way.
TEST(CardExchange, SearchOrder) {
    struct Case {
        const char* rule;
        const char* mine;
        const char* prev;  // suit 2 in the previous seat's hand
        const char* next;  // suit 3 in the next seat's hand
        char giver;        // 'p', 'n' or '-' for no exchange
        uint8_t taken;     // rank of the card taken
    };
    const Case cases[] = {
        {"first triple: the previous seat first", "3 555 88", "5 9", "5 9", 'p', 5},
        {"first triple: the next seat", "3 555 88", "9", "5 9", 'n', 5},
        {"second triple: the next seat first", "3 555 999", "9 K", "9 K", 'n', 9},
        {"second triple: the previous seat", "3 555 999", "9 K", "K", 'p', 9},
        {"one triple nobody holds: no pair is searched", "3 555 88", "8 K", "8 K", '-', 0},
        {"first pair: the next seat first", "3 88 TT", "8 T", "8 T", 'n', 8},
        {"second pair: the next seat first", "3 88 TT", "T K", "T", 'n', 10},
        {"second pair: the previous seat", "3 88 TT", "T K", "K", 'p', 10},
        {"no pair rank held", "3 88 TT", "K", "A", '-', 0},
    };
    for (const Case& c : cases) {
        Engine f;
        std::vector<uint8_t> mine = cards(c.mine), prev = cards(c.prev), next = cards(c.next);
        for (uint8_t& card : prev) card = static_cast<uint8_t>((card & 0x0F) | 0x20);
        for (uint8_t& card : next) card = static_cast<uint8_t>((card & 0x0F) | 0x30);
        const auto m0 = mine, p0 = prev, n0 = next;
        exchangeCards(f.e, mine.data(), static_cast<int>(mine.size()), prev.data(), static_cast<int>(prev.size()),
                      next.data(), static_cast<int>(next.size()));
        if (c.giver == '-') {
            EXPECT_EQ(mine, m0) << c.rule;
            EXPECT_EQ(prev, p0) << c.rule;
            EXPECT_EQ(next, n0) << c.rule;
            continue;
        }
        const uint8_t takenCard = static_cast<uint8_t>((c.giver == 'p' ? 0x20 : 0x30) | c.taken);
        std::vector<uint8_t> expectMine = m0;
        expectMine[0] = takenCard;  // the 3 was the first card
        std::vector<uint8_t>& giver = c.giver == 'p' ? prev : next;
        std::vector<uint8_t> expectGiver = c.giver == 'p' ? p0 : n0;
        for (uint8_t& card : expectGiver)
            if (card == takenCard) {
                card = 0x03;
                break;
            }
        EXPECT_EQ(mine, expectMine) << c.rule;
        EXPECT_EQ(giver, expectGiver) << c.rule;
        EXPECT_EQ(c.giver == 'p' ? next : prev, c.giver == 'p' ? n0 : p0) << c.rule;
    }
}
