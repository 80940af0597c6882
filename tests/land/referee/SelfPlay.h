// Self-play harness: deals seeded hands and plays a whole deal between three
// move choosers, with the referee judging every move.
//
// The harness knows only the game: whose turn it is, the play to beat and who
// made it, and when a hand is empty. Choosers see the full table (the rule
// engine plays with open cards). The rule engine's chooser converts the table
// into the engine's relative seats. Used by the referee test, the referee
// bench target and the arena.
#pragma once

#include "Referee.h"

#include "PlayChoice.h"
#include "RuleEngineState.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace selfplay {

using Cards = std::vector<uint8_t>;

struct Table {
    std::array<Cards, 3> hands;
    int landlord = 0;
    Cards toBeat;        // empty when the seat to move leads
    int lastMover = -1;  // seat that made toBeat
};

// Chooses the cards of `seat` (empty = pass).
using Chooser = std::function<Cards(const Table& table, int seat)>;

struct Outcome {
    int winner = -1;
    int moves = 0;
    std::string error;  // empty when every move was legal and the deal ended
};

// A seeded deal in engine card bytes: 17 cards a seat, the bottom three to the landlord.
inline Table dealTable(uint32_t seed, int landlord) {
    Cards deck;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 3; rank <= 15; ++rank) deck.push_back(static_cast<uint8_t>((suit << 4) | rank));
    deck.push_back(0x5F);
    deck.push_back(0x6F);
    std::mt19937 rng(seed);
    std::shuffle(deck.begin(), deck.end(), rng);
    Table t;
    for (int s = 0; s < 3; ++s) t.hands[s].assign(deck.begin() + 17 * s, deck.begin() + 17 * (s + 1));
    t.hands[landlord].insert(t.hands[landlord].end(), deck.begin() + 51, deck.end());
    t.landlord = landlord;
    return t;
}

inline Outcome playDeal(Table t, const std::array<Chooser, 3>& players, int maxMoves = 300) {
    Outcome out;
    int seat = t.landlord;
    for (; out.moves < maxMoves; ++out.moves) {
        if (t.lastMover == seat) {  // everyone passed: the last mover leads again
            t.toBeat.clear();
            t.lastMover = -1;
        }
        const Cards play = players[seat](t, seat);
        const std::string verdict = referee::judgeMove(t.hands[seat], play, t.toBeat);
        if (!verdict.empty()) {
            out.error = verdict + " (seat " + std::to_string(seat) + ", move " + std::to_string(out.moves) + ")";
            return out;
        }
        if (!play.empty()) {
            for (uint8_t card : play) t.hands[seat].erase(std::find(t.hands[seat].begin(), t.hands[seat].end(), card));
            t.toBeat = play;
            t.lastMover = seat;
            if (t.hands[seat].empty()) {
                out.winner = seat;
                ++out.moves;
                return out;
            }
        }
        seat = (seat + 1) % 3;
    }
    out.error = "the deal did not end";
    return out;
}

// The rule engine as a chooser: the table seen from `seat`.
inline Cards engineChoice(gameai::RuleEngineState& e, const Table& t, int seat) {
    const int next = (seat + 1) % 3, prev = (seat + 2) % 3;
    gameai::OutCardsRequest q{};
    q.myCards = t.hands[seat].data();
    q.myCount = static_cast<uint8_t>(t.hands[seat].size());
    q.nextSeatCards = t.hands[next].data();
    q.nextSeatCount = static_cast<uint8_t>(t.hands[next].size());
    q.prevSeatCards = t.hands[prev].data();
    q.prevSeatCount = static_cast<uint8_t>(t.hands[prev].size());
    q.lastPlayCards = t.toBeat.data();
    q.lastPlayCount = static_cast<uint8_t>(t.toBeat.size());
    q.lastMoverSeat = t.lastMover < 0 ? 0 : static_cast<uint8_t>((t.lastMover - seat + 3) % 3);
    q.landlordSeat = static_cast<uint8_t>((t.landlord - seat + 3) % 3);
    q.landlordCautionFlag = 0;
    q.landlordPassedSingle = 111;
    uint8_t out[20];
    uint8_t count = 0;
    gameai::chooseOutCards(e, q, out, &count);
    return Cards(out, out + count);
}

}  // namespace selfplay
