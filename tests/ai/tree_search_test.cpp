// The Monte-Carlo tree search: its simulation count, terminal moves, the
// pass as the answer after a rocket, and the budgets that run nothing.
#include <gtest/gtest.h>

#include "AIRandom.h"
#include "AITestCards.h"
#include "TreeSearch.h"

namespace {

AIGameState lead(const char* h0, const char* h1, const char* h2) {
    AIGameState s;
    s.hands[0] = cards(h0);
    s.hands[1] = cards(h1);
    s.hands[2] = cards(h2);
    s.landlord = 0;
    s.status = outingStatus(0);
    return s;
}

TEST(TreeSearch, RunsOneHundredNinetyNineSimulationsPerBudget) {
    seedAIRandom(7);
    const AIGameState s = lead("3456789TJQ", "3456789TJQ", "3456789TJQ");
    for (int32_t budget : {1, 3}) {
        MoveOutputs out;
        const TreeSearchStats stats = mctsChooseMove(s, out, budget);
        EXPECT_EQ(stats.simulations, 199 * budget);
        EXPECT_GE(stats.nodes, 1);
        EXPECT_LE(stats.nodes, 199 * budget);  // at most one node per iteration
        EXPECT_GT(out.type, CT_NONE);          // a lead, never a pass
    }
}

TEST(TreeSearch, TakesTheMoveThatEmptiesTheHand) {
    seedAIRandom(11);
    // The pair ends the game at once; a single 3 lets the farmers' 2s take over.
    const AIGameState s = lead("33", "22", "AA");
    MoveOutputs out;
    chooseMoveByTreeSearch(s, out, 6, false);
    EXPECT_EQ(s.moveToMask(0, out.pairs, out.pairCount), cards("33"));
}

TEST(TreeSearch, PassesAfterARocket) {
    seedAIRandom(3);
    AIGameState s = lead("345", "9", "T");
    s.status = followingStatus(0);
    s.prevStatus = outingStatus(2);
    s.lastMover = 2;
    s.lastMask = cards("sb");
    s.lastType = classifyCardMask(s.lastMask, s.lastKey, s.lastSecond);
    MoveOutputs out;
    chooseMoveByTreeSearch(s, out, 2, false);
    EXPECT_EQ(out.type, CT_NONE);
    EXPECT_EQ(out.pairCount, 0);
}

TEST(TreeSearch, NothingToSearchAnswersTheEmptyPlay) {
    struct Case {
        const char* name;
        AIGameState state;
        int32_t budget;
    } cases[] = {
        {"budget 0", lead("34", "5", "6"), 0},
        {"negative budget", lead("34", "5", "6"), -4},
        {"seat without cards", lead("", "5", "6"), 2},
    };
    for (Case& c : cases) {
        MoveOutputs out;
        out.addPair(1, 1);
        const TreeSearchStats stats = mctsChooseMove(c.state, out, c.budget);
        EXPECT_EQ(out.type, CT_ERROR) << c.name;
        EXPECT_EQ(out.pairCount, 0) << c.name;
        EXPECT_EQ(stats.nodes, 0) << c.name;
    }
}

}  // namespace
