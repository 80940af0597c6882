// The rule engine's classifier against the card rules' classifier on random
// plays that the card rules accept. The two schemes number plays differently
// and differ on a few shapes on purpose; those documented disagreements are
// listed here, and any other difference fails.
#include "CardDefs.h"
#include "EnginePlayClassifier.h"
#include "LandLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace gameai;

namespace {

// A card of logic value v (3..14, 16, 18, 19) and the given suit.
CardWord wordOf(int value, int suit) {
    if (value == 18) return kSmallJokerWord;
    if (value == 19) return kBigJokerWord;
    // The ace and the 2 have high logic values but faces 1 and 2, so 14 and 16 are mapped back;
    // other values equal their face.
    const int face = value == 14 ? 1 : value == 16 ? 2 : value;
    return makeCardWord(static_cast<unsigned>(suit), static_cast<unsigned>(face));
}

// The engine ranks the 2 directly above the ace, at 15, and gives the jokers 95 and 111. Values up
// to 14 are the same in both schemes.
uint8_t engineKeyOfLogicValue(int v) {
    if (v == 16) return 15;
    if (v == 18) return 95;
    if (v == 19) return 111;
    return static_cast<uint8_t>(v);
}

// Builds random plays from shape templates; the card rules decide whether one is valid.
class PlayGenerator {
public:
    explicit PlayGenerator(uint32_t seed) : rng_(seed) {}

    std::vector<CardWord> next() {
        reset();
        // The eleven templates are equally likely and none exceeds 20 cards: five triples with
        // five single kickers, or four with four pairs, reach exactly 20. Kickers may collide with
        // the main group, so a template can yield another type or no valid play.
        switch (pick(0, 10)) {
            case 0: take(randomValue(true), 1); break;
            case 1: take(randomValue(false), pick(2, 4)); break;
            case 2: take(18, 1); take(19, 1); break;
            case 3: line(pick(5, 12), 1); break;
            case 4: line(pick(3, 10), 2); break;
            case 5: line(pick(2, 6), 3); break;
            case 6: take(randomValue(false), 3); kickers(1, pick(1, 2)); break;
            // The line and its kickers need the same m, and the braces keep that variable from
            // being in scope at the later case labels.
            case 7: { const int m = pick(2, 5); line(m, 3); kickers(m, 1); break; }
            case 8: { const int m = pick(2, 4); line(m, 3); kickers(m, 2); break; }
            case 9: take(randomValue(false), 4); kickers(2, 1); break;
            default: take(randomValue(false), 4); kickers(2, 2); break;
        }
        return play_;
    }

private:
    // The mapping of uniform_int_distribution is left to the standard library, so one seed can
    // give different plays on different platforms.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    int randomValue(bool withJokers) {
        static const int kValues[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 19};
        // The jokers are the last two entries, so stopping at index 12 leaves them out.
        return kValues[pick(0, withJokers ? 14 : 12)];
    }
    void reset() {
        play_.clear();
        used_.clear();
    }
    // Takes n cards of a value (fewer when the deck has no more).
    void take(int value, int n) {
        const int suits = value >= 18 ? 1 : 4;
        // used_ holds the next free suit of the value, so a play never repeats a card. After a
        // triple of 5s, a kicker of 5 gets suit 3 and a further one adds nothing.
        for (int k = 0; k < n && used_[value] < suits; ++k) play_.push_back(wordOf(value, used_[value]++));
    }
    void line(int m, int width) {
        // The highest start makes the line end at the ace: 12 values can only start at 3, five
        // values at 3 to 10.
        const int start = pick(3, 14 - m + 1);
        for (int v = start; v < start + m; ++v) take(v, width);
    }
    // m kickers of `width` cards, each of a random value (they may repeat).
    void kickers(int m, int width) {
        // Jokers are drawn only for single kickers, since a pair of one joker doesn't exist.
        for (int k = 0; k < m; ++k) take(randomValue(width == 1), width);
    }

    std::mt19937 rng_;
    std::vector<CardWord> play_;
    std::map<int, int> used_;
};

std::map<int, int> valueCounts(const std::vector<CardWord>& play) {
    std::map<int, int> counts;
    for (CardWord w : play) ++counts[logicValueOf(w)];
    return counts;
}

// The engine type that the card rules' type of an n-card play corresponds to.
int expectedEngineType(int cardType, int n) {
    switch (cardType) {
        case CT_SINGLE: return EPT_SINGLE;
        case CT_DOUBLE: return EPT_PAIR;
        case CT_THREE_SAME: return EPT_TRIPLE;
        case CT_THREE_SAME_ONE: return EPT_TRIPLE_SINGLE;
        case CT_THREE_SAME_TWO: return EPT_TRIPLE_PAIR;
        case CT_SINGLE_LINE: return EPT_STRAIGHT;
        case CT_DOUBLE_LINE: return EPT_PAIR_LINE;
        case CT_THREE_SAME_LINE:
            // Six triples, 18 cards, have no engine type, so they give -1 and go to the documented
            // disagreements.
            return n == 6 ? EPT_TRIPLE_LINE2 : n == 9 ? EPT_TRIPLE_LINE3 : n == 12 ? EPT_TRIPLE_LINE4
                 : n == 15 ? EPT_TRIPLE_LINE5 : -1;
        case CT_THREE_SAME_LINE_ONE:
            return n == 8 ? EPT_TRIPLE_LINE2_SINGLES : n == 12 ? EPT_TRIPLE_LINE3_SINGLES
                 : n == 16 ? EPT_TRIPLE_LINE4_SINGLES : EPT_TRIPLE_LINE5_SINGLES;
        case CT_THREE_SAME_LINE_TWO:
            return n == 10 ? EPT_TRIPLE_LINE2_PAIRS : n == 15 ? EPT_TRIPLE_LINE3_PAIRS : EPT_TRIPLE_LINE4_PAIRS;
        case CT_FOUR_SAME_ONE: return EPT_FOUR_TWO;
        case CT_FOUR_SAME_TWO: return EPT_FOUR_TWO_PAIRS;
        case CT_BOMB: return EPT_BOMB;
        case CT_ROCKET: return EPT_ROCKET;
        default: return -1;
    }
}

