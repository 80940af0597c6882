// Referee: an independent judge of Doudizhu moves, written from the game's
// rules alone and sharing no code with the rule engine or the card rules.
//
// Cards are engine card bytes (suit in the high nibble, rank 3..15 in the low
// one; 0x5F and 0x6F the jokers). The referee recognises the standard plays
// (single, pair, triple with nothing, one or a pair, straight, pair line,
// plane with or without wings, four with two singles or two pairs, bomb,
// rocket) and says whether one play beats another. It is deliberately plain
// and slow: it is the yardstick, not a player.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace referee {

enum class Kind {
    None, Single, Pair, Triple, TripleOne, TriplePair, Straight, PairLine, Plane, PlaneSingles, PlanePairs,
    FourTwoSingles, FourTwoPairs, Bomb, Rocket,
};

struct Play {
    Kind kind = Kind::None;
    int cards = 0;
    int key = 0;
};

// Rank of a card: 3..15, small joker 16, big joker 17; 0 for a byte that is no card.
inline int rankOf(uint8_t card) {
    if (card == 0x5F) return 16;
    if (card == 0x6F) return 17;
    const int suit = card >> 4, rank = card & 0x0F;
    return (suit <= 3 && rank >= 3 && rank <= 15) ? rank : 0;
}

namespace detail {
using Counts = std::array<int, 18>;

// The highest top of a run of `length` consecutive ranks (at most the ace)
// each holding at least `atLeast` cards; 0 when none.
inline int runTop(const Counts& c, int length, int atLeast) {
    for (int top = 14; top - length + 1 >= 3; --top) {
        bool ok = true;
        for (int r = top - length + 1; r <= top && ok; ++r) ok = c[r] >= atLeast;
        if (ok) return top;
    }
    return 0;
}

// All ranks present hold exactly `each` cards and form one run up to the ace.
inline int exactRunTop(const Counts& c, int n, int each) {
    if (n % each) return 0;
    const int length = n / each;
    const int top = runTop(c, length, each);
    if (!top) return 0;
    for (int r = 3; r <= 17; ++r) {
        const bool inRun = r <= top && r > top - length;
        if (c[r] != (inRun ? each : 0)) return 0;
    }
    return top;
}
}  // namespace detail

inline Play classify(const std::vector<uint8_t>& cards) {
    detail::Counts c{};
    const int n = static_cast<int>(cards.size());
    for (uint8_t card : cards) {
        const int r = rankOf(card);
        if (!r) return {};
        ++c[r];
    }
    int maxCount = 0, maxRank = 0;
    for (int r = 3; r <= 17; ++r)
        if (c[r] >= maxCount) {
            maxCount = c[r];
            maxRank = r;
        }
    if (n == 1) return {Kind::Single, 1, maxRank};
    if (n == 2 && c[16] == 1 && c[17] == 1) return {Kind::Rocket, 2, 17};
    if (n == 2 && maxCount == 2) return {Kind::Pair, 2, maxRank};
    if (n == 3 && maxCount == 3) return {Kind::Triple, 3, maxRank};
    if (n == 4 && maxCount == 4) return {Kind::Bomb, 4, maxRank};
    if (n == 4 && maxCount == 3) return {Kind::TripleOne, 4, maxRank};
    if (n == 5 && maxCount == 3) {
        for (int r = 3; r <= 15; ++r)
            if (c[r] == 2) return {Kind::TriplePair, 5, maxRank};
    }
    if (n >= 5) {
        if (int top = detail::exactRunTop(c, n, 1)) return {Kind::Straight, n, top};
    }
    if (n >= 6) {
        if (int top = detail::exactRunTop(c, n, 2)) return {Kind::PairLine, n, top};
        if (int top = detail::exactRunTop(c, n, 3)) return {Kind::Plane, n, top};
    }
    if (maxCount == 4 && n == 6) return {Kind::FourTwoSingles, 6, maxRank};
    if (n == 8) {
        // A four with two pairs (a second four counts as two pairs).
        for (int four = 15; four >= 3; --four) {
            if (c[four] != 4) continue;
            bool pairs = true;
            for (int r = 3; r <= 17; ++r)
                if (r != four && c[r] % 2) pairs = false;
            if (pairs) return {Kind::FourTwoPairs, 8, four};
        }
    }
    if (n % 4 == 0 && n >= 8) {
        const int m = n / 4;
        if (int top = detail::runTop(c, m, 3)) return {Kind::PlaneSingles, n, top};
    }
    if (n % 5 == 0 && n >= 10) {
        const int m = n / 5;
        for (int top = 14; top - m + 1 >= 3; --top) {
            bool ok = true;
            for (int r = top - m + 1; r <= top && ok; ++r) ok = c[r] == 3;
            if (!ok) continue;
            int pairs = 0;
            for (int r = 3; r <= 17 && ok; ++r) {
                if (r <= top && r > top - m) continue;
                if (c[r] % 2 || (r >= 16 && c[r])) ok = false;
                pairs += c[r] / 2;
            }
            if (ok && pairs == m) return {Kind::PlanePairs, n, top};
        }
    }
    return {};
}

inline bool beats(const Play& mine, const Play& theirs) {
    if (mine.kind == Kind::None) return false;
    if (theirs.kind == Kind::Rocket) return false;
    if (mine.kind == Kind::Rocket) return true;
    if (mine.kind == Kind::Bomb && theirs.kind != Kind::Bomb) return true;
    return mine.kind == theirs.kind && mine.cards == theirs.cards && mine.key > theirs.key;
}

// Every card of the play is in the hand (as a multiset of card bytes).
inline bool cardsFromHand(const std::vector<uint8_t>& play, const std::vector<uint8_t>& hand) {
    std::vector<uint8_t> left = hand;
    for (uint8_t card : play) {
        auto it = std::find(left.begin(), left.end(), card);
        if (it == left.end()) return false;
        left.erase(it);
    }
    return true;
}

// Judges one move; an empty string when it is legal.
inline std::string judgeMove(const std::vector<uint8_t>& hand, const std::vector<uint8_t>& play,
                             const std::vector<uint8_t>& toBeat) {
    if (!cardsFromHand(play, hand)) return "cards not in the mover's hand";
    if (toBeat.empty()) {
        if (play.empty()) return "an empty lead";
        if (classify(play).kind == Kind::None) return "a lead that is no play";
        return {};
    }
    if (play.empty()) return {};
    if (!beats(classify(play), classify(toBeat))) return "a follow that does not beat the play to beat";
    return {};
}

}  // namespace referee
