// Candidate generators and the flat Monte-Carlo move choice.
//
// Every category has one appender, so the lead list and the category search
// share the plays and their order within a category while each keeps its
// own order of categories.
#include "Candidates.h"

#include "AIStopFlag.h"
#include "EngineBridge.h"

namespace {

// A group of one rank needs a single pair. Its rank is the key that a later play of the same type
// must exceed.
MoveRecord rankRecord(CardType type, int rank, int count) {
    const uint8_t pairs[1][2] = {{static_cast<uint8_t>(rank), static_cast<uint8_t>(count)}};
    return MoveRecord(pairs, 1, type, rank, 0);
}

MoveRecord rocketRecord() {
    const uint8_t pairs[2][2] = {{kRankSmallJoker, 1}, {kRankBigJoker, 1}};
    return MoveRecord(pairs, 2, CT_ROCKET, 0, 0);
}

// The first rank is stored as key and the last as second value, which is how the follow generator
// recovers a line's length. Ranks 3 to 7 with count 1 give five pairs, key 3 and second 7. The
// span must fit in kMaxRecordPairs, as nothing here checks it.
MoveRecord lineRecord(CardType type, int first, int last, int count) {
    uint8_t pairs[kMaxRecordPairs][2];
    int n = 0;
    for (int rank = first; rank <= last; ++rank) {
        pairs[n][0] = static_cast<uint8_t>(rank);
        pairs[n][1] = static_cast<uint8_t>(count);
        ++n;
    }
    return MoveRecord(pairs, n, type, first, last);
}

// A main group with kicker ranks of kickerCount cards each.
MoveRecord comboRecord(CardType type, int main, int mainCount, const uint8_t* kickers, int kickerRanks,
                       int kickerCount, int second) {
    uint8_t pairs[kMaxRecordPairs][2];
    // The main group always takes pair 0 and the kickers follow from pair 1, so the array needs
    // room for 1 + kickerRanks pairs.
    pairs[0][0] = static_cast<uint8_t>(main);
    pairs[0][1] = static_cast<uint8_t>(mainCount);
    for (int i = 0; i < kickerRanks; ++i) {
        pairs[1 + i][0] = kickers[i];
        pairs[1 + i][1] = static_cast<uint8_t>(kickerCount);
    }
    return MoveRecord(pairs, 1 + kickerRanks, type, main, second);
}

// The triples come first, then one kicker rank for each step of combo.length(). Start 4 and end 5
// give pairs {4,3} and {5,3}, followed by the kickers with kickerCount cards each. Only the
// triples' span is kept as key and second value; the kickers do not count when plays are compared.
MoveRecord threeLineRecord(CardType type, const ThreeLineCombo& combo, int kickerCount) {
    uint8_t pairs[kMaxRecordPairs][2];
    int n = 0;
    for (int rank = combo.start; rank <= combo.end; ++rank) {
        pairs[n][0] = static_cast<uint8_t>(rank);
        pairs[n][1] = 3;
        ++n;
    }
    for (int i = 0; i < combo.length(); ++i) {
        pairs[n][0] = combo.kickers[i];
        pairs[n][1] = static_cast<uint8_t>(kickerCount);
        ++n;
    }
    return MoveRecord(pairs, n, type, combo.start, combo.end);
}

// The rank set is a bit mask, so callers narrow it before the call, for instance with ranksAbove,
// and no comparison is needed here.
void appendRanks(uint16_t rankSet, CardType type, int count, CandidateList& list) {
    RankList ranks;
    listRanks(rankSet, ranks);
    for (int i = 0; i < ranks.count; ++i) list.push_back(rankRecord(type, ranks.ranks[i], count));
}

// Every stretch of at least minLength ranks inside each run: runs in table
// order, then start ascending, then end ascending.
void appendStretches(const RunList& runs, int minLength, CardType type, int count, CandidateList& list) {
    for (int r = 0; r < runs.count; ++r) {
        const RankRun run = runs.runs[r];
        for (int first = run.first; first <= run.last; ++first) {
            // A run from 2 to 8 with minLength 5 gives lines ending at 6, 7 and 8 from start 2, at
            // 7 and 8 from start 3, and at 8 from start 4: six in all. Later starts fail the loop
            // test at once.
            for (int last = first + minLength - 1; last <= run.last; ++last) {
                list.push_back(lineRecord(type, first, last, count));
            }
        }
    }
}

// Lines of a given length ending above lastSecond: per run, ends descending.
void appendLinesAbove(const RunList& runs, int length, int lastSecond, CardType type, int count,
                      CandidateList& list) {
    // The length is derived from the last play's key and second value, which can be inconsistent.
    // A length below 1 would build lines whose first rank lies past their end.
    if (length < 1) return;
    for (int r = 0; r < runs.count; ++r) {
        const RankRun run = runs.runs[r];
        if (run.length() < length) continue;
        for (int end = run.last; end >= run.first + length - 1; --end) {
            if (end > lastSecond) list.push_back(lineRecord(type, end - length + 1, end, count));
        }
    }
}

void appendCombos(const std::vector<RankCombo>& combos, CardType type, int mainCount, int kickerRanks,
                  int kickerCount, int minMainExclusive, CandidateList& list) {
    for (const RankCombo& combo : combos) {
        // The bound is exclusive. A lead passes -1, which lets rank 0 through, while a follow
        // passes the last play's key so that only higher main groups remain.
        if (combo.main <= minMainExclusive) continue;
        // A three's record keeps its kicker's rank as second value; a four's keeps 0.
        const int second = kickerRanks == 1 ? combo.kickers[0] : 0;
        list.push_back(comboRecord(type, combo.main, mainCount, combo.kickers, kickerRanks, kickerCount, second));
    }
}

// Nothing is filtered here, which suits a lead. The follow generator needs a matching span and so
// walks its combos itself.
void appendThreeLines(const std::vector<ThreeLineCombo>& combos, CardType type, int kickerCount,
                      CandidateList& list) {
    for (const ThreeLineCombo& combo : combos) list.push_back(threeLineRecord(type, combo, kickerCount));
}

// A default-built record stands for the pass. playCandidate recognises a pass by type CT_NONE, so
// the default type has to stay that.
MoveRecord passRecord() { return MoveRecord(); }

}  // namespace

