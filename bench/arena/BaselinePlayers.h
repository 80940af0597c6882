// Baseline players for the arena: every legal play of a hand, a player that
// picks among them at random, and a greedy player.
//
// The move list covers the standard plays (kickers are the hand's lowest
// cards of a kind not in the main group), enough for a fair yardstick. The
// greedy player leads its lowest combination (the most cards on a tie),
// answers with the smallest play that beats, spends a bomb only when nothing
// else beats, and never beats its partner.
#pragma once

#include "SelfPlay.h"

#include <random>
#include <vector>

namespace arena {

using selfplay::Cards;

// Every distinct play of the hand that leads (toBeat empty) or beats toBeat.
std::vector<Cards> legalPlays(const Cards& hand, const Cards& toBeat);

Cards randomChoice(const selfplay::Table& t, int seat, std::mt19937& rng);
Cards greedyChoice(const selfplay::Table& t, int seat);

}  // namespace arena
