// Card forms shared by the card rules, the rule engine and the search AI.
//
// One deck, four encodings: the 16-bit CardWord the scripts exchange, the
// 8-bit PackedCard of the card rules, the 8-bit EngineCard the rule engine
// computes in, and the 8-bit DeckByte of the engine's deal table. Everything
// here is constexpr so each user gets the same conversions without linking
// anything, and the play-type numbers live in one enum every subsystem shares.
#pragma once

#include <cstdint>

// Suit in the high byte (0-3, 4 for jokers), face value in the low byte
// (1 = A ... 13 = K; jokers 1 small, 2 big, 3 a third joker the rules accept).
using CardWord = uint16_t;
// suit << 4 | face value; jokers 0x41 and 0x42.
using PackedCard = uint8_t;
// suit 0-3 (5 small joker, 6 big joker) << 4 | rank 3..15 (A 14, 2 15, jokers 15).
using EngineCard = uint8_t;
// suit << 4 | face value 1..13; small joker 0x4E, big joker 0x4F.
using DeckByte = uint8_t;
// Ordering value of a card: 3..13, A 14, 2 16, jokers 18, 19 (third joker 20).
using LogicValue = uint8_t;

// Play types recognised by the card rules; the numbers are exchanged with the
// scripts and the search AI, so they never change. 14 is produced by no rule.
enum CardType : uint8_t {
    CT_ERROR = 0,
    CT_NONE = 1,
    CT_SINGLE = 2,
    CT_SINGLE_LINE = 3,
    CT_DOUBLE = 4,
    CT_DOUBLE_LINE = 5,
    CT_THREE_SAME = 6,
    CT_THREE_SAME_ONE = 7,
    CT_THREE_SAME_TWO = 8,
    CT_THREE_SAME_LINE = 9,
    CT_THREE_SAME_LINE_ONE = 10,
    CT_THREE_SAME_LINE_TWO = 11,
    CT_FOUR_SAME_ONE = 12,
    CT_FOUR_SAME_TWO = 13,
    CT_BOMB = 15,
    CT_ROCKET = 16,
};
constexpr int kCardTypeCount = 17;

// The name table of the play types; entry 14 is the empty text, and numbers
// outside 0..16 also answer the empty text.
constexpr const char* cardTypeName(unsigned type) {
    constexpr const char* kNames[kCardTypeCount] = {
        "CT_ERROR", "CT_NONE", "CT_SINGLE", "CT_SINGLE_LINE", "CT_DOUBLE", "CT_DOUBLE_LINE",
        "CT_THREE_SAME", "CT_THREE_SAME_ONE", "CT_THREE_SAME_TWO", "CT_THREE_SAME_LINE",
        "CT_THREE_SAME_LINE_ONE", "CT_THREE_SAME_LINE_TWO", "CT_FOUR_SAME_ONE",
        "CT_FOUR_SAME_TWO", "", "CT_BOMB", "CT_ROCKET"};
    return type < kCardTypeCount ? kNames[type] : "";
}

// --- CardWord ---------------------------------------------------------------

constexpr int kDeckSize = 54;
constexpr int kMaxPlayCards = 20;          // no play and no hand the rules handle holds more
constexpr uint8_t kJokerSuit = 4;
constexpr CardWord kSmallJokerWord = 0x0401;  // 1025
constexpr CardWord kBigJokerWord = 0x0402;    // 1026

constexpr uint8_t cardValue(CardWord word) { return static_cast<uint8_t>(word & 0xFF); }
constexpr uint8_t cardSuit(CardWord word) { return static_cast<uint8_t>(word >> 8); }
constexpr CardWord makeCardWord(unsigned suit, unsigned value) {
    return static_cast<CardWord>(((suit & 0xFF) << 8) | (value & 0xFF));
}

// Suits 0-3 with values 1-13, or the jokers 1-3 of suit 4.
constexpr bool isValidCardWord(CardWord word) {
    const uint8_t suit = cardSuit(word);
    const uint8_t value = cardValue(word);
    if (suit < kJokerSuit) return value >= 1 && value <= 13;
    if (suit == kJokerSuit) return value >= 1 && value <= 3;
    return false;
}

