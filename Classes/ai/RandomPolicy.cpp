// The playout policy: a weighted category draw when leading, the lowest play
// that beats the last one (or a bomb, the rocket or a pass) when following.
//
// Everything works on the four rank sets of the hand; the only loops are over
// the few ranks of one play. aiRandom is drawn exactly where the policy
// needs a choice, so a seeded run replays move for move.
#include "RandomPolicy.h"

#include "AIRandom.h"

namespace {

// The sets nest: a rank held four times is also in triples, pairs and any. Code that needs a
// different rank for a kicker therefore has to mask out the main rank itself.
struct HandSets {
    uint16_t any;
    uint16_t pairs;
    uint16_t triples;
    uint16_t fours;
    bool rocket;

    explicit HandSets(CardMask hand)
        : any(anyRanks(hand)),
          pairs(pairRanks(hand)),
          triples(tripleRanks(hand)),
          fours(fourRanks(hand)),
          rocket(holdsRocket(hand)) {}
};

uint16_t rankBit(int rank) { return static_cast<uint16_t>(1u << rank); }
// Both ends are included: first 2 and last 4 give 31 & ~3 = 28, the bits 2, 3 and 4.
uint16_t windowRanks(int first, int last) {
    return static_cast<uint16_t>(((2u << last) - 1u) & ~((1u << first) - 1u));
}

// Pairs are appended, so the outputs must have been reset beforehand; second keeps the 0 from that
// reset.
void writeSingleRank(MoveOutputs& out, CardType type, int rank, int count) {
    out.addPair(rank, count);
    out.type = type;
    out.key = rank;
}

// The key is the lowest rank and second the highest, which is how a later follower recovers the
// length as second - key + 1.
void writeLine(MoveOutputs& out, CardType type, int first, int last, int count) {
    for (int rank = first; rank <= last; ++rank) out.addPair(rank, count);
    out.type = type;
    out.key = first;
    out.second = last;
}

// One pair of `count` cards for each of the `howMany` lowest ranks of `set`.
void addLowestRanks(MoveOutputs& out, uint16_t set, int howMany, int count) {
    // Stops early when the set runs out, leaving an incomplete play, so callers check beforehand
    // that enough ranks exist.
    for (int i = 0; i < howMany && set; ++i) {
        const int rank = lowestRank(set);
        out.addPair(rank, count);
        // Clears the lowest set bit, for example binary 10110 becomes 10100, so the next turn
        // finds the next higher rank.
        set = static_cast<uint16_t>(set & (set - 1));
    }
}

void writeMainWithKickers(MoveOutputs& out, CardType type, int main, int mainCount, uint16_t kickerSet,
                          int kickerRanks, int kickerCount) {
    writeSingleRank(out, type, main, mainCount);
    // Without removing the main rank, the nested sets could offer it as its own kicker. Kickers
    // come lowest first, even when that splits a pair or a triple.
    addLowestRanks(out, static_cast<uint16_t>(kickerSet & ~rankBit(main)), kickerRanks, kickerCount);
}

void writeLineWithKickers(MoveOutputs& out, CardType type, int first, int last, uint16_t kickerSet,
                          int kickerCount) {
    writeLine(out, type, first, last, 3);
    // One kicker rank goes with each triple of the line, and the ranks of the window itself are
    // excluded.
    addLowestRanks(out, static_cast<uint16_t>(kickerSet & ~windowRanks(first, last)), last - first + 1,
                   kickerCount);
}

// Length of a window drawn inside a run: the minimum when the run is that
// short, else minimum + aiRandom(run - minimum), so never the whole longer run.
int drawWindowLength(int runLength, int minimum) {
    if (runLength > 12) runLength = 12;
    // A run of 8 with minimum 5 gives 5 + aiRandom(3), so 5, 6 or 7. The caller must ensure that
    // the minimum fits.
    return runLength <= minimum ? minimum : minimum + aiRandom(runLength - minimum);
}

struct LeadOption {
    CardType type;
    int weight;
};

// Lists the categories the hand can form, draws one by weight, then builds its lowest play. In a
// run table entry, element 0 is the number of runs, followed by a first and last rank for each;
// only the first run is used here.
void pickLead(const HandSets& h, MoveOutputs& out) {
    const auto& straights = straightRunTable[h.any & kLineRanks];
    const auto& pairLines = pairRunTable[h.pairs & kLineRanks];
    const auto& tripleLines = tripleRunTable[h.triples & kLineRanks];
    const int anyCount = rankCount(h.any);
    const int pairCount = rankCount(h.pairs);

    LeadOption options[14];
    int optionCount = 0;
    int total = 0;
    auto offer = [&](bool possible, CardType type, int weight) {
        if (!possible) return;
        options[optionCount++] = {type, weight};
        total += weight;
    };
    // The hand is not empty here, so a single is possible and total is at least 1 for the draw
    // below.
    offer(true, CT_SINGLE, 1);
    offer(straights[0] > 0, CT_SINGLE_LINE, 2500);
    offer(h.pairs != 0, CT_DOUBLE, 10);
    offer(pairLines[0] > 0, CT_DOUBLE_LINE, 15);
    offer(h.triples != 0, CT_THREE_SAME, 15);
    offer(h.triples != 0 && anyCount >= 2, CT_THREE_SAME_ONE, 1000);
    // The pair must come from another rank: either one held exactly twice or a second triple that
    // gets split.
    offer(h.triples != 0 && ((h.pairs & ~h.triples) || rankCount(h.triples) >= 2), CT_THREE_SAME_TWO, 500);
    offer(tripleLines[0] > 0, CT_THREE_SAME_LINE, 500);
    // The shortest line takes two ranks and needs two further ranks as kickers, hence four; the
    // pair version below needs four ranks held at least twice.
    offer(tripleLines[0] > 0 && anyCount >= 4, CT_THREE_SAME_LINE_ONE, 50);
    offer(tripleLines[0] > 0 && pairCount >= 4, CT_THREE_SAME_LINE_TWO, 50);
    // One rank for the four and two different ranks for the kickers make three.
    offer(h.fours != 0 && anyCount >= 3, CT_FOUR_SAME_ONE, 200);
    offer(h.fours != 0 && pairCount >= 3, CT_FOUR_SAME_TWO, 200);
    offer(h.fours != 0, CT_BOMB, 1);
    offer(h.rocket, CT_ROCKET, 1);

    // With only a single (weight 1) and a pair (weight 10) on offer, total is 11: r = 0 picks the
    // single, and r = 1 to 10 becomes 0 to 9 after the subtraction and picks the pair.
    int r = aiRandom(total);
    CardType chosen = CT_SINGLE;
    for (int i = 0; i < optionCount; ++i) {
        if (options[i].weight > r) {
            chosen = options[i].type;
            break;
        }
        r -= options[i].weight;
    }

    switch (chosen) {
        case CT_SINGLE: writeSingleRank(out, CT_SINGLE, lowestRank(h.any), 1); break;
        case CT_SINGLE_LINE: {
            const int first = straights[1];
            writeLine(out, CT_SINGLE_LINE, first, first + drawWindowLength(straights[2] - first + 1, 5) - 1, 1);
            break;
        }
        case CT_DOUBLE: writeSingleRank(out, CT_DOUBLE, lowestRank(h.pairs), 2); break;
        case CT_DOUBLE_LINE: {
            const int first = pairLines[1];
            writeLine(out, CT_DOUBLE_LINE, first, first + drawWindowLength(pairLines[2] - first + 1, 3) - 1, 2);
            break;
        }
        case CT_THREE_SAME: writeSingleRank(out, CT_THREE_SAME, lowestRank(h.triples), 3); break;
        case CT_THREE_SAME_ONE:
            writeMainWithKickers(out, CT_THREE_SAME_ONE, lowestRank(h.triples), 3, h.any, 1, 1);
            break;
        case CT_THREE_SAME_TWO:
            writeMainWithKickers(out, CT_THREE_SAME_TWO, lowestRank(h.triples), 3, h.pairs, 1, 2);
            break;
        case CT_THREE_SAME_LINE: {
            const int first = tripleLines[1];
            writeLine(out, CT_THREE_SAME_LINE, first,
                      first + drawWindowLength(tripleLines[2] - first + 1, 2) - 1, 3);
            break;
        }
        case CT_THREE_SAME_LINE_ONE:
        case CT_THREE_SAME_LINE_TWO: {
            const bool ones = chosen == CT_THREE_SAME_LINE_ONE;
            const int first = tripleLines[1];
            int limit = tripleLines[2] - first + 1;
            // A line of n triples needs n more ranks as kickers, so n is at most half the
            // available ranks. Triples on four ranks plus two other ranks give 6 / 2 = 3, which
            // cuts the limit from 4 to 3. The offer conditions keep this at 2 or more.
            const int byKickers = (ones ? anyCount : pairCount) / 2;
            if (byKickers < limit) limit = byKickers;
            const int length = drawWindowLength(limit, 2);
            writeLineWithKickers(out, chosen, first, first + length - 1, ones ? h.any : h.pairs, ones ? 1 : 2);
            break;
        }
        case CT_FOUR_SAME_ONE:
            writeMainWithKickers(out, CT_FOUR_SAME_ONE, lowestRank(h.fours), 4, h.any, 2, 1);
            break;
        case CT_FOUR_SAME_TWO:
            writeMainWithKickers(out, CT_FOUR_SAME_TWO, lowestRank(h.fours), 4, h.pairs, 2, 2);
            break;
        case CT_BOMB: writeSingleRank(out, CT_BOMB, lowestRank(h.fours), 4); break;
        case CT_ROCKET:
            // The key stays 0 for a rocket; the engine bridge's comparison likewise ignores a
            // rocket's key.
            out.addPair(kRankSmallJoker, 1);
            out.addPair(kRankBigJoker, 1);
            out.type = CT_ROCKET;
            break;
        default: break;
    }
}

// The window of the first run at least `length` long that ends above the last
// play, pushed as low as it can go while still ending above it.
bool findLineWindow(const uint8_t* entry, int length, int lastSecond, int& first, int& last) {
    for (int i = 0; i < entry[0]; ++i) {
        const int runFirst = entry[1 + 2 * i];
        const int runLast = entry[2 + 2 * i];
        // Skipping runs that do not reach past lastSecond guarantees that raising the end below
        // still stays inside the run.
        if (runLast - runFirst + 1 < length || runLast <= lastSecond) continue;
        last = runFirst + length - 1;
        // For length 5 in the run 0 to 8 against a line ending at 5, the end moves from 4 to 6 and
        // the window becomes 2 to 6. Against one ending at 3, the window stays at 0 to 4.
        if (last < lastSecond + 1) last = lastSecond + 1;
        first = last - length + 1;
        return true;
    }
    return false;
}

// The lowest play of the last play's type that beats it; false when none.
bool pickSameTypeAnswer(const AIGameState& state, const HandSets& h, MoveOutputs& out) {
    const int key = state.lastKey;
    const int second = state.lastSecond;
    const uint16_t above = ranksAbove(key);
    const int anyCount = rankCount(h.any);
    const int pairCount = rankCount(h.pairs);
    // An answer must have the same length as the last line: key 2 and second 6 mean five ranks.
    const int lineLength = second - key + 1;
    int first = 0, last = 0;
    switch (state.lastType) {
        case CT_SINGLE:
            if (!(h.any & above)) return false;
            writeSingleRank(out, CT_SINGLE, lowestRank(h.any & above), 1);
            return true;
        case CT_DOUBLE:
            if (!(h.pairs & above)) return false;
            writeSingleRank(out, CT_DOUBLE, lowestRank(h.pairs & above), 2);
            return true;
        case CT_THREE_SAME:
            if (!(h.triples & above)) return false;
            writeSingleRank(out, CT_THREE_SAME, lowestRank(h.triples & above), 3);
            return true;
        case CT_BOMB:
            if (!(h.fours & above)) return false;
            writeSingleRank(out, CT_BOMB, lowestRank(h.fours & above), 4);
            return true;
        case CT_THREE_SAME_ONE:
            // The rank count guarantees a kicker beside the triple. The kicker's height does not
            // matter, since only the triple is compared.
            if (!(h.triples & above) || anyCount < 2) return false;
            writeMainWithKickers(out, CT_THREE_SAME_ONE, lowestRank(h.triples & above), 3, h.any, 1, 1);
            return true;
        case CT_THREE_SAME_TWO:
            if (!(h.triples & above) || pairCount < 2) return false;
            writeMainWithKickers(out, CT_THREE_SAME_TWO, lowestRank(h.triples & above), 3, h.pairs, 1, 2);
            return true;
        case CT_FOUR_SAME_ONE:
            if (!(h.fours & above) || anyCount < 3) return false;
            writeMainWithKickers(out, CT_FOUR_SAME_ONE, lowestRank(h.fours & above), 4, h.any, 2, 1);
            return true;
        case CT_FOUR_SAME_TWO:
            if (!(h.fours & above) || pairCount < 3) return false;
            writeMainWithKickers(out, CT_FOUR_SAME_TWO, lowestRank(h.fours & above), 4, h.pairs, 2, 2);
            return true;
        case CT_SINGLE_LINE:
        case CT_DOUBLE_LINE:
        case CT_THREE_SAME_LINE: {
            // Rejects a key and second that do not describe a line before the length is used to
            // size a window.
            if (lineLength < 1 || lineLength > 12) return false;
            const int count = state.lastType == CT_SINGLE_LINE ? 1 : state.lastType == CT_DOUBLE_LINE ? 2 : 3;
            const uint8_t* entry = count == 1   ? straightRunTable[h.any & kLineRanks].data()
                                   : count == 2 ? pairRunTable[h.pairs & kLineRanks].data()
                                                : tripleRunTable[h.triples & kLineRanks].data();
            if (!findLineWindow(entry, lineLength, second, first, last)) return false;
            writeLine(out, static_cast<CardType>(state.lastType), first, last, count);
            return true;
        }
        case CT_THREE_SAME_LINE_ONE:
        case CT_THREE_SAME_LINE_TWO: {
            const bool ones = state.lastType == CT_THREE_SAME_LINE_ONE;
            if (lineLength < 1 || lineLength > 12) return false;
            // The window takes lineLength ranks and the kickers as many again. Two triples
            // therefore need four ranks, whichever window is found afterwards.
            if ((ones ? anyCount : pairCount) < 2 * lineLength) return false;
            if (!findLineWindow(tripleRunTable[h.triples & kLineRanks].data(), lineLength, second, first, last)) {
                return false;
            }
            writeLineWithKickers(out, static_cast<CardType>(state.lastType), first, last, ones ? h.any : h.pairs,
                                 ones ? 1 : 2);
            return true;
        }
        default: return false;
    }
}

void pickBombRocketOrPass(const AIGameState& state, const HandSets& h, MoveOutputs& out) {
    // Answering a bomb needs a rank comparison, which is made in pickSameTypeAnswer, so no bomb is
    // offered against one here. A hand with both a bomb and the rocket plays the bomb on 1 draw in
    // 100 and otherwise the rocket. Without a rocket no number is drawn. If neither branch
    // applies, the outputs remain a pass.
    if (h.fours && state.lastType != CT_BOMB && state.lastType != CT_ROCKET &&
        (!h.rocket || aiRandom(100) < 1)) {
        writeSingleRank(out, CT_BOMB, lowestRank(h.fours), 4);
    } else if (h.rocket) {
        out.addPair(kRankSmallJoker, 1);
        out.addPair(kRankBigJoker, 1);
        out.type = CT_ROCKET;
    }
}

void pickFollow(const AIGameState& state, int seat, const HandSets& h, MoveOutputs& out) {
    // Neither this seat nor the last mover is the landlord, so the play to beat belongs to this
    // seat's partner.
    const bool followsPartner = seat != state.landlord && state.lastMover != state.landlord;
    // A partner's play is contested only if it is a single or a pair of rank index 10 or lower;
    // returning leaves the pass already set by pickRandomMove.
    if (followsPartner &&
        !((state.lastType == CT_SINGLE || state.lastType == CT_DOUBLE) && state.lastKey <= 10)) {
        return;
    }
    if (state.lastType == CT_ROCKET) return;
    if (followsPartner && aiRandom(100) < 1) return;
    // The number is drawn before the hand is tested, so it is consumed even without a bomb or
    // rocket. Swapping the operands would shift all later draws of a seeded run.
    const bool goStraightToBombs = aiRandom(100) < 21 && (h.rocket || h.fours);
    // The same-type answer is skipped on 21 draws in 100 if the hand has a bomb or rocket;
    // otherwise it is tried first, and bombs serve only when it finds nothing.
    if (!goStraightToBombs && pickSameTypeAnswer(state, h, out)) return;
    pickBombRocketOrPass(state, h, out);
}

}  // namespace

