// The rule-engine bridge against a scripted engine installed through its
// seam: the arguments it is handed, how its answers come back, and which
// answers are refused in favour of the fallback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIRandom.h"
#include "AITestCards.h"
#include "EngineBridge.h"
#include "RandomPolicy.h"
#include "ThreadRandom.h"

namespace {

// What the scripted engine saw on its last call, and what it answers next.
struct ScriptedEngine {
    int creations = 0;
    int calls = 0;
    // Copies of the card lists, so a test can inspect them after the call has returned and the
    // caller's buffers are gone.
    std::vector<EngineCard> mine, prev, next, last;
    // The hook receives these as unsigned bytes, so -1 can only mean that it was not called.
    int lastMoverSeat = -1, landlordSeat = -1, control = -1, mark = -1;
    std::vector<EngineCard> answer;
    // A negative value reports the real size of answer. Any other value is reported instead, which
    // lets a test claim more cards than were written.
    int answerCountOverride = -1;
};
// Global because the engine hooks are plain function pointers with no context argument; the
// fixture resets it before each of its tests.
ScriptedEngine g_engine;

std::vector<EngineCard> bytes(const EngineCard* cards, uint8_t count) { return {cards, cards + count}; }

int scriptedCreate() {
    ++g_engine.creations;
    return 1;
}

void scriptedChoose(const EngineCard* myCards, uint8_t myCount, const EngineCard* prevCards, uint8_t prevCount,
                    const EngineCard* nextCards, uint8_t nextCount, const EngineCard* lastCards, uint8_t lastCount,
                    uint8_t lastMoverSeat, uint8_t landlordSeat, uint8_t control, EngineCard landlordSingleCard,
                    EngineCard* answer, uint8_t* answerCount) {
    ++g_engine.calls;
    g_engine.mine = bytes(myCards, myCount);
    g_engine.prev = bytes(prevCards, prevCount);
    g_engine.next = bytes(nextCards, nextCount);
    g_engine.last = bytes(lastCards, lastCount);
    g_engine.lastMoverSeat = lastMoverSeat;
    g_engine.landlordSeat = landlordSeat;
    g_engine.control = control;
    g_engine.mark = landlordSingleCard;
    // Fills the whole buffer, with zeros after the scripted cards, so no byte is left unset when
    // the reported count exceeds the script. A script longer than the buffer is cut off.
    for (int i = 0; i < kEngineAnswerSize; ++i) answer[i] = i < static_cast<int>(g_engine.answer.size()) ? g_engine.answer[i] : 0;
    *answerCount = static_cast<uint8_t>(g_engine.answerCountOverride >= 0 ? g_engine.answerCountOverride
                                                                          : static_cast<int>(g_engine.answer.size()));
}

const LegacyRuleEngine kScripted = {&scriptedCreate, &scriptedChoose};

class EngineBridgeTest : public testing::Test {
protected:
    void SetUp() override {
        // The recorder is cleared before the engine is installed, so counts such as creations
        // start from zero in each test. Installing null first drops whatever engine was there
        // before.
        g_engine = ScriptedEngine();
        installLegacyRuleEngine(nullptr);
        installLegacyRuleEngine(&kScripted);
    }
    // Leaves no engine behind for the tests outside this fixture, which share the same
    // process-wide seam.
    void TearDown() override { installLegacyRuleEngine(nullptr); }
};

std::vector<EngineCard> legacyCards(CardMask m) {
    EngineCard out[kEngineAnswerSize];
    uint8_t count = 0;
    maskToLegacyCards(m, out, count);
    return bytes(out, count);
}

std::vector<EngineCard> legacyPlay(CardMask m) {
    EngineCard out[kEngineAnswerSize];
    uint8_t count = 0;
    maskToLegacyPlayOrder(m, out, count);
    return bytes(out, count);
}

// Seat 1 is to move; seat 0 made the last play (or none when leading), seat 2 is landlord.
AIGameState seatOneToMove(const char* h0, const char* h1, const char* h2, const char* last) {
    // Seats are fixed so that the relative numbering can be checked: seen from seat 1, seat 2 is
    // next and seat 0 is previous. The last play is classified here rather than passed in, so its
    // type, key and second agree with its cards.
    AIGameState s;
    s.hands[0] = cards(h0);
    s.hands[1] = cards(h1);
    s.hands[2] = cards(h2);
    s.landlord = 2;
    s.lastMover = 0;
    s.lastMask = cards(last);
    int32_t key = 0, second = 0;
    s.lastType = classifyCardMask(s.lastMask, key, second);
    s.lastKey = key;
    s.lastSecond = second;
    // An empty last play means that seat 1 leads; otherwise it follows seat 0. The status and the
    // last play have to change together.
    s.status = *last ? StatusFollowingRight : StatusOutingRight;
    s.prevStatus = *last ? StatusOutingLocal : StatusNone;
    return s;
}

TEST(EngineCards, GoldenConversions) {
    // The low digit is the rank index plus 3 and the high digit the suit, so a 3 of suit 0 is 0x03
    // and a 2 of suit 3 is 0x3F. The small joker is 0x5F and the big one 0x6F. Hands are sorted by
    // falling rank, then falling suit.
    EXPECT_EQ((std::vector<EngineCard>{0x6F, 0x5F, 0x3F, 0x2F, 0x1F, 0x0F}), legacyCards(cards("sb2222")));
    // Three with one: the three 5s, then the 3; a bomb keeps rank-descending order.
    EXPECT_EQ((std::vector<EngineCard>{0x25, 0x15, 0x05, 0x03}), legacyPlay(cards("5553")));
    EXPECT_EQ((std::vector<EngineCard>{0x37, 0x27, 0x17, 0x07}), legacyPlay(cards("7777")));
    // Kickers held as often as the main group come with or before it: the
    // triple 7 used as three single kickers is written first.
    const std::vector<EngineCard> winged = legacyPlay(cards("333444555777"));
    EXPECT_EQ((std::vector<EngineCard>{0x27, 0x17, 0x07, 0x25, 0x15, 0x05, 0x24, 0x14, 0x04, 0x23, 0x13, 0x03}),
              winged);
    EXPECT_EQ((std::vector<EngineCard>{0x25, 0x15, 0x05, 0x13, 0x03}), legacyPlay(cards("55533")));

    const EngineCard back[] = {0x6F, 0x5F, 0x0F, 0x3E, 0x03};
    // The bytes may come in any order. 0x3E is rank 14 - 3 = 11 in suit 3, and cards("sb2")
    // supplies the jokers and the 2 of suit 0.
    EXPECT_EQ(cards("sb2") | cardBit(3, 11) | cardBit(0, 0), legacyCardsToMask(back, 5));
    EXPECT_EQ(0u, legacyCardsToMask(back, 0));
    CardMask mask = 0;
    // The first byte is a valid card, so one bad byte is enough to refuse the whole list. The
    // overload with an output mask reports this through its return value.
    const EngineCard noCard[] = {0x03, 0x42};
    EXPECT_FALSE(legacyCardsToMask(noCard, 2, mask));
}

TEST_F(EngineBridgeTest, HandsTheEngineItsFourteenArguments) {
    AIGameState s = seatOneToMove("KK", "3 AA", "9", "QQ");
    // Mark 5 is a rank index and reaches the engine as a suit 0 card byte, 5 + 3 = 0x08.
    s.landlordSingleMark = 5;
    g_engine.answer = {0x1E, 0x0E};
    MoveOutputs move;
    chooseMoveWithEngine(s, move);
    EXPECT_EQ(1, g_engine.creations);
    EXPECT_EQ((std::vector<EngineCard>{0x1E, 0x0E, 0x03}), g_engine.mine);
    EXPECT_EQ((std::vector<EngineCard>{0x1D, 0x0D}), g_engine.prev);  // seat 0 is seat 1's previous seat
    EXPECT_EQ((std::vector<EngineCard>{0x09}), g_engine.next);
    EXPECT_EQ((std::vector<EngineCard>{0x1C, 0x0C}), g_engine.last);
    // Seats are sent relative to the mover, counting forward: from seat 1, seat 0 is (0 - 1 + 3) %
    // 3 = 2 and landlord seat 2 is (2 - 1 + 3) % 3 = 1.
    EXPECT_EQ(2, g_engine.lastMoverSeat);
    EXPECT_EQ(1, g_engine.landlordSeat);
    EXPECT_EQ(0, g_engine.control);
    EXPECT_EQ(0x08, g_engine.mark);
    EXPECT_EQ(CT_DOUBLE, move.type);
    EXPECT_EQ(11, move.key);
    ASSERT_EQ(1, move.pairCount);
    // The move comes back as rank and copy count, so the engine's two ace bytes turn into one
    // entry, 11 and 2.
    EXPECT_EQ(11, move.pairs[0][0]);
    EXPECT_EQ(2, move.pairs[0][1]);
}

TEST_F(EngineBridgeTest, LeadingSendsNoLastPlayAndTheMarkBytes) {
    AIGameState s = seatOneToMove("KK", "3 AA", "9", "");
    s.lastMover = 0;  // ignored while leading
    g_engine.answer = {0x03};
    const struct {
        int mark;
        int byte;
    } marks[] = {{kNoLandlordSingle, 0x6F}, {13, 0x5F}, {0, 0x03}, {12, 0x0F}};
    // With no mark the engine is sent the big joker's byte, 0x6F. Seat 0 would be 2 relative to
    // seat 1, so the 0 expected below shows that lastMover is not forwarded on a lead.
    for (const auto& m : marks) {
        s.landlordSingleMark = m.mark;
        MoveOutputs move;
        chooseMoveWithEngine(s, move);
        EXPECT_TRUE(g_engine.last.empty());
        EXPECT_EQ(0, g_engine.lastMoverSeat);
        EXPECT_EQ(m.byte, g_engine.mark) << "mark " << m.mark;
        EXPECT_EQ(CT_SINGLE, move.type);
    }
    EXPECT_EQ(1, g_engine.creations);  // created once, on the first decision
    EXPECT_EQ(4, g_engine.calls);
}

TEST_F(EngineBridgeTest, EnginePassWhileFollowingIsAQuietPass) {
    AIGameState s = seatOneToMove("KK", "3 AA", "9", "QQ");
    g_engine.answer = {};
    MoveOutputs move;
    // Captures the output to prove that a genuine pass prints nothing. gtest allows one capture at
    // a time, so each capture must be read back before the next begins.
    testing::internal::CaptureStdout();
    chooseMoveWithEngine(s, move);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(CT_NONE, move.type);
    EXPECT_EQ(0, move.pairCount);
}

// Answers the checks refuse: following falls back to the pass, leading to the
// random policy's play (compared under the same aiRandom seed).
TEST_F(EngineBridgeTest, RejectedAnswersFallBack) {
    // Each row breaks one check: 0x1D and 0x0D are the kings of seat 0, 0x03 is a single against a
    // pair, and two 0x0E bytes would shrink to one ace in a mask. 0x03 with 0x0E is a held 3 and
    // ace that form no type.
    struct Case {
        const char* name;
        const char* last;
        std::vector<EngineCard> answer;
        int countOverride;
    } cases[] = {
        {"byte names no card", "QQ", {0x1E, 0x42}, -1},
        {"card not in the hand", "QQ", {0x1D, 0x0D}, -1},
        {"does not beat", "QQ", {0x03}, -1},
        {"count beyond the buffer", "QQ", {0x1E, 0x0E}, 21},
        {"same card twice", "QQ", {0x0E, 0x0E}, -1},
        {"pass while leading", "", {}, -1},
        {"no play type", "", {0x03, 0x0E}, -1},
    };
    for (const Case& c : cases) {
        AIGameState s = seatOneToMove("KK", "3 AA", "9", c.last);
        g_engine.answer = c.answer;
        g_engine.answerCountOverride = c.countOverride;
        MoveOutputs move, expected;
        seedAIRandom(99);
        testing::internal::CaptureStdout();
        chooseMoveWithEngine(s, move);
        testing::internal::GetCapturedStdout();
        // Reseeding gives the direct call the same draws the fallback had. The two moves match
        // only if the bridge uses no random number of its own before falling back.
        seedAIRandom(99);
        pickRandomMove(s, expected);
        if (*c.last) {
            EXPECT_EQ(CT_NONE, move.type) << c.name;
            EXPECT_EQ(0, move.pairCount) << c.name;
        } else {
            EXPECT_EQ(expected.type, move.type) << c.name;
            // Compares the cards rather than the entries, so the order in which ranks are listed
            // does not matter.
            EXPECT_EQ(s.moveToMask(1, expected.pairs, expected.pairCount), s.moveToMask(1, move.pairs, move.pairCount))
                << c.name;
        }
    }
}

TEST(EngineBridgeFallback, NoEngineStillFinishesEveryGame) {
    installLegacyRuleEngine(nullptr);
    seedAIRandom(5);
    threadSrand(5);
    for (int game = 0; game < 200; ++game) {
        AIGameState s;
        dealRandomGame(s);
        // A bid of 3 ends the bidding at once, so the first caller becomes landlord and the state
        // is ready for play.
        applyCallScore(s, s.firstCaller, 3);
        bool sideWon = false;
        const int winner = playOutWithEngine(s, 0, &sideWon);
        ASSERT_GE(winner, 0);
        EXPECT_EQ(sideOfSeatWon(s, winner, 0), sideWon);
    }
}

// A simple engine: leads its lowest card, follows a single with the lowest
// higher single, passes otherwise.
void lowestSingleEngine(const EngineCard* myCards, uint8_t myCount, const EngineCard*, uint8_t, const EngineCard*,
                        uint8_t, const EngineCard* lastCards, uint8_t lastCount, uint8_t, uint8_t, uint8_t, EngineCard,
                        EngineCard* answer, uint8_t* answerCount) {
    *answerCount = 0;
    // The hand arrives in falling order, so walking from the end meets the lowest card first.
    for (int i = myCount - 1; i >= 0; --i) {
        // The remainder by 16 strips the suit and leaves the rank for comparison. A last play of
        // two or more cards satisfies neither branch, so the answer stays empty, which is a pass.
        const bool beats = lastCount == 0 ||
                           (lastCount == 1 && engineCardToBit(myCards[i]) % 16 > engineCardToBit(lastCards[0]) % 16);
        if (beats) {
            answer[0] = myCards[i];
            *answerCount = 1;
            return;
        }
    }
}

TEST(EngineBridgePlayout, EngineGamesEndWithTheEnginesPlays) {
    // This engine has no create hook, which the bridge has to accept. It is a local, so it is
    // uninstalled at the end of the test before it goes out of scope.
    const LegacyRuleEngine engine = {nullptr, &lowestSingleEngine};
    installLegacyRuleEngine(&engine);
    AIGameState s;
    s.hands[0] = cards("3 5");
    s.hands[1] = cards("4 b");
    s.hands[2] = cards("6 7 8");
    s.landlord = 0;
    s.status = StatusOutingLocal;
    // Starts as the opposite of the expected result, so the check below also proves that the flag
    // was written. Seat 1 wins against landlord seat 0, so seat 0's side loses.
    bool sideWon = true;
    // Seat 0 leads 3, seat 1 plays 4, seat 2 plays 6, seat 0 passes, seat 1
    // plays the joker, its last card.
    EXPECT_EQ(1, playOutWithEngine(s, 0, &sideWon));
    EXPECT_FALSE(sideWon);
    installLegacyRuleEngine(nullptr);
}

}  // namespace
