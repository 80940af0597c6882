// Card conversions, the card order and the grouping of a set by logic value:
// the ground every other card rule stands on.
#include "LandLogic.h"

#include <algorithm>

namespace {

// Index of a logic value's group, or -1 when it has none (0, 15, 17, 21...).
constexpr int groupIndexOf(LogicValue value) {
    if (value >= 3 && value <= 14) return value - 3;
    switch (value) {
        case 16: return 12;
        case 18: return 13;
        case 19: return 14;
        case 20: return 15;
        default: return -1;
    }
}

// Group index of every card word, by (suit is the jokers' suit, face value).
struct GroupIndexTable {
    int8_t index[2][256];
    constexpr GroupIndexTable() : index() {
        for (int joker = 0; joker < 2; ++joker) {
            for (int value = 0; value < 256; ++value) {
                const CardWord word = makeCardWord(joker ? kJokerSuit : 0, value);
                index[joker][value] = static_cast<int8_t>(groupIndexOf(logicValueOf(word)));
            }
        }
    }
};
constexpr GroupIndexTable kGroupIndexTable;

inline int groupIndexOfCard(CardWord word) {
    return kGroupIndexTable.index[cardSuit(word) == kJokerSuit][cardValue(word)];
}

}  // namespace

CardGroup& CardAnalysis::findGroup(LogicValue value) {
    const int index = groupIndexOf(value);
    return index < 0 ? spare : groups[index];
}

const CardGroup& CardAnalysis::findGroup(LogicValue value) const {
    const int index = groupIndexOf(value);
    return index < 0 ? spare : groups[index];
}

uint8_t LandLogic::packCard(CardWord word, PackedCard& packed) {
    packed = packCardWord(word);
    return packed & 0x0F;
}

void LandLogic::packCards(const CardWord* words, PackedCard* packed, int count) {
    for (int i = 0; i < count; ++i) packed[i] = packCardWord(words[i]);
}

uint8_t LandLogic::unpackCard(PackedCard packed, CardWord& word) {
    word = unpackCardByte(packed);
    return packed & 0x0F;
}

void LandLogic::unpackCards(const PackedCard* packed, CardWord* words, int count) {
    for (int i = 0; i < count; ++i) words[i] = unpackCardByte(packed[i]);
}

namespace {

// Sort key of a card: logic value, then suit, then the word itself, so one
// integer comparison gives the card order and the word can be read back.
inline uint32_t sortKey(CardWord word) {
    return static_cast<uint32_t>(logicValueOf(word)) << 24 | static_cast<uint32_t>(cardSuit(word)) << 16 |
           word;
}

// Sorts up to kMaxPlayCards cards through their keys (an insertion sort: sets
// are small) and leaves the keys, descending, in keys.
void sortByKeys(CardWord* cards, int count, uint32_t* keys) {
    for (int i = 0; i < count; ++i) {
        const uint32_t key = sortKey(cards[i]);
        int j = i;
        while (j > 0 && keys[j - 1] < key) {
            keys[j] = keys[j - 1];
            --j;
        }
        keys[j] = key;
    }
    for (int i = 0; i < count; ++i) cards[i] = static_cast<CardWord>(keys[i] & 0xFFFF);
}

}  // namespace

void LandLogic::sortCards(CardWord* cards, int count) {
    if (count <= 1) return;
    if (count <= kMaxPlayCards) {
        uint32_t keys[kMaxPlayCards];
        sortByKeys(cards, count, keys);
        return;
    }
    std::stable_sort(cards, cards + count, cardGoesBefore);
}

namespace {

inline void appendValue(CardAnalysis& analysis, LogicValue value, int run) {
    // Indexed rather than switched: the run lengths of a random set do not
    // follow a pattern a branch predictor could learn.
    LogicValue* const lists[4] = {analysis.singleValues, analysis.pairValues,
                                  analysis.threeValues, analysis.fourValues};
    uint8_t* const counts[4] = {&analysis.singleCount, &analysis.pairCount,
                                &analysis.threeCount, &analysis.fourCount};
    lists[run - 1][(*counts[run - 1])++] = value;
}

// The common case, every card of a known logic value and none held five
// times: the cards are dropped straight into their groups (kept in card order
// inside each group) and read back group by group, highest value first. False
// when the set needs the general path; the analysis is then to be redone.
bool analyseByGroups(CardWord* cards, int count, CardAnalysis& analysis) {
    // Counts and cards are gathered in locals first and written to the
    // record once per group.
    uint8_t sizes[CardAnalysis::kGroupCount] = {};
    CardWord held[CardAnalysis::kGroupCount][4];
    uint32_t occupied = 0;
    for (int i = 0; i < count; ++i) {
        const CardWord card = cards[i];
        const int index = groupIndexOfCard(card);
        if (index < 0) return false;
        int j = sizes[index];
        if (j == 4) return false;
        sizes[index] = static_cast<uint8_t>(j + 1);
        occupied |= 1u << index;
        CardWord* slot = held[index];
        while (j > 0 && slot[j - 1] < card) {  // same logic value: the word orders suit first
            slot[j] = slot[j - 1];
            --j;
        }
        slot[j] = card;
    }
    int out = 0;
    while (occupied != 0) {
        const int index = 31 - __builtin_clz(occupied);
        occupied &= ~(1u << index);
        CardGroup& group = analysis.groups[index];
        const int size = sizes[index];
        group.count = static_cast<uint8_t>(size);
        for (int i = 0; i < size; ++i) {
            group.cards[i] = held[index][i];
            cards[out++] = held[index][i];
        }
        appendValue(analysis, group.value, size);
    }
    return true;
}

}  // namespace

bool LandLogic::analyseCards(CardWord* cards, int count, CardAnalysis& analysis) {
    analysis.init();
    if (count <= 0) return true;
    if (count > kMaxPlayCards) return false;
    analysis.cardCount = static_cast<uint8_t>(count);
    if (analyseByGroups(cards, count, analysis)) return true;

    // Unknown words or more than four of a value: sort, then walk the runs,
    // stopping at the first run longer than four.
    analysis.init();
    analysis.cardCount = static_cast<uint8_t>(count);
    uint32_t keys[kMaxPlayCards];
    sortByKeys(cards, count, keys);
    for (int start = 0; start < count;) {
        const LogicValue value = static_cast<LogicValue>(keys[start] >> 24);
        int end = start + 1;
        while (end < count && (keys[end] >> 24) == value) ++end;
        const int run = end - start;
        if (run > 4) return false;

        CardGroup& group = analysis.findGroup(value);
        group.value = value;
        group.count = static_cast<uint8_t>(run);
        std::copy(cards + start, cards + end, group.cards);
        appendValue(analysis, value, run);
        start = end;
    }
    return true;
}
