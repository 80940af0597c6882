// Every hint must be a legal answer: made of cards of the hand, of the turn's
// type (or a bomb or the rocket), and beating the turn by compareCards. Checked
// over seeded random hands against turn plays of every type.
#include "CardNotation.h"
#include "LandLogic.h"
#include "ThreadRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Face value (1..13) of a logic value 3..14 or 16.
unsigned faceOfLogic(int logic) {
    // Logic values rank the ace and the two above the king, while as faces they are the lowest, so
    // both are mapped first; 3 to 13 mean the same in either scale and pass through.
    if (logic == kLogicAce) return 1;
    if (logic == kLogicTwo) return 2;
    return static_cast<unsigned>(logic);
}

// Both ends are included: randomIn(5, 12) takes a remainder modulo 8 and gives 5 to 12. A high of
// low - 1 would divide by zero.
int randomIn(int low, int high) { return low + threadRand() % (high - low + 1); }

// Builds turn plays of a chosen type with random values and suits; the cards
// may repeat the hand's, which the rules do not care about.
class TurnMaker {
public:
    // Clears the state of the previous play first, so one maker serves all rounds. CT_NONE reaches
    // the default branch and gives an empty turn, which is how the test asks for hints without a
    // play to beat.
    std::vector<CardWord> make(CardType type) {
        cards_.clear();
        used_.clear();
        switch (type) {
            case CT_SINGLE: add(randomLogic(), 1); break;
            case CT_DOUBLE: add(randomLogic(), 2); break;
            case CT_THREE_SAME: add(randomLogic(), 3); break;
            case CT_BOMB: add(randomLogic(), 4); break;
            // Twelve is the longest straight, 3 up to the ace. The widths of the other lines keep
            // the whole play within 20 cards, for example 10 pairs, or 5 triples with 5 single
            // kickers.
            case CT_SINGLE_LINE: line(randomIn(5, 12), 1); break;
            case CT_DOUBLE_LINE: line(randomIn(3, 10), 2); break;
            case CT_THREE_SAME_LINE: line(randomIn(2, 6), 3); break;
            case CT_THREE_SAME_ONE: add(randomLogic(), 3); kickers(1, 1); break;
            case CT_THREE_SAME_TWO: add(randomLogic(), 3); kickers(1, 2); break;
            case CT_THREE_SAME_LINE_ONE: { const int m = randomIn(2, 5); line(m, 3); kickers(m, 1); break; }
            case CT_THREE_SAME_LINE_TWO: { const int m = randomIn(2, 4); line(m, 3); kickers(m, 2); break; }
            case CT_FOUR_SAME_ONE: add(randomLogic(), 4); kickers(2, 1); break;
            case CT_FOUR_SAME_TWO: add(randomLogic(), 4); kickers(2, 2); break;
            case CT_ROCKET: cards_ = {kBigJokerWord, kSmallJokerWord}; break;
            default: break;
        }
        return cards_;
    }

private:
    // Index 0 to 11 gives 3 to the ace (14) and index 12 gives the two, stepping over 15, which is
    // no card's logic value.
    static int randomLogic() {
        const int index = randomIn(0, 12);
        return index == 12 ? kLogicTwo : index + 3;
    }
    void add(int logic, int n) {
        used_[logic] = true;
        // The copies take suits 0 to n - 1, so up to four cards of one value stay distinct.
        for (int s = 0; s < n; ++s) cards_.push_back(makeCardWord(s, faceOfLogic(logic)));
    }
    void line(int width, int per) {
        // The top is at least width + 2, so the lowest value, top - width + 1, is never under 3: a
        // width of 5 allows tops 7 to 14. The two never enters a line.
        const int top = randomIn(width + 2, kLogicAce);
        for (int v = top; v > top - width; --v) add(v, per);
    }
    // Kickers of values not used yet, so the play keeps its shape.
    void kickers(int n, int per) {
        // k advances only when a new value is added, and add marks that value as used, so kickers
        // also differ from each other. At most 10 of the 13 values are ever needed, so the loop
        // can finish.
        for (int k = 0; k < n;) {
            const int logic = randomLogic();
            if (used_[logic]) continue;
            add(logic, per);
            ++k;
        }
    }

    std::vector<CardWord> cards_;
    std::map<int, bool> used_;
};

