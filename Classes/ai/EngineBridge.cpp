// Conversions to and from the rule engine's card bytes, the engine call, the
// check of its answer and whole games played with it.
//
// The engine's answer is trusted only after it has been checked: bytes that
// name no card, cards the seat does not hold, a pass when leading, or a play
// the validated play refuses all fall back (pass when following, the random
// policy when leading), so every caller can apply what it gets and every game
// reaches its end.
#include "EngineBridge.h"

#include <cstdio>

#include "RandomPolicy.h"

namespace {

const LegacyRuleEngine* s_engine = nullptr;
// Whether the installed engine's createAIObject has run.
bool s_engineCreated = false;

bool isLineType(int type) {
    return type == CT_SINGLE_LINE || type == CT_DOUBLE_LINE || type == CT_THREE_SAME_LINE ||
           type == CT_THREE_SAME_LINE_ONE || type == CT_THREE_SAME_LINE_TWO;
}

bool isKickerType(int type) {
    return type == CT_THREE_SAME_ONE || type == CT_THREE_SAME_TWO || type == CT_THREE_SAME_LINE_ONE ||
           type == CT_THREE_SAME_LINE_TWO || type == CT_FOUR_SAME_ONE || type == CT_FOUR_SAME_TWO;
}

// Cards of the ranks in `ranks`, highest rank first, suits 3 down to 0.
void appendRanksDescending(CardMask mask, uint16_t ranks, EngineCard* out, int& written, int capacity) {
    for (int rank = kRankBigJoker; rank >= 0; --rank) {
        if (!(ranks & (1u << rank))) continue;
        for (int suit = 3; suit >= 0; --suit) {
            const int bit = suit * 16 + rank;
            if (!(mask & (CardMask(1) << bit))) continue;
            if (written < capacity) out[written] = cardBitToEngineCard(bit);
            ++written;
        }
    }
}

EngineCard landlordSingleByte(int mark) {
    if (mark == kRankSmallJoker) return kEngineSmallJoker;
    if (mark < 0 || mark >= kRankBigJoker) return kEngineBigJoker;
    return static_cast<EngineCard>(mark + 3);
}

void fallBack(const AIGameState& state, MoveOutputs& out) {
    out.setPass();
    if (isOutingStatus(state.status)) pickRandomMove(state, out);
}

// Writes the answer as rank-count pairs with its classification.
void answerToOutputs(CardMask answer, MoveOutputs& out) {
    out.setPass();
    for (int rank = 0; rank < kRankCount; ++rank) {
        int count = 0;
        for (int suit = 0; suit < 4; ++suit) count += (answer >> (suit * 16 + rank)) & 1;
        if (count) out.addPair(rank, count);
    }
    int32_t key = 0, second = 0;
    out.type = classifyCardMask(answer, key, second);
    out.key = key;
    out.second = second;
}

// Plays the outputs on a copy of the state the way a caller will; false when
// the copy refuses them or they do not classify as stated.
bool answerPlaysAsStated(const AIGameState& state, int me, const MoveOutputs& move) {
    AIGameState copy = state;
    if (move.type == CT_NONE && isFollowingStatus(state.status)) return copy.pass(me);
    const CardMask mask = copy.moveToMask(me, move.pairs, move.pairCount);
    int32_t key = 0, second = 0;
    const CardType type = classifyCardMask(mask, key, second);
    const bool played = copy.playCards(me, mask);
    const bool consistent = type != CT_ERROR && type != CT_NONE && played && type == move.type &&
                            (key == move.key || type == CT_ROCKET) &&
                            (!isLineType(type) || second == move.second);
    if (!consistent && isFollowingStatus(state.prevStatus)) {
        std::printf("last: [%s] %i, %i; \n", cardTypeName(static_cast<unsigned>(state.lastType)), state.lastKey,
                    state.lastSecond);
    }
    return consistent;
}

// Asks the installed engine; false when there is none or its answer is rejected.
bool askEngine(const AIGameState& state, MoveOutputs& out) {
    if (!s_engine || !s_engine->chooseOutCards) return false;
    if (!s_engineCreated) {
        if (s_engine->createAIObject) s_engine->createAIObject();
        s_engineCreated = true;
    }
    const int me = state.currentSeat();
    const int prev = seatMod(me + 2);
    const int next = seatMod(me + 1);
    const bool following = isFollowingStatus(state.status);

    EngineCard mine[kEngineAnswerSize], prevCards[kEngineAnswerSize], nextCards[kEngineAnswerSize];
    EngineCard lastCards[kEngineAnswerSize];
    uint8_t mineCount = 0, prevCount = 0, nextCount = 0, lastCount = 0;
    maskToLegacyCards(state.hands[me], mine, mineCount);
    maskToLegacyCards(state.hands[prev], prevCards, prevCount);
    maskToLegacyCards(state.hands[next], nextCards, nextCount);
    uint8_t lastMoverSeat = 0;
    if (following) {
        maskToLegacyPlayOrder(state.lastMask, lastCards, lastCount);
        lastMoverSeat = static_cast<uint8_t>(seatMod(state.lastMover - me));
    }
    // The engine's lists hold 20 cards; larger hands are outside what it handles.
    if (mineCount > kEngineAnswerSize || prevCount > kEngineAnswerSize || nextCount > kEngineAnswerSize ||
        lastCount > kEngineAnswerSize) {
        return false;
    }
    const uint8_t landlordSeat = static_cast<uint8_t>(seatMod(state.landlord - me));

    EngineCard answer[kEngineAnswerSize] = {};
    uint8_t answerCount = 0;
    s_engine->chooseOutCards(mine, mineCount, prevCards, prevCount, nextCards, nextCount, lastCards, lastCount,
                             lastMoverSeat, landlordSeat, 0, landlordSingleByte(state.landlordSingleMark), answer,
                             &answerCount);
    CardMask played = 0;
    if (answerCount > kEngineAnswerSize || !legacyCardsToMask(answer, answerCount, played)) return false;
    if (cardCount(played) != answerCount || (played & ~state.hands[me])) return false;
    answerToOutputs(played, out);
    return answerPlaysAsStated(state, me, out);
}

}  // namespace

