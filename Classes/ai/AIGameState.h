// One three-seat deal as the search AI simulates it.
//
// The state is a flat value of masks and integers without pointers, so a
// simulation branches by copying it whole: thousands of playouts per request
// cost no allocation. Seats are 0 (local), 1 (right) and 2 (left); play passes
// from seat s to seat (s + 1) mod 3. The status says whose turn it is and what
// kind of turn: bidding, leading or following.
#pragma once

#include <cstdint>

#include "CardMask.h"

enum AIStatus : int32_t {
    StatusNone = 0,
    StatusCallingLocal = 1,
    StatusCallingRight = 2,
    StatusCallingLeft = 3,
    StatusOutingLocal = 4,
    StatusOutingRight = 5,
    StatusOutingLeft = 6,
    StatusFollowingLocal = 7,
    StatusFollowingRight = 8,
    StatusFollowingLeft = 9,
};

constexpr int32_t callingStatus(int seat) { return StatusCallingLocal + seat; }
constexpr int32_t outingStatus(int seat) { return StatusOutingLocal + seat; }
constexpr int32_t followingStatus(int seat) { return StatusFollowingLocal + seat; }
constexpr bool isCallingStatus(int32_t status) { return status >= StatusCallingLocal && status <= StatusCallingLeft; }
constexpr bool isOutingStatus(int32_t status) { return status >= StatusOutingLocal && status <= StatusOutingLeft; }
constexpr bool isFollowingStatus(int32_t status) {
    return status >= StatusFollowingLocal && status <= StatusFollowingLeft;
}
constexpr bool isPlayingStatus(int32_t status) { return isOutingStatus(status) || isFollowingStatus(status); }
// Seat arithmetic that stays in 0..2 even for the out-of-range seats scripts may send.
constexpr int seatMod(int value) { return ((value % 3) + 3) % 3; }

const char* statusName(int32_t status);

// No landlord single is marked.
constexpr int32_t kNoLandlordSingle = 14;

struct AIGameState {
    CardMask hands[3] = {0, 0, 0};
    CardMask bottom = 0;
    int32_t bidCount = 0;
    int32_t curScore = 0;
    int32_t firstCaller = 0;
    int32_t landlord = -1;
    int32_t lastMover = -1;
    int32_t lastType = CT_ERROR;
    int32_t lastKey = 0;
    int32_t lastSecond = 0;
    CardMask lastMask = 0;
    // Rank of the last single the landlord passed on; kNoLandlordSingle for none.
    int32_t landlordSingleMark = kNoLandlordSingle;
    int32_t tag = 0;
    int32_t status = StatusNone;
    int32_t prevStatus = StatusNone;

    // Seat of the status; 0 for StatusNone (with a "[NONE]" line) and for
    // values above 9.
    int currentSeat() const;
    // First seat with an empty hand, or -1.
    int winner() const {
        for (int seat = 0; seat < 3; ++seat) {
            if (!hands[seat]) return seat;
        }
        return -1;
    }
    bool isFollowing() const { return isFollowingStatus(status); }
    void setStatus(int32_t next) {
        prevStatus = status;
        status = next;
    }

    // The seat following passes; refused (with a diagnostic) for any other seat.
    bool pass(int seat);
    // Takes the play from the seat's hand and records it; no checks.
    void applyMove(int seat, CardMask mask, int32_t nextStatus, int type, int key, int second);
    // The validated play: the cards must be held, it must be the seat's turn,
    // and the set must be a play that leads or beats the last one.
    bool playCards(int seat, CardMask mask);
    // The cards pickRankCards takes for each pair; all 64 bits when a pair asks
    // for more cards than the hand holds.
    CardMask moveToMask(int seat, const uint8_t (*pairs)[2], int pairCount) const;
    bool playMove(int seat, const uint8_t (*pairs)[2], int pairCount) {
        return playCards(seat, moveToMask(seat, pairs, pairCount));
    }
    // The playout's fast path: only the turn and the cards are checked, the
    // stated type, key and second value are taken as they are.
    bool applyMoveUnchecked(int seat, const uint8_t (*pairs)[2], int pairCount, int type, int key,
                            int second);
};

// The seat becomes landlord, takes the bottom cards and leads.
void setLandlord(AIGameState& state, int seat);
// One bidding step (0 passes); a bid of 3 ends the bidding at once.
void applyCallScore(AIGameState& state, int seat, int bid);
// Shuffles the deck with the thread's runtime generator and ORs 17, 17, 17 and
// 3 cards into the four masks (the caller clears them).
void dealRandomHands(CardMask& hand0, CardMask& hand1, CardMask& hand2, CardMask& bottom);
// A fresh deal in the bidding phase; the first caller is drawn with aiRandom.
void dealRandomGame(AIGameState& state);
// Re-deals, with unchanged counts, the cards the kept seat cannot see among the
// other seats (and the bottom when includeBottom). The kept hand is untouched.
void redistributeHiddenCards(int keptSeat, CardMask& hand0, CardMask& hand1, CardMask& hand2,
                             CardMask& bottom, bool includeBottom);
inline void redistributeHiddenCards(AIGameState& state, int keptSeat, bool includeBottom) {
    redistributeHiddenCards(keptSeat, state.hands[0], state.hands[1], state.hands[2], state.bottom,
                            includeBottom);
}
// Uniform front-to-back exchange shuffle of n bytes with the thread's runtime generator.
void shuffleCards(uint8_t* cards, int n);

// A mask as four lines of sixteen 0/1 digits, bit 0 first.
void printMaskBits(CardMask mask);