void pickRandomMove(const AIGameState& state, MoveOutputs& out) {
    // This return leaves the outputs untouched, so a caller must check the status first, as
    // playOutRandom does, or reset them, as the engine bridge's fallback does.
    if (!isPlayingStatus(state.status)) return;
    out.setPass();
    const int seat = state.currentSeat();
    const CardMask hand = state.hands[seat];
    // An empty hand answers a pass; the lead code relies on at least one rank being present.
    if (!hand) return;
    const HandSets sets(hand);
    if (isOutingStatus(state.status)) {
        pickLead(sets, out);
    } else {
        pickFollow(state, seat, sets, out);
    }
}

int playOutRandom(AIGameState& state, bool* landlordWon, int seat, bool* sideWon) {
    int winner = state.winner();
    MoveOutputs move;
    // The winner is tested first, so a deal that is already decided is left as it is. The step cap
    // bounds the loop, and reaching it returns -1.
    for (int step = 0; winner < 0 && step < kPlayoutStepCap && isPlayingStatus(state.status); ++step) {
        const int mover = state.currentSeat();
        pickRandomMove(state, move);
        // Moves are applied without validation because they are built from the mover's own rank
        // sets. Any change to the pickers must keep naming only held cards, with a matching type,
        // key and second. A refused pass or move ends the playout without a winner.
        if (move.type == CT_NONE) {
            if (!state.pass(mover)) break;
        } else if (!state.applyMoveUnchecked(mover, move.pairs, move.pairCount, move.type, move.key,
                                             move.second)) {
            break;
        }
        winner = state.winner();
    }
    // An unfinished game counts as not won by the landlord.
    if (landlordWon) *landlordWon = winner >= 0 && winner == state.landlord;
    if (sideWon) *sideWon = sideOfSeatWon(state, winner, seat);
    return winner;
}