// Plays are added behind whatever the list already holds, and a category the hand cannot form adds
// nothing. The scratch containers are local, so a call carries nothing over from an earlier one.
void appendLeadCategory(CardMask hand, CardType category, CandidateList& list) {
    RunList runs;
    std::vector<RankCombo> combos;
    std::vector<ThreeLineCombo> lines;
    switch (category) {
        case CT_ROCKET:
            if (holdsRocket(hand)) list.push_back(rocketRecord());
            break;
        case CT_BOMB: appendRanks(fourRanks(hand), CT_BOMB, 4, list); break;
        case CT_SINGLE: appendRanks(anyRanks(hand), CT_SINGLE, 1, list); break;
        case CT_DOUBLE: appendRanks(pairRanks(hand), CT_DOUBLE, 2, list); break;
        case CT_THREE_SAME: appendRanks(tripleRanks(hand), CT_THREE_SAME, 3, list); break;
        case CT_DOUBLE_LINE:
            listPairRuns(hand, runs);
            // The minimum lengths differ by kind of line: three ranks for pairs, two for triples
            // and five for singles.
            appendStretches(runs, 3, CT_DOUBLE_LINE, 2, list);
            break;
        case CT_THREE_SAME_LINE:
            listTripleRuns(hand, runs);
            appendStretches(runs, 2, CT_THREE_SAME_LINE, 3, list);
            break;
        case CT_SINGLE_LINE:
            listStraightRuns(hand, runs);
            appendStretches(runs, 5, CT_SINGLE_LINE, 1, list);
            break;
        case CT_THREE_SAME_ONE:
            listThreeWithOne(hand, combos);
            // The numbers after the type are the main group's size, the count of kicker ranks, the
            // cards per kicker and the exclusive lower bound for the main rank. Here that means a
            // three with one single card and no lower bound.
            appendCombos(combos, CT_THREE_SAME_ONE, 3, 1, 1, -1, list);
            break;
        case CT_THREE_SAME_TWO:
            listThreeWithPair(hand, combos);
            appendCombos(combos, CT_THREE_SAME_TWO, 3, 1, 2, -1, list);
            break;
        case CT_THREE_SAME_LINE_ONE:
            listThreeLineWithOnes(hand, lines);
            appendThreeLines(lines, CT_THREE_SAME_LINE_ONE, 1, list);
            break;
        case CT_THREE_SAME_LINE_TWO:
            listThreeLineWithPairs(hand, lines);
            appendThreeLines(lines, CT_THREE_SAME_LINE_TWO, 2, list);
            break;
        case CT_FOUR_SAME_ONE:
            listFourWithTwo(hand, combos);
            // Two kicker ranks of one card each accompany the four; the next case differs only in
            // taking two cards of each.
            appendCombos(combos, CT_FOUR_SAME_ONE, 4, 2, 1, -1, list);
            break;
        case CT_FOUR_SAME_TWO:
            listFourWithTwoPairs(hand, combos);
            appendCombos(combos, CT_FOUR_SAME_TWO, 4, 2, 2, -1, list);
            break;
        default: break;
    }
}

