// The Doudizhu card rules: grouping a set of cards, recognising its play type,
// comparing two plays and listing the plays of a hand that beat the table.
//
// Every operation is static and stateless, works on CardWords in caller-owned
// arrays of at most kMaxPlayCards entries and never allocates, except for the
// caller's prompt list. Larger sets are rejected (CT_ERROR, no prompts) so no
// fixed 20-card record is ever written past its end. The recognition applies a
// fixed, ordered list of shape rules; the first that fits decides.
#pragma once

#include "CardDefs.h"

#include <cstdint>
#include <vector>

// All cards of one logic value in a set.
struct CardGroup {
    LogicValue value;
    uint8_t count;      // 0 to 4
    CardWord cards[4];  // in card order (descending suit)
};

// A set grouped by logic value, with the values held once, twice, three and four times.
struct CardAnalysis {
    static constexpr int kGroupCount = 16;

    CardGroup groups[kGroupCount];  // logic values 3..14, 16, 18, 19, 20
    uint8_t fourCount;
    uint8_t threeCount;
    uint8_t pairCount;
    uint8_t singleCount;
    LogicValue fourValues[5];     // each list descending
    LogicValue threeValues[6];
    LogicValue pairValues[10];
    LogicValue singleValues[20];
    uint8_t cardCount;
    // Cards whose logic value has no group (invalid words) land here. Each
    // analysis owns its own, so concurrent analyses never share it.
    CardGroup spare;

    // An initialised (empty) analysis.
    CardAnalysis() { init(); }
    // Storage only, for a caller that hands it to analyseCards at once (which
    // initialises it): saves a second initialisation on the hottest path.
    struct Unset {};
    explicit CardAnalysis(Unset) {}
    // Zeroes the record and writes the sixteen group values. Analyses are
    // made for every classification, so this is one block copy of a ready
    // record rather than a clear followed by sixteen stores.
    void init();
    CardGroup& findGroup(LogicValue value);
    const CardGroup& findGroup(LogicValue value) const;

private:
    // The empty record every analysis starts from: the sixteen group values
    // written, everything else zero. Constant-initialised, so it is ready even
    // for analyses made while the program starts; defined in its own file so
    // that init compiles to a plain block copy rather than a string clear.
    struct Empty {};
    explicit constexpr CardAnalysis(Empty)
        : groups{{3, 0, {}}, {4, 0, {}}, {5, 0, {}}, {6, 0, {}}, {7, 0, {}}, {8, 0, {}},
                 {9, 0, {}}, {10, 0, {}}, {11, 0, {}}, {12, 0, {}}, {13, 0, {}}, {14, 0, {}},
                 {16, 0, {}}, {18, 0, {}}, {19, 0, {}}, {20, 0, {}}},
          fourCount(0), threeCount(0), pairCount(0), singleCount(0), fourValues(),
          threeValues(), pairValues(), singleValues(), cardCount(0), spare() {}
    static const CardAnalysis kEmpty;
};

inline void CardAnalysis::init() { *this = kEmpty; }

// A recognised play: its type, the value that ranks it and its cards in
// canonical order (main group first).
struct CardTypeResult {
    LogicValue key = 0;
    uint8_t type = CT_ERROR;
    CardWord cards[kMaxPlayCards] = {};
};

// One hinted play.
struct PromptRecord {
    CardWord cards[kMaxPlayCards] = {};  // main group first
    LogicValue key = 0;
    int32_t count = 0;
};

// Results of compareCards.
enum CompareResult : int {
    kCompareInvalid = 0,       // one of the plays is not a valid play
    kCompareFirstStands = 1,   // the next play does not beat the first
    kCompareNextBeats = 2,     // the next play beats the first (or the first is empty)
    kCompareNotComparable = 3, // different types, or the same type with different counts
};

class LandLogic {
public:
    virtual ~LandLogic() = default;

    // --- card words -------------------------------------------------------
    static uint8_t getCardValue(CardWord word) { return cardValue(word); }
    static uint8_t getCardSuit(CardWord word) { return cardSuit(word); }
    static bool isValidCard(CardWord word) { return isValidCardWord(word); }
    static LogicValue getLogicValue(CardWord word) { return logicValueOf(word); }
    static bool compareCardsByLogicValue(CardWord a, CardWord b) { return cardGoesBefore(a, b); }

    // --- conversions (a count of 0 or less converts nothing) ---------------
    static uint8_t packCard(CardWord word, PackedCard& packed);
    static void packCards(const CardWord* words, PackedCard* packed, int count);
    static uint8_t unpackCard(PackedCard packed, CardWord& word);
    static void unpackCards(const PackedCard* packed, CardWord* words, int count);
    static EngineCard toEngineCard(PackedCard packed) { return packedToEngineCard(packed); }
    static PackedCard fromEngineCard(EngineCard engine) { return engineToPackedCard(engine); }

    // --- analysis and recognition -----------------------------------------
    // Sorts in card order: descending logic value, then descending suit.
    static void sortCards(CardWord* cards, int count);
    // Initialises the analysis, sorts the cards in place and groups them; false
    // when more than four cards share a logic value (what was grouped so far
    // stays) or when the set holds more than kMaxPlayCards cards.
    static bool analyseCards(CardWord* cards, int count, CardAnalysis& analysis);
    // Fills the result; true when a play type other than CT_NONE and CT_ERROR
    // was recognised. Sorts the cards in place.
    static bool getCardType(CardWord* cards, int count, CardTypeResult& result);
    // The same recognition, where a five-card triple with two different singles
    // counts as a triple with a pair when exactly one card has the wild value,
    // and a triple line with pairs needs exactly one real pair per triple.
    static bool getCardTypeWithWild(CardWord* cards, int count, CardTypeResult& result,
                                    LogicValue wildValue);
    // Positional test of cards already in canonical order.
    static bool isCardType(unsigned type, const CardWord* cards, int count);

    // --- comparison and prompts -------------------------------------------
    // Classifies the next set, then the first (both sorted in place), leaves
    // both results in the records and answers a CompareResult.
    static int compareCards(CardWord* firstCards, CardWord* nextCards, int firstCount,
                            int nextCount, CardTypeResult& firstResult,
                            CardTypeResult& nextResult);
    static int compareCards(CardWord* firstCards, CardWord* nextCards, int firstCount,
                            int nextCount);
    // Replaces prompts by every play of the hand that beats the turn play, in
    // the fixed hint order; true when there is at least one. Both arrays are
    // sorted in place.
    static bool getPrompts(CardWord* handCards, int handCount, CardWord* turnCards,
                           int turnCount, std::vector<PromptRecord>& prompts);

    // --- card lists --------------------------------------------------------
    // Removes each listed card (first equal occurrence) and packs the rest to
    // the front, zero-filling the tail; on any miss the list is left unchanged.
    static bool removeCards(const CardWord* removeList, int removeCount, CardWord* cards,
                            int cardCount);
    // Writes the position of each listed card (first unused equal occurrence)
    // into indices in turn; true when all were found. Never changes the list.
    static bool findCardIndices(const CardWord* findList, int findCount, const CardWord* cards,
                                int cardCount, int* indices);

    // --- shuffles (driven by the calling thread's generator) ---------------
    static void shuffleCards(CardWord* cards, int count);
    // Builds a 54-card deck the way the platform deals: values shuffled, each
    // value as four suits, two cuts, then the jokers inserted.
    static void makeShuffledDeck(std::vector<CardWord>& deck);
};
