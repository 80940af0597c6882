// Turn order, passing, playing, bidding and dealing on AIGameState.
//
// Refusals write their diagnostic line to standard output and leave the state
// as it was; nothing here throws or allocates. Shuffles draw from the thread's
// runtime generator, so the worker's deals never disturb another thread.
#include "AIGameState.h"

#include <cstdio>

#include "AIRandom.h"
#include "ThreadRandom.h"

// The table is indexed by the status value itself, so its order must follow AIStatus from 0 to 9.
// The range check comes before the lookup because a status is a plain integer that may hold
// something else.
const char* statusName(int32_t status) {
    static const char* const kNames[] = {
        "StatusNone",          "StatusCallingLocal",   "StatusCallingRight",  "StatusCallingLeft",
        "StatusOutingLocal",   "StatusOutingRight",    "StatusOutingLeft",    "StatusFollowingLocal",
        "StatusFollowingRight", "StatusFollowingLeft"};
    return status >= 0 && status <= StatusFollowingLeft ? kNames[status] : "";
}

// The three statuses of each kind are consecutive in seat order, so subtracting the kind's first
// value leaves the seat: status 8 is following, and 8 - 7 = 1. Because the fallback is also seat
// 0, callers that need a real turn must test the status first.
int AIGameState::currentSeat() const {
    if (isCallingStatus(status)) return status - StatusCallingLocal;
    if (isOutingStatus(status)) return status - StatusOutingLocal;
    if (isFollowingStatus(status)) return status - StatusFollowingLocal;
    if (status == StatusNone) std::printf("[NONE]");
    return 0;
}

// With lastMover 0, a pass by seat 1 gives a distance of 1 and seat 2 follows; its pass gives a
// distance of 2 and seat 0 leads. The last play's fields are kept, which does no harm because a
// leading turn does not compare with them.
bool AIGameState::pass(int seat) {
    if (status != followingStatus(seat)) {
        std::printf("[ERROR] Cannot pass!\n");
        return false;
    }
    // The rank the landlord declined is remembered here until applyMove sees the landlord play a
    // single and clears it.
    if (seat == landlord && lastType == CT_SINGLE) landlordSingleMark = lastKey;
    prevStatus = status;
    // Two passes in a row hand the lead back to the last mover.
    status = seatMod(seat - lastMover) == 2 ? outingStatus(seatMod(lastMover))
                                            : followingStatus(seatMod(seat + 1));
    return true;
}

// The seat indexes the hands directly and the mask is recorded as given, so callers must have
// checked both. The old status has to be saved before the new one replaces it.
void AIGameState::applyMove(int seat, CardMask mask, int32_t nextStatus, int type, int key, int second) {
    hands[seat] &= ~mask;
    prevStatus = status;
    status = nextStatus;
    lastType = type;
    lastKey = key;
    lastSecond = second;
    lastMover = seat;
    lastMask = mask;
    if (type == CT_SINGLE && seat == landlord) landlordSingleMark = kNoLandlordSingle;
}

bool AIGameState::playCards(int seat, CardMask mask) {
    bool accepted = false;
    // The seat's range is tested before it indexes the hands. The mask test also rejects the
    // all-ones mask that moveToMask yields for a pair the hand cannot supply.
    if (seat >= 0 && seat < 3 && (mask & ~hands[seat]) == 0) {
        int32_t key = 0, second = 0;
        if (status == outingStatus(seat)) {
            const CardType type = classifyCardMask(mask, key, second);
            // The empty play is no lead and no follow; giving up a turn has to go through pass().
            if (type != CT_ERROR && type != CT_NONE) {
                applyMove(seat, mask, followingStatus(seatMod(seat + 1)), type, key, second);
                accepted = true;
            }
        } else if (status == followingStatus(seat)) {
            const CardType type = classifyCardMask(mask, key, second);
            if (type != CT_ERROR && type != CT_NONE &&
                canFollowPlay(lastType, lastKey, lastSecond, type, key, second)) {
                applyMove(seat, mask, followingStatus(seatMod(seat + 1)), type, key, second);
                accepted = true;
            } else {
                std::printf("[ERROR] cannot follow: last = %s,%i,%i; cur = %s,%i,%i\n",
                            cardTypeName(static_cast<unsigned>(lastType)), lastKey, lastSecond,
                            cardTypeName(type), key, second);
            }
        }
    }
    if (!accepted) {
        std::printf("[ERROR] cards cannot be outed!\n");
        // An out-of-range seat prints an empty hand instead of reading past the array.
        printMaskBits(seat >= 0 && seat < 3 ? hands[seat] : 0);
        printMaskBits(mask);
    }
    return accepted;
}

// Each pair picks from the whole hand, not from what earlier pairs left, so a rank should appear
// in one pair only.
CardMask AIGameState::moveToMask(int seat, const uint8_t (*pairs)[2], int pairCount) const {
    CardMask mask = 0;
    for (int i = 0; i < pairCount; ++i) {
        mask |= pickRankCards(hands[seat], pairs[i][0], static_cast<int8_t>(pairs[i][1]));
    }
    return mask;
}

// The given type, key and second value become what the next seat has to beat, so they must
// describe the same play as the pairs.
bool AIGameState::applyMoveUnchecked(int seat, const uint8_t (*pairs)[2], int pairCount, int type,
                                     int key, int second) {
    if (status != outingStatus(seat) && status != followingStatus(seat)) return false;
    const CardMask mask = moveToMask(seat, pairs, pairCount);
    // A pair the hand cannot supply yields all 64 bits; never let that empty a hand.
    if (mask & ~hands[seat]) return false;
    applyMove(seat, mask, followingStatus(seatMod(seat + 1)), type, key, second);
    return true;
}