// The documented disagreements: the name of the one that explains a
// difference in type, or an empty string.
std::string documentedTypeDisagreement(int cardType, const std::vector<CardWord>& play) {
    const std::map<int, int> counts = valueCounts(play);
    int lowestTriple = 99;
    for (const auto& [value, count] : counts) {
        if (count == 3) lowestTriple = std::min(lowestTriple, value);
    }
    // Only two distinct values means that the two extra cards are a pair, as in 555566; 555567 has
    // three.
    if (cardType == CT_FOUR_SAME_ONE && counts.size() == 2) return "four with a pair";
    if (cardType == CT_THREE_SAME_LINE && play.size() == 18) return "six triples";
    if (cardType == CT_THREE_SAME_LINE_ONE && play.size() == 20) {
        for (const auto& [value, count] : counts) {
            // A value held twice can only be a kicker here, for example two 9s beside the triples
            // 3 to 7.
            if (count == 2) return "five triples with equal kickers";
        }
    }
    if (cardType == CT_THREE_SAME_LINE_TWO) {
        for (const auto& [value, count] : counts) {
            // The position of the four matters: 3333444555 is excused, but 3334445555 has its four
            // above the triples and must agree.
            if (count == 4 && value < lowestTriple) return "a four below the triples as two pairs";
        }
    }
    return "";
}

}  // namespace

// Each play accepted by getCardType is converted to engine cards and classified again, then type
// and key are compared. Where the types differ, the reason must be documented and the engine must
// report no type at all, so a wrong type fails even for a documented shape.
TEST(EngineClassifierCrossCheck, AgreesWithTheCardRulesExceptWhereDocumented) {
    PlayGenerator generator(20261217);
    RuleEngineState e;
    std::map<std::string, int> disagreements;
    int compared = 0;
    for (int iteration = 0; iteration < 60000; ++iteration) {
        std::vector<CardWord> play = generator.next();
        CardTypeResult rules;
        // Recognition gets a copy, so the engine sees the cards in the order they were generated.
        std::vector<CardWord> sorted = play;
        if (!LandLogic::getCardType(sorted.data(), static_cast<int>(sorted.size()), rules)) continue;
        ++compared;
        const int n = static_cast<int>(play.size());
        // The engine state is reused, and cards of a longer earlier play may remain in the buffer.
        // The count marks where this play ends.
        e.playBufferCount = static_cast<uint8_t>(n);
        for (int i = 0; i < n; ++i) e.playBuffer[i] = packedToEngineCard(packCardWord(play[i]));
        classifyPlayBuffer(e);

        const std::string text = [&] {
            std::string s;
            for (CardWord w : play) s += std::to_string(logicValueOf(w)) + " ";
            return s;
        }();
        const int expected = expectedEngineType(rules.type, n);
        if (e.classifiedType != expected) {
            const std::string why = documentedTypeDisagreement(rules.type, play);
            EXPECT_FALSE(why.empty()) << "type " << int(rules.type) << " vs engine " << int(e.classifiedType)
                                      << " for " << text;
            EXPECT_EQ(e.classifiedType, EPT_NONE) << text;
            ++disagreements[why];
            // Without an engine type there is no key to compare.
            continue;
        }
        uint8_t expectedKey = engineKeyOfLogicValue(rules.key);
        // The card rules key the rocket by the big joker, 19, which would convert to 111. The
        // engine uses the small joker's 95.
        if (rules.type == CT_ROCKET) expectedKey = 95;
        if (rules.type == CT_FOUR_SAME_TWO && valueCounts(play).size() == 2) {
            // The map is ordered by value, so its first entry is the lower four: 55558888 has key
            // 8 in the card rules and 5 in the engine.
            expectedKey = engineKeyOfLogicValue(valueCounts(play).begin()->first);  // the lower four
            ++disagreements["two fours keyed by the lower four"];
        }
        EXPECT_EQ(e.classifiedKey, expectedKey) << text;
    }
    // Guards against a generator that produces so few valid plays that the comparison would pass
    // without testing much.
    EXPECT_GT(compared, 30000);
    // Every documented disagreement actually occurs in the sample.
    for (const char* name : {"four with a pair", "six triples", "five triples with equal kickers",
                             "a four below the triples as two pairs", "two fours keyed by the lower four"}) {
        // Looking up a name that never occurred creates a zero entry, so a missing disagreement
        // fails here. The names must match the recorded strings exactly.
        EXPECT_GT(disagreements[name], 0) << name;
    }
}
