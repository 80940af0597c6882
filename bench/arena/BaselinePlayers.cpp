// Baseline players (see BaselinePlayers.h).
#include "BaselinePlayers.h"

#include <algorithm>
#include <array>

namespace arena {

namespace {

using referee::Kind;

// Builds the moves a baseline player can make and picks one. legalPlays() sorts the hand into rank
// buckets, collects candidate plays, and lets the referee drop shapes it does not recognise and
// plays that do not beat the table. randomChoice() and greedyChoice() both choose from that list,
// and answer with no cards to pass. A play takes the first cards of a bucket, so cards of equal
// rank are not tried in other combinations.
struct HandByRank {
    std::array<Cards, 18> cards;  // cards of each rank 3..17
    explicit HandByRank(const Cards& hand) {
        for (uint8_t c : hand) cards[referee::rankOf(c)].push_back(c);
    }
    int count(int r) const { return static_cast<int>(cards[r].size()); }
    void take(Cards& out, int r, int n) const { out.insert(out.end(), cards[r].begin(), cards[r].begin() + n); }
};

// Lowest `n` ranks outside [lo, hi] holding at least `width` cards; false when too few.
bool lowestKickers(const HandByRank& h, Cards& out, int lo, int hi, int n, int width) {
    int found = 0;
    for (int r = 3; r <= 17 && found < n; ++r) {
        if (r >= lo && r <= hi) continue;
        // Ranks 16 and 17 never serve as a pair. Each rank is visited once, so two kickers always
        // differ in rank. On failure `out` keeps what was already added, so the caller must
        // discard it.
        if (h.count(r) >= width && !(width == 2 && r >= 16)) {
            h.take(out, r, width);
            ++found;
        }
    }
    return found == n;
}

void addRuns(const HandByRank& h, std::vector<Cards>& plays, int width, int minLength, int kickerWidth) {
    // Runs end at rank 14 at the highest, so 15 to 17 stay out and 12 ranks (3 to 14) is the
    // longest.
    for (int length = minLength; length <= 12; ++length)
        for (int top = 14; top - length + 1 >= 3; --top) {
            bool ok = true;
            for (int r = top - length + 1; r <= top && ok; ++r) ok = h.count(r) >= width;
            if (!ok) continue;
            Cards play;
            for (int r = top - length + 1; r <= top; ++r) h.take(play, r, width);
            if (kickerWidth && !lowestKickers(h, play, top - length + 1, top, length, kickerWidth)) continue;
            // Caps a play at 20 cards: four triples with pairs make 12 + 8 = 20 and stay, five
            // make 25 and are dropped.
            if (play.size() <= 20) plays.push_back(play);
        }
}

}  // namespace

std::vector<Cards> legalPlays(const Cards& hand, const Cards& toBeat) {
    const HandByRank h(hand);
    std::vector<Cards> all;
    for (int r = 3; r <= 17; ++r) {
        const int n = h.count(r);
        for (int width = 1; width <= std::min(n, 4); ++width) {
            Cards play;
            h.take(play, r, width);
            all.push_back(play);
        }
        // lowestKickers() appends in place, so each kicker width needs its own copy of the triple.
        if (n >= 3) {
            Cards one, two;
            h.take(one, r, 3);
            h.take(two, r, 3);
            if (lowestKickers(h, one, r, r, 1, 1)) all.push_back(one);
            if (lowestKickers(h, two, r, r, 1, 2)) all.push_back(two);
        }
        if (n == 4) {
            Cards singles, pairs;
            h.take(singles, r, 4);
            h.take(pairs, r, 4);
            if (lowestKickers(h, singles, r, r, 2, 1)) all.push_back(singles);
            if (lowestKickers(h, pairs, r, r, 2, 2)) all.push_back(pairs);
        }
    }
    if (h.count(16) && h.count(17)) all.push_back({h.cards[16][0], h.cards[17][0]});
    addRuns(h, all, 1, 5, 0);
    addRuns(h, all, 2, 3, 0);
    addRuns(h, all, 3, 2, 0);
    addRuns(h, all, 3, 2, 1);
    addRuns(h, all, 3, 2, 2);

    std::vector<Cards> legal;
    // For an empty toBeat this result goes unused, because the check below skips beats() when
    // leading.
    const referee::Play last = referee::classify(toBeat);
    for (Cards& play : all) {
        const referee::Play p = referee::classify(play);
        if (p.kind == Kind::None) continue;
        if (!toBeat.empty() && !referee::beats(p, last)) continue;
        legal.push_back(std::move(play));
    }
    return legal;
}

Cards randomChoice(const selfplay::Table& t, int seat, std::mt19937& rng) {
    const std::vector<Cards> plays = legalPlays(t.hands[seat], t.toBeat);
    const size_t options = plays.size() + (t.toBeat.empty() ? 0 : 1);  // the pass, when following
    // Keeps options - 1 from wrapping round, as it is unsigned.
    if (options == 0) return {};
    const size_t pick = std::uniform_int_distribution<size_t>(0, options - 1)(rng);
    // With 3 plays while following, options is 4 and pick 3 is the pass.
    return pick < plays.size() ? plays[pick] : Cards{};
}

Cards greedyChoice(const selfplay::Table& t, int seat) {
    const bool partnerLed = !t.toBeat.empty() && seat != t.landlord && t.lastMover != t.landlord;
    if (partnerLed) return {};
    const std::vector<Cards> plays = legalPlays(t.hands[seat], t.toBeat);
    const Cards* best = nullptr;
    auto better = [](const Cards& a, const Cards& b) {
        const referee::Play pa = referee::classify(a), pb = referee::classify(b);
        const bool bombA = pa.kind == Kind::Bomb || pa.kind == Kind::Rocket;
        const bool bombB = pb.kind == Kind::Bomb || pb.kind == Kind::Rocket;
        if (bombA != bombB) return !bombA;
        if (pa.key != pb.key) return pa.key < pb.key;
        return a.size() > b.size();
    };
    // better() is strict, so the first of equally good plays is kept.
    for (const Cards& play : plays)
        if (!best || better(play, *best)) best = &play;
    return best ? *best : Cards{};
}

}  // namespace arena