// The bottom mask is copied into the hand but not cleared, so those cards are then present in both
// masks.
void setLandlord(AIGameState& state, int seat) {
    state.landlord = seat;
    state.hands[seat] |= state.bottom;
    state.setStatus(outingStatus(seat));
}

void applyCallScore(AIGameState& state, int seat, int bid) {
    // A bid must be a pass or beat the current score: with curScore 2, only 0 and 3 are accepted.
    if (bid < 0 || bid > 3 || (bid != 0 && bid <= state.curScore)) {
        std::printf("[ERROR] call score = %d, curScore = %d!\n", bid, state.curScore);
        return;
    }
    if (bid > state.curScore) state.curScore = bid;
    // When setLandlord follows below, it replaces this status and prevStatus ends up as the next
    // seat's calling status.
    state.setStatus(callingStatus(seatMod(seat + 1)));
    if (bid == 3) {
        // bidCount still counts the bids before this one, so the sum is the seat now bidding:
        // first caller 2 with one earlier bid gives seat 0.
        setLandlord(state, seatMod(state.firstCaller + state.bidCount));
        return;
    }
    if (state.bidCount < 2) {
        ++state.bidCount;
        return;
    }
    // Nobody bid in all three turns, so the whole deal is thrown away and bidding restarts with a
    // new first caller.
    if (state.curScore == 0) {
        dealRandomGame(state);
    } else {
        setLandlord(state, seatMod(state.firstCaller + state.bidCount));
    }
}

void shuffleCards(uint8_t* cards, int n) {
    for (int i = 1; i < n; ++i) {
        // The mask keeps the draw non-negative, so j lies in 0..i; i itself is included, so a card
        // may stay where it is.
        const int j = (threadRand() & 0x7FFF) % (i + 1);
        const uint8_t swap = cards[i];
        cards[i] = cards[j];
        cards[j] = swap;
    }
}

void dealRandomHands(CardMask& hand0, CardMask& hand1, CardMask& hand2, CardMask& bottom) {
    uint8_t deck[kDeckSize];
    // A suit has 13 cards but takes 16 bits, so three bits are skipped per suit: card 12 is bit
    // 12, card 13 is bit 16 and card 51 is bit 60.
    for (int i = 0; i < 52; ++i) deck[i] = static_cast<uint8_t>(i + 3 * (i / 13));
    deck[52] = kSmallJokerBit;
    deck[53] = kBigJokerBit;
    shuffleCards(deck, kDeckSize);
    CardMask* const targets[4] = {&hand0, &hand1, &hand2, &bottom};
    for (int i = 0; i < kDeckSize; ++i) {
        // Positions 0 to 50 fill the three hands in blocks of 17, and positions 51 to 53 go to the
        // bottom.
        const int slot = i < 51 ? i / 17 : 3;
        *targets[slot] |= CardMask(1) << deck[i];
    }
}

void dealRandomGame(AIGameState& state) {
    // dealRandomHands only adds bits, so cards of the previous deal would survive without this.
    state.hands[0] = state.hands[1] = state.hands[2] = state.bottom = 0;
    dealRandomHands(state.hands[0], state.hands[1], state.hands[2], state.bottom);
    state.bidCount = 0;
    state.curScore = 0;
    state.lastType = 0;
    state.lastKey = 0;
    state.lastSecond = 0;
    state.prevStatus = 0;
    state.landlord = -1;
    state.lastMover = -1;
    // The caller comes from a different generator than the shuffle, so replaying a deal needs both
    // seeded.
    const int first = aiRandom(3);
    state.firstCaller = first;
    state.status = callingStatus(first);
}

void redistributeHiddenCards(int keptSeat, CardMask& hand0, CardMask& hand1, CardMask& hand2,
                             CardMask& bottom, bool includeBottom) {
    CardMask* const slots[4] = {&hand0, &hand1, &hand2, &bottom};
    const int slotCount = includeBottom ? 4 : 3;
    CardMask pool = 0;
    int noted[4];
    int counts[4];
    int notedCount = 0;
    for (int slot = 0; slot < slotCount; ++slot) {
        if (slot == keptSeat) continue;
        pool |= *slots[slot];
        noted[notedCount] = slot;
        // Sizes are noted before any slot is rewritten, since the dealing loop below overwrites
        // the hands.
        counts[notedCount] = cardCount(*slots[slot]);
        ++notedCount;
    }
    uint8_t cards[64];
    int n = 0;
    // Each step takes the lowest set bit's index and then clears that bit. The loop stops at zero,
    // for which the builtin is undefined.
    for (CardMask rest = pool; rest; rest &= rest - 1) cards[n++] = static_cast<uint8_t>(__builtin_ctzll(rest));
    shuffleCards(cards, n);
    // Hands that shared a card pool fewer cards than their counts add up to:
    // the later slots then get what is left instead of reading past the list.
    int next = 0;
    for (int i = 0; i < notedCount; ++i) {
        CardMask hand = 0;
        // With the bottom included, the last slot takes whatever remains: for counts 17, 17 and 3,
        // the pool of 37 leaves 3.
        const int take = includeBottom && i == notedCount - 1 ? n - next : counts[i];
        for (int k = 0; k < take && next < n; ++k) hand |= CardMask(1) << cards[next++];
        *slots[noted[i]] = hand;
    }
}

void printMaskBits(CardMask mask) {
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 0; rank < 16; ++rank) std::printf("%i", static_cast<int>((mask >> (suit * 16 + rank)) & 1));
        std::printf("\n");
    }
}
