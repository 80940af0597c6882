// Play-choice scenarios: small positions from the rules' edge cases, each
// with the play the engine must answer (rank notation, empty for a pass).
#include "EngineNotation.h"
#include "PlayChoice.h"
#include "RuleEngineState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace gameai;
using enginetest::cards;

namespace {

// Hands and the play to beat are in rank notation, and an empty toBeat means the mover leads.
// Seats are counted from the mover: 0 is the mover, 1 the next seat and 2 the previous one.
struct Position {
    std::string mine, next, prev, toBeat;
    uint8_t lastMoverSeat, landlordSeat;
};

// Builds the request, calls the engine and returns the chosen cards. The request holds plain
// pointers into the four card vectors, so these must stay alive until the call is over.
std::vector<uint8_t> choose(RuleEngineState& e, const Position& p, bool* accepted = nullptr) {
    const auto mine = cards(p.mine), next = cards(p.next), prev = cards(p.prev), last = cards(p.toBeat);
    OutCardsRequest q{};
    q.myCards = mine.data();
    q.myCount = static_cast<uint8_t>(mine.size());
    q.nextSeatCards = next.data();
    q.nextSeatCount = static_cast<uint8_t>(next.size());
    q.prevSeatCards = prev.data();
    q.prevSeatCount = static_cast<uint8_t>(prev.size());
    q.lastPlayCards = last.data();
    q.lastPlayCount = static_cast<uint8_t>(last.size());
    q.lastMoverSeat = p.lastMoverSeat;
    q.landlordSeat = p.landlordSeat;
    q.landlordPassedSingle = 111;
    uint8_t out[20];
    // The buffer and the count start with a filler that is neither zero nor a valid count, so the
    // checks below notice if the engine leaves either of them unwritten.
    std::fill(out, out + 20, 0xAA);
    uint8_t count = 0xAA;
    const bool ok = chooseOutCards(e, q, out, &count);
    if (accepted) *accepted = ok;
    EXPECT_LE(count, 20);
    for (int i = count; i < 20; ++i) EXPECT_EQ(out[i], 0) << "bytes after the count are zero";
    return std::vector<uint8_t>(out, out + count);
}

// Drops the suits and sorts the ranks, so a scenario can state its answer as ranks without fixing
// which suits are played or in which order.
std::vector<uint8_t> sortedKeys(const std::vector<uint8_t>& play) {
    std::vector<uint8_t> k;
    for (uint8_t c : play) k.push_back(engineCardKey(c));
    std::sort(k.begin(), k.end());
    return k;
}

class PlayChoice : public testing::Test {
protected:
    // A failed assertion here keeps the test body from running on a state without its AI object.
    void SetUp() override { ASSERT_EQ(createAIObject(e), 1); }
    // The framework builds a new fixture for each test, but all calls within one test share this
    // state. The test on one-card keys depends on that.
    RuleEngineState e;
};

TEST_F(PlayChoice, Scenarios) {
    struct Case {
        const char* name;
        Position position;
        const char* expected;
    };
    const Case cases[] = {
        {"a one-card hand leads its card", {"7", "33", "44", "", 0, 0}, "7"},
        {"a hand that is one straight leads it", {"34567", "KK", "AA", "", 0, 0}, "34567"},
        {"a triple with one leads whole", {"3334", "KK", "AA", "", 0, 0}, "3334"},
        {"a pair line leads whole", {"334455", "KK", "A", "", 0, 0}, "334455"},
        {"nothing answers the rocket", {"2222 5", "KK", "AA", "sb", 1, 0}, ""},
        {"the landlord follows a single with its lowest single above it", {"2 5", "KK", "AA", "4", 1, 0}, "5"},
        {"an empty hand answers no cards", {"", "KK", "AA", "", 0, 0}, ""},
        {"the after-farmer bombs a four with two when the bomb is all it holds",
         {"9999", "33", "444456 7", "444456", 2, 2}, "9999"},
        {"the after-farmer does not bomb its partner's four with two",
         {"9999 3 5", "7 8", "J Q K", "444456", 1, 2}, ""},
        {"the after-farmer bombs even its partner when the bomb ends its hand", {"9999", "7 8", "J Q K", "444456", 1, 2},
         "9999"},
    };
    // The cases run one after another on the same engine state with no reset between them, so each
    // answer must follow from its own request.
    for (const Case& c : cases) {
        const std::vector<uint8_t> play = choose(e, c.position);
        EXPECT_EQ(sortedKeys(play), enginetest::keys(c.expected)) << c.name;
        // Every card of the answer comes from the hand.
        std::vector<uint8_t> hand = cards(c.position.mine);
        // Comparing ranks can't show a wrong suit or the same card played twice. Each card is
        // therefore looked up in the hand and removed once found, and the assertion comes first
        // because erasing the end iterator is undefined.
        for (uint8_t card : play) {
            auto it = std::find(hand.begin(), hand.end(), card);
            ASSERT_NE(it, hand.end()) << c.name;
            hand.erase(it);
        }
    }
}

TEST_F(PlayChoice, RoleFollowsTheLandlordSeat) {
    // Indexed by the landlord's seat. A landlord in seat 1 moves next, so the mover is the
    // before-farmer, role 2; one in seat 2 has just moved, which makes the mover the after-farmer,
    // role 1.
    const uint8_t expectedRole[3] = {0, 2, 1};
    for (uint8_t seat = 0; seat < 3; ++seat) {
        choose(e, {"3 5 7 9 J", "44 66", "88 TT", "", 0, seat});
        EXPECT_EQ(e.ai().myRole, expectedRole[seat]);
    }
}

TEST_F(PlayChoice, SeatsOutsideTheTableAreRefused) {
    bool accepted = true;
    // The checks inside choose hold for a refused request too: the count must be written and the
    // whole buffer zeroed.
    EXPECT_TRUE(choose(e, {"3", "4", "5", "", 3, 0}, &accepted).empty());
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(choose(e, {"3", "4", "5", "", 0, 7}, &accepted).empty());
    EXPECT_FALSE(accepted);
}

TEST_F(PlayChoice, OneCardKeysDoNotLeakIntoTheNextDeal) {
    // The landlord (previous seat) is down to its last card.
    choose(e, {"3 5 7 9", "44 66", "K", "", 0, 2});
    // This first check is needed: only because the key really was set to 13, the king, does the
    // zero after the second call show that it was cleared.
    EXPECT_EQ(e.ai().landlordTopSingle, 13);
    // A new deal: nobody holds one card.
    choose(e, {"3 5 7 9", "44 66", "88 TT", "", 0, 2});
    EXPECT_EQ(e.ai().landlordTopSingle, 0);
    EXPECT_EQ(e.ai().farmerTopSingle, 0);
}

TEST_F(PlayChoice, ChosenKeysBecomeCardsOfTheHand) {
    AIObject& ai = e.ai();
    struct Case {
        const char* hand;
        std::vector<uint8_t> keys;
        // The return value of pickChosenCards is true on failure, the opposite of chooseOutCards.
        bool fails;
        std::vector<uint8_t> cards;
    };
    const Case cases[] = {
        {"335", {3, 3}, false, {0x03, 0x13}},
        // A key with no card left is filled by the big joker.
        {"3b", {5}, false, {0x6F}},
        // ... which then is no pair: the keys fail.
        {"5b", {5, 5}, true, {}},
        {"34", {9}, true, {}},
    };
    for (const Case& c : cases) {
        const auto hand = cards(c.hand);
        std::copy(hand.begin(), hand.end(), ai.myCards);
        ai.myCardCount = static_cast<uint8_t>(hand.size());
        // The same array takes the keys in and gives the cards back, so the cards of the row
        // before must be cleared first.
        std::fill(ai.outCards, ai.outCards + 32, 0);
        std::copy(c.keys.begin(), c.keys.end(), ai.outCards);
        EXPECT_EQ(pickChosenCards(e), c.fails) << c.hand;
        // After a failure the contents of the array are left unchecked.
        if (!c.fails) {
            EXPECT_EQ(std::vector<uint8_t>(ai.outCards, ai.outCards + ai.outCardCount), c.cards) << c.hand;
        }
    }
}

}  // namespace