void generateLeadCandidates(const AIGameState& state, CandidateList& list) {
    // Only categories in this table are tried as leads here, so a new case in appendLeadCategory
    // also needs an entry.
    static const CardType kOrder[] = {CT_ROCKET,        CT_BOMB,
                                      CT_SINGLE,        CT_DOUBLE,
                                      CT_DOUBLE_LINE,   CT_THREE_SAME,
                                      CT_THREE_SAME_ONE, CT_THREE_SAME_TWO,
                                      CT_THREE_SAME_LINE, CT_THREE_SAME_LINE_ONE,
                                      CT_THREE_SAME_LINE_TWO, CT_FOUR_SAME_ONE,
                                      CT_FOUR_SAME_TWO, CT_SINGLE_LINE};
    const CardMask hand = state.hands[state.currentSeat()];
    for (CardType category : kOrder) appendLeadCategory(hand, category, list);
}

void generateFollowCandidates(const AIGameState& state, CandidateList& list) {
    const CardMask hand = state.hands[state.currentSeat()];
    const int key = state.lastKey;
    const int second = state.lastSecond;
    // A line's key is its first rank and its second value the last, so key 3 and second 7 mean
    // five ranks. The value has this meaning only for the line types, and only their cases use it.
    const int lineLength = second - key + 1;
    RunList runs;
    std::vector<RankCombo> combos;
    std::vector<ThreeLineCombo> lines;
    switch (state.lastType) {
        // Masking with the ranks above the key leaves only plays that beat the last one.
        case CT_SINGLE: appendRanks(anyRanks(hand) & ranksAbove(key), CT_SINGLE, 1, list); break;
        case CT_DOUBLE: appendRanks(pairRanks(hand) & ranksAbove(key), CT_DOUBLE, 2, list); break;
        case CT_THREE_SAME: appendRanks(tripleRanks(hand) & ranksAbove(key), CT_THREE_SAME, 3, list); break;
        case CT_BOMB: appendRanks(fourRanks(hand) & ranksAbove(key), CT_BOMB, 4, list); break;
        case CT_SINGLE_LINE:
            listStraightRuns(hand, runs);
            appendLinesAbove(runs, lineLength, second, CT_SINGLE_LINE, 1, list);
            break;
        case CT_DOUBLE_LINE:
            listPairRuns(hand, runs);
            appendLinesAbove(runs, lineLength, second, CT_DOUBLE_LINE, 2, list);
            break;
        case CT_THREE_SAME_LINE:
            listTripleRuns(hand, runs);
            appendLinesAbove(runs, lineLength, second, CT_THREE_SAME_LINE, 3, list);
            break;
        case CT_THREE_SAME_ONE:
            listThreeWithOne(hand, combos);
            appendCombos(combos, CT_THREE_SAME_ONE, 3, 1, 1, key, list);
            break;
        case CT_THREE_SAME_TWO:
            listThreeWithPair(hand, combos);
            appendCombos(combos, CT_THREE_SAME_TWO, 3, 1, 2, key, list);
            break;
        case CT_FOUR_SAME_ONE:
            listFourWithTwo(hand, combos);
            appendCombos(combos, CT_FOUR_SAME_ONE, 4, 2, 1, key, list);
            break;
        case CT_FOUR_SAME_TWO:
            listFourWithTwoPairs(hand, combos);
            appendCombos(combos, CT_FOUR_SAME_TWO, 4, 2, 2, key, list);
            break;
        case CT_THREE_SAME_LINE_ONE:
        case CT_THREE_SAME_LINE_TWO: {
            // Both types share the matching below; this flag selects the lister and the number of
            // cards per kicker.
            const bool ones = state.lastType == CT_THREE_SAME_LINE_ONE;
            if (ones) {
                listThreeLineWithOnes(hand, lines);
            } else {
                listThreeLineWithPairs(hand, lines);
            }
            for (const ThreeLineCombo& combo : lines) {
                // The run must span as many ranks as the last one and end higher. Against 3 to 4,
                // a run 5 to 6 qualifies, while 5 to 7 is too long.
                if (combo.end - combo.start == second - key && combo.end > second) {
                    list.push_back(threeLineRecord(static_cast<CardType>(state.lastType), combo, ones ? 1 : 2));
                }
            }
            break;
        }
        default: break;
    }
    // A four beats the ordinary plays whatever its rank. After a bomb, the case above has already
    // added the higher fours, so adding them here would repeat those and let lower ones in.
    if (state.lastType != CT_BOMB && state.lastType != CT_ROCKET) appendRanks(fourRanks(hand), CT_BOMB, 4, list);
    if (state.lastType != CT_ROCKET && holdsRocket(hand)) list.push_back(rocketRecord());
    // The pass is added unconditionally, so a follow list is never empty and a hand with no answer
    // has exactly this one candidate.
    list.push_back(passRecord());
}

