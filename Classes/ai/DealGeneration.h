// A deal in which seat 0, as landlord with the bottom cards, wins at a rate
// inside a wanted range.
//
// Deals are drawn one after another and each is rated by simulated games
// (1000 random playouts, or 24 rule-engine games at level 0); the first deal
// inside the range is taken, else the one whose rate came nearest the middle
// of the range. The answer is synchronous; the request pipeline runs it on
// the AI worker thread.
#pragma once

#include <array>

#include "AIGameState.h"

// Hands of seats 0, 1, 2 and the bottom, as dealt (17, 17, 17 and 3 cards);
// all empty when no deal was tried.
using DealMasks = std::array<CardMask, 4>;

DealMasks generateDealInRange(int32_t level, int32_t tries, bool known, float minRate, float maxRate);