void installLegacyRuleEngine(const LegacyRuleEngine* engine) {
    if (engine != s_engine) s_engineCreated = false;
    s_engine = engine;
}

const LegacyRuleEngine* installedLegacyRuleEngine() { return s_engine; }

EngineCard cardBitToEngineCard(int bit) {
    if (bit == kSmallJokerBit) return kEngineSmallJoker;
    if (bit == kBigJokerBit) return kEngineBigJoker;
    if (bit < 0 || bit >= 64 || (bit & 15) > kRankTwo) return 0xFF;
    return static_cast<EngineCard>(bit + 3);
}

int engineCardToBit(EngineCard card) {
    if (card == kEngineSmallJoker) return kSmallJokerBit;
    if (card == kEngineBigJoker) return kBigJokerBit;
    const int suit = card >> 4;
    const int rank = card & 0x0F;
    if (suit > 3 || rank < 3) return -1;
    return suit * 16 + rank - 3;
}

void maskToLegacyCards(CardMask mask, EngineCard* out, uint8_t& count, int capacity) {
    int written = 0;
    appendRanksDescending(mask, 0xFFFF, out, written, capacity);
    count = static_cast<uint8_t>(written);
}

void maskToLegacyPlayOrder(CardMask play, EngineCard* out, uint8_t& count, int capacity) {
    int32_t key = 0, second = 0;
    if (!isKickerType(classifyCardMask(play, key, second))) {
        maskToLegacyCards(play, out, count, capacity);
        return;
    }
    const uint16_t fours = fourRanks(play);
    const uint16_t triples = tripleRanks(play);
    const uint16_t pairs = pairRanks(play);
    const uint16_t any = anyRanks(play);
    int written = 0;
    appendRanksDescending(play, fours, out, written, capacity);
    appendRanksDescending(play, static_cast<uint16_t>(triples & ~fours), out, written, capacity);
    appendRanksDescending(play, static_cast<uint16_t>(pairs & ~triples), out, written, capacity);
    appendRanksDescending(play, static_cast<uint16_t>(any & ~pairs), out, written, capacity);
    count = static_cast<uint8_t>(written);
}

bool legacyCardsToMask(const EngineCard* cards, uint8_t count, CardMask& mask) {
    for (int i = 0; i < count; ++i) {
        const int bit = engineCardToBit(cards[i]);
        if (bit < 0) return false;
        mask |= CardMask(1) << bit;
    }
    return true;
}

void chooseMoveWithEngine(AIGameState state, MoveOutputs& out) {
    out.setPass();
    if (!isPlayingStatus(state.status)) return;
    if (!askEngine(state, out)) fallBack(state, out);
}

int playOutWithEngine(AIGameState& state, int seat, bool* sideWon) {
    int winner = state.winner();
    MoveOutputs move;
    for (int step = 0; winner < 0 && step < kPlayoutStepCap && isPlayingStatus(state.status); ++step) {
        const int me = state.currentSeat();
        chooseMoveWithEngine(state, move);
        bool applied;
        if (move.type == CT_NONE && isFollowingStatus(state.status)) {
            applied = state.pass(me);
        } else {
            applied = state.playCards(me, state.moveToMask(me, move.pairs, move.pairCount));
        }
        if (!applied) break;
        winner = state.winner();
    }
    if (sideWon) *sideWon = sideOfSeatWon(state, winner, seat);
    return winner;
}