void generateCandidates(const AIGameState& state, CandidateList& list) {
    if (isFollowingStatus(state.status)) {
        generateFollowCandidates(state, list);
    } else {
        // Every status other than following lands here, bidding included, so callers that need a
        // real turn check the status beforehand.
        generateLeadCandidates(state, list);
    }
}

// The cards go through playCards rather than the unchecked path, so the play is classified again
// and the recorded type and key come from the cards, not from the candidate.
bool playCandidate(AIGameState& state, int seat, const MoveRecord& candidate) {
    if (candidate.type == CT_NONE) return state.pass(seat);
    return state.playCards(seat, state.moveToMask(seat, candidate.pairs, candidate.pairCount));
}

void chooseMoveMonteCarlo(AIGameState state, MoveOutputs& out, int32_t budget, bool known) {
    out.setPass();
    // The early returns below leave this type in place, so a state without a turn or without cards
    // is reported differently from a chosen pass.
    out.type = CT_ERROR;
    if (!isPlayingStatus(state.status)) return;
    const int seat = state.currentSeat();
    if (!state.hands[seat]) return;
    CandidateList candidates;
    generateCandidates(state, candidates);
    const int n = static_cast<int>(candidates.size());
    if (n == 0) return;
    // With a single option there is nothing to compare, so it is returned without playing a game.
    if (n == 1) {
        out.setRecord(candidates[0]);
        return;
    }
    // The budget is shared evenly: 1000 over 12 candidates gives 83 games each. The minimum of
    // three can exceed it, since a budget of 20 gives 1, raised to 3, and so 36 games. A negative
    // budget counts as 0.
    int gamesPerCandidate = (budget > 0 ? budget : 0) / n;
    if (gamesPerCandidate < 3) gamesPerCandidate = 3;

    // The start value lies below any possible win count, so the first candidate becomes the best
    // even when it wins nothing.
    int best = -10000, ties = 0, bestIndex = 0;
    for (int i = 0; i < n; ++i) {
        int wins = 0;
        for (int g = 0; g < gamesPerCandidate && !aiSearchStopped(); ++g) {
            AIGameState game = state;
            // The hidden hands are dealt anew for each game, before the candidate is played. The
            // bottom is left out, so only the two other hands exchange cards.
            if (!known) redistributeHiddenCards(game, seat, false);
            playCandidate(game, seat, candidates[i]);
            bool sideWon = false;
            playOutWithEngine(game, seat, &sideWon);
            if (sideWon) ++wins;
        }
        if (wins > best) {
            best = wins;
            bestIndex = i;
            ties = 1;
        } else if (wins == best) {
            ++ties;
        }
    }
    // Wins of 5, 7 and 7 leave ties at 2, and the rule engine then decides from the original
    // state. It is not told which candidates tied, so its choice need not be one of them.
    if (ties >= 2) {
        chooseMoveWithEngine(state, out);
    } else {
        out.setRecord(candidates[bestIndex]);
    }
}