// Logic values of the special cards; 15 and 17 are never produced, so no run
// of consecutive values joins the A to the 2 or a joker.
constexpr LogicValue kLogicAce = 14;
constexpr LogicValue kLogicTwo = 16;
constexpr LogicValue kLogicSmallJoker = 18;
constexpr LogicValue kLogicBigJoker = 19;
constexpr LogicValue kLogicThirdJoker = 20;

constexpr LogicValue logicValueOf(CardWord word) {
    const uint8_t value = cardValue(word);
    if (cardSuit(word) == kJokerSuit && value >= 1 && value <= 3) {
        return static_cast<LogicValue>(kLogicSmallJoker + value - 1);
    }
    if (value == 1) return kLogicAce;
    if (value == 2) return kLogicTwo;
    return value;
}

// Card order: descending logic value, ties broken by descending suit number.
constexpr bool cardGoesBefore(CardWord a, CardWord b) {
    const LogicValue la = logicValueOf(a);
    const LogicValue lb = logicValueOf(b);
    if (la != lb) return la > lb;
    return cardSuit(a) > cardSuit(b);
}

// --- PackedCard -------------------------------------------------------------

constexpr PackedCard packCardWord(CardWord word) {
    return static_cast<PackedCard>((word >> 4) | (word & 0x0F));
}
constexpr CardWord unpackCardByte(PackedCard packed) {
    return static_cast<CardWord>(((packed & 0xF0) << 4) | (packed & 0x0F));
}

// --- EngineCard -------------------------------------------------------------

constexpr EngineCard kEngineSmallJoker = 0x5F;
constexpr EngineCard kEngineBigJoker = 0x6F;
constexpr EngineCard kEngineEmpty = 0xFF;  // empty slot or a card taken out of a list

// Comparison key: rank 3..15 for ordinary cards, 0x5F / 0x6F for the jokers,
// 127 for the empty marker.
constexpr uint8_t engineCardKey(EngineCard card) {
    return static_cast<uint8_t>((card & 0x40) ? (card & 0x7F) : (card & 0x0F));
}

// PackedCard -> EngineCard: the A and the 2 move to ranks 14 and 15, the jokers
// to 0x5F and 0x6F; every other byte is kept.
constexpr EngineCard packedToEngineCard(PackedCard packed) {
    if (packed == 0x41) return kEngineSmallJoker;
    if (packed == 0x42) return kEngineBigJoker;
    const uint8_t suit = packed >> 4;
    const uint8_t value = packed & 0x0F;
    if (suit <= 3 && (value == 1 || value == 2)) return static_cast<EngineCard>(packed + 13);
    return packed;
}

// Exact inverse of packedToEngineCard; bytes it never produces come back unchanged.
constexpr PackedCard engineToPackedCard(EngineCard engine) {
    if (engine == kEngineSmallJoker) return 0x41;
    if (engine == kEngineBigJoker) return 0x42;
    const uint8_t suit = engine >> 4;
    const uint8_t rank = engine & 0x0F;
    if (suit <= 3 && (rank == 14 || rank == 15)) return static_cast<PackedCard>(engine - 13);
    return engine;
}

// The full deck in the rule engine's table order: 0x03..0x0F per suit, then the jokers.
constexpr EngineCard engineDeckCard(int index) {
    return index < 52 ? static_cast<EngineCard>(((index / 13) << 4) | (index % 13 + 3))
                      : (index == 52 ? kEngineSmallJoker : kEngineBigJoker);
}

// --- DeckByte ---------------------------------------------------------------

constexpr DeckByte kDeckSmallJoker = 0x4E;
constexpr DeckByte kDeckBigJoker = 0x4F;

// The full deck in deal-table order: 0x01..0x0D per suit, then 0x4E, 0x4F (sum 1769).
constexpr DeckByte deckByteAt(int index) {
    return index < 52 ? static_cast<DeckByte>(((index / 13) << 4) | (index % 13 + 1))
                      : (index == 52 ? kDeckSmallJoker : kDeckBigJoker);
}