std::vector<CardWord> randomHand(int size, bool blockDeal) {
    std::vector<CardWord> deck;
    if (blockDeal) {
        LandLogic::makeShuffledDeck(deck);  // values stay together: many bombs
    } else {
        for (int i = 0; i < 52; ++i) deck.push_back(makeCardWord(i / 13, i % 13 + 1));
        deck.push_back(kSmallJokerWord);
        deck.push_back(kBigJokerWord);
        LandLogic::shuffleCards(deck.data(), static_cast<int>(deck.size()));
    }
    // The last possible start still leaves size cards, so the slice never runs past the deck.
    const int start = randomIn(0, kDeckSize - size);
    return std::vector<CardWord>(deck.begin() + start, deck.begin() + start + size);
}

// The hand is passed by value because each match is erased from it; a card played twice needs two
// copies in the hand.
bool isSubsetOf(const CardWord* play, int count, std::vector<CardWord> hand) {
    for (int i = 0; i < count; ++i) {
        auto it = std::find(hand.begin(), hand.end(), play[i]);
        if (it == hand.end()) return false;
        hand.erase(it);
    }
    return true;
}

TEST(PromptProperty, EveryPromptIsALegalAnswer) {
    const CardType types[] = {
        CT_NONE, CT_SINGLE, CT_DOUBLE, CT_THREE_SAME, CT_SINGLE_LINE, CT_DOUBLE_LINE,
        CT_THREE_SAME_LINE, CT_THREE_SAME_ONE, CT_THREE_SAME_TWO, CT_THREE_SAME_LINE_ONE,
        CT_THREE_SAME_LINE_TWO, CT_FOUR_SAME_ONE, CT_FOUR_SAME_TWO, CT_BOMB, CT_ROCKET};
    threadSrand(20240601);
    TurnMaker maker;
    std::map<int, int> promptsPerType;
    std::vector<PromptRecord> prompts;

    for (int round = 0; round < 6000; ++round) {
        // With 15 types each one gets 400 rounds. As 15 is odd, a type meets even and odd rounds
        // in turn, so it sees both kinds of deal.
        const CardType wanted = types[round % (sizeof(types) / sizeof(types[0]))];
        const std::vector<CardWord> turn = maker.make(wanted);
        const std::vector<CardWord> hand = randomHand(randomIn(1, 20), round % 2 == 0);

        std::vector<CardWord> turnSorted = turn;
        CardTypeResult turnType;
        LandLogic::getCardType(turnSorted.data(), static_cast<int>(turnSorted.size()), turnType);
        // Checks the maker itself: a turn of another type would make the checks on its hints
        // meaningless.
        ASSERT_EQ(turnType.type, wanted) << cardtest::faces(turn);

        std::vector<CardWord> handWork = hand;
        std::vector<CardWord> turnWork = turn;
        LandLogic::getPrompts(handWork.data(), static_cast<int>(handWork.size()), turnWork.data(),
                              static_cast<int>(turnWork.size()), prompts);

        for (const PromptRecord& p : prompts) {
            SCOPED_TRACE("turn " + cardtest::faces(turn) + " hand " + cardtest::faces(hand) +
                         " prompt " + cardtest::faces(p.cards, p.count));
            ASSERT_GE(p.count, 1);
            ASSERT_LE(p.count, kMaxPlayCards);
            ASSERT_TRUE(isSubsetOf(p.cards, p.count, hand));

            std::vector<CardWord> play(p.cards, p.cards + p.count);
            CardTypeResult playType;
            LandLogic::getCardType(play.data(), p.count, playType);
            // With an empty turn the first test compares against CT_NONE, so a single or a pair is
            // refused while bombs and the rocket pass.
            ASSERT_TRUE(playType.type == turnType.type || playType.type == CT_BOMB ||
                        playType.type == CT_ROCKET)
                << cardTypeName(playType.type);

            std::vector<CardWord> first = turn;
            ASSERT_EQ(LandLogic::compareCards(first.data(), play.data(),
                                              static_cast<int>(first.size()), p.count),
                      kCompareNextBeats);
            ++promptsPerType[turnType.type];
        }
    }
    // Every turn type that a hand can answer was answered at least once.
    for (CardType type : types) {
        // Nothing beats the rocket, so no hints are expected for it.
        if (type == CT_ROCKET) continue;
        // Without this check, a getPrompts that returned nothing would pass, because the loop over
        // the hints would never run.
        EXPECT_GT(promptsPerType[type], 0) << cardTypeName(type);
    }
}

}  // namespace
