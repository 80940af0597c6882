// Card conversions, the card order and the grouping of a set by logic value:
// the ground every other card rule stands on.
#include "LandLogic.h"

#include <algorithm>

namespace {

constexpr LogicValue kGroupValues[CardAnalysis::kGroupCount] = {
    3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 19, 20};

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

}  // namespace

void CardAnalysis::init() {
    *this = CardAnalysis();
    for (int i = 0; i < kGroupCount; ++i) groups[i].value = kGroupValues[i];
}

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

void LandLogic::sortCards(CardWord* cards, int count) {
    if (count <= 1) return;
    // Sets are small: an insertion sort beats the general sort and keeps the
    // order of identical words.
    for (int i = 1; i < count; ++i) {
        const CardWord card = cards[i];
        int j = i;
        while (j > 0 && cardGoesBefore(card, cards[j - 1])) {
            cards[j] = cards[j - 1];
            --j;
        }
        cards[j] = card;
    }
}

bool LandLogic::analyseCards(CardWord* cards, int count, CardAnalysis& analysis) {
    analysis.init();
    if (count <= 0) return true;
    if (count > kMaxPlayCards) return false;
    sortCards(cards, count);
    analysis.cardCount = static_cast<uint8_t>(count);

    for (int start = 0; start < count;) {
        const LogicValue value = logicValueOf(cards[start]);
        int end = start + 1;
        while (end < count && logicValueOf(cards[end]) == value) ++end;
        const int run = end - start;
        if (run > 4) return false;

        CardGroup& group = analysis.findGroup(value);
        group.value = value;
        group.count = static_cast<uint8_t>(run);
        std::copy(cards + start, cards + end, group.cards);
        switch (run) {
            case 1: analysis.singleValues[analysis.singleCount++] = value; break;
            case 2: analysis.pairValues[analysis.pairCount++] = value; break;
            case 3: analysis.threeValues[analysis.threeCount++] = value; break;
            default: analysis.fourValues[analysis.fourCount++] = value; break;
        }
        start = end;
    }
    return true;
}
