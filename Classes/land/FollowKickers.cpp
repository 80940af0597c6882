// Follow routines against a triple with a single kicker, and the third-kicker
// picker they share with the lead routines' kicker steps (see FollowRoutines.h).
#include "FollowRoutines.h"

#include "BeatPickers.h"
#include "BombDecisions.h"
#include "FollowBombDecisions.h"
#include "FollowSupport.h"

#include <cstring>
#include <initializer_list>

namespace gameai {

namespace {

// The decision that may replace an answer with a bomb; the answer stands when
// no bomb was written.
bool bombOverAnswer(RuleEngineState& e, bool (*decision)(RuleEngineState&)) {
    // The decision works directly in the play buffer and may change it even when it returns false,
    // so the finished answer is copied and put back.
    uint8_t saved[kPlayBufferSize];
    std::memcpy(saved, e.playBuffer, sizeof saved);
    if (decision(e)) return true;
    std::memcpy(e.playBuffer, saved, sizeof saved);
    return false;
}

// A role with exactly 4 cards whose plan is one triple above `triple` and one single.
bool tripleSingleAbove(RuleEngineState& e, int role, uint8_t triple) {
    const HandRecord& p = planOf(e, role);
    return roleCardCount(e.ai(), role) == 4 && p.tripleCount() == 1 && p.singleCount() == 1 && p.pairCount() == 0 &&
           p.first(hr::kTriples) > triple;
}

bool wroteBareTriple(const RuleEngineState& e) {
    const uint8_t* b = e.playBuffer;
    // The fourth key tells a triple from a bomb: 7 7 7 0 counts, 7 7 7 7 does not, and neither
    // does an empty buffer. Callers use this to leave a bomb or a pass from the triple routine
    // untouched.
    return b[0] != 0 && b[1] == b[0] && b[2] == b[0] && b[3] != b[0];
}

bool landlordFallback(RuleEngineState& e) { return landlordShouldBomb(e) || landlordBombDecision(e); }
bool afterFarmerFallback(RuleEngineState& e) { return afterFarmerShouldBomb(e) || afterFarmerBombNow(e); }
bool beforeFarmerFallback(RuleEngineState& e) { return beforeFarmerShouldBomb(e) || beforeFarmerBombDecision(e); }

// What differs between the roles in the shared flow: fallback runs when no kicker can be found,
// bombDecision when an answer is ready but an opponent could go out over it.
struct TripleSingleRole {
    int role;
    void (*tripleFollow)(RuleEngineState&);
    bool (*fallback)(RuleEngineState&);
    bool (*bombDecision)(RuleEngineState&);
};

void followTripleSingle(RuleEngineState& e, const TripleSingleRole& r) {
    r.tripleFollow(e);
    if (!wroteBareTriple(e)) return;
    const RoleContext c = roleContext(e, r.role);
    e.playBuffer[3] = 0;
    // The window starts at the second card of the triple, so the picker sees the triple's rank
    // twice and writes the kicker to playBuffer[3]. The role's top single is the stop, which
    // spares its high cards while anything lower will do.
    if (!pickThirdKicker(*c.plan, &e.playBuffer[1], *c.topSingle, false)) {
        // The bare triple does not answer a triple with a kicker, so it must be gone before the
        // fallback; if that writes nothing either, the role passes.
        clearPlayBuffer(e);
        r.fallback(e);
        return;
    }
    const AIObject& ai = e.ai();
    if (r.role == kLandlord) {
        // A farmer holding 10 10 10 4 would go out over 9 9 9 with a kicker, so a bomb is
        // considered in place of the answer. If none is written, the triple with its kicker is
        // still played.
        if (tripleSingleAbove(e, kBeforeFarmer, e.playBuffer[0]) || tripleSingleAbove(e, kAfterFarmer, e.playBuffer[0])) {
            bombOverAnswer(e, r.bombDecision);
            return;
        }
        // A kicker of 15 or more is worth saving: unless the landlord's outlook entry is set, it
        // is swapped for one card of the first pair, provided the duel has pair exchanges to lose.
        if (e.playBuffer[3] < 15 || ai.landlordOutlook[1]) return;
        if (duelExchangesOf(ai.landlordDuelTable, kDuelPairs) && c.plan->pairCount())
            e.playBuffer[3] = c.plan->first(hr::kPairs);
        return;
    }
    if (hands(e, r.role) == 1 && !armed(*c.plan)) return;
    if (tripleSingleAbove(e, kLandlord, e.playBuffer[0])) bombOverAnswer(e, r.bombDecision);
}

void landlordTriple(RuleEngineState& e) { landlordFollowTriple(e); }

}  // namespace

// Sources are tried from the cheapest to the most harmful to the plan. The two keys already in the
// window are read but not changed, and on failure window[2] is left as the caller set it.
bool pickThirdKicker(const HandRecord& r, uint8_t* window, uint8_t stop, bool anyTriple) {
    const uint8_t k0 = window[0], k1 = window[1];
    auto differs = [&](uint8_t v) { return v != 0 && v != k0 && v != k1; };
    auto take = [&](uint8_t v) {
        window[2] = v;
        return true;
    };
    for (int i = 1; i <= r.singleCount(); ++i) {
        const uint8_t s = r.at(hr::kSingles, i);
        // Singles are stored in rising order, so the search can end at the first one that reaches
        // the stop. A stop of 0 switches the limit off.
        if (stop && s >= stop) break;
        if (differs(s)) return take(s);
    }
    for (int i = 1; i <= r.pairCount(); ++i) {
        const uint8_t p = r.at(hr::kPairs, i);
        if (stop && p >= stop) break;
        if (p != 0 && p != k0) return take(p);
    }
    for (int k = 1; k <= r.straightCount() && k <= hr::kStraightCapacity; ++k) {
        // A straight needs five cards, so only one of six or more can spare an end. With top 9 and
        // length 6 the bottom is 4; the top 9 is taken when 4 is already in the window.
        if (r.straightLength(k) < 6) continue;
        const uint8_t top = r.straightTop(k);
        const uint8_t bottom = static_cast<uint8_t>(top - r.straightLength(k) + 1);
        if (differs(bottom)) return take(bottom);
        if (differs(top)) return take(top);
    }
    for (int i = 1; i <= 2 && i <= r.tripleCount(); ++i) {
        const uint8_t t = r.at(hr::kTriples, i);
        // With anyTriple the first triple is accepted even when its rank is already in the window.
        if (anyTriple && i == 1 && t) return take(t);
        if (differs(t)) return take(t);
    }
    if (r.count(hr::kTripleLine2)) {
        const uint8_t top = r.first(hr::kTripleLine2);
        // The lower triple is broken first: a line with top 8 offers 7, then 8.
        for (uint8_t v : {static_cast<uint8_t>(top - 1), top})
            if (differs(v)) return take(v);
    }
    if (r.count(hr::kTripleLine3)) {
        const uint8_t top = r.first(hr::kTripleLine3);
        for (int d = 2; d >= 0; --d)
            if (differs(static_cast<uint8_t>(top - d))) return take(static_cast<uint8_t>(top - d));
    }
    const std::initializer_list<std::pair<HandGroup, int>> lines = {{hr::kPairLine3, 3}, {hr::kPairLine4, 4}, {hr::kPairLine5, 5}};
    for (const auto& line : lines) {
        if (!r.count(line.first)) continue;
        const uint8_t top = r.first(line.first);
        // A line of 4 pairs with top 9 has its bottom at 6. The end is tried first because
        // breaking the middle would cost more of the line.
        const uint8_t bottom = static_cast<uint8_t>(top - line.second + 1);
        if (bottom != 0 && bottom != k0) return take(bottom);
        for (int v = bottom + 1; v <= top; ++v)
            if (differs(static_cast<uint8_t>(v))) return take(static_cast<uint8_t>(v));
    }
    // Last resort without the stop: with a stop of 14 and a lone single 14, the first loop refuses
    // it and this one gives it up.
    for (int i = 1; i <= r.singleCount(); ++i)
        if (differs(r.at(hr::kSingles, i))) return take(r.at(hr::kSingles, i));
    return false;
}

void landlordFollowTripleSingle(RuleEngineState& e) {
    followTripleSingle(e, {kLandlord, landlordTriple, landlordFallback, landlordBombDecision});
}
void afterFarmerFollowTripleSingle(RuleEngineState& e) {
    followTripleSingle(e, {kAfterFarmer, afterFarmerFollowTriple, afterFarmerFallback, afterFarmerBombNow});
}
void beforeFarmerFollowTripleSingle(RuleEngineState& e) {
    followTripleSingle(e, {kBeforeFarmer, beforeFarmerFollowTriple, beforeFarmerFallback, beforeFarmerBombDecision});
}

}  // namespace gameai

namespace gameai {

namespace {

// A pair kicker for the triple t already in the buffer, written at keys 4-5.
bool addPairKicker(RuleEngineState& e, uint8_t pair) {
    // A pair of 0 stands for none found, so the finders below can be passed in directly; the
    // buffer is then unchanged and the caller tries its next source.
    if (pair == 0) return false;
    e.playBuffer[3] = e.playBuffer[4] = pair;
    e.playBuffer[5] = 0;
    return true;
}

// pairs[1], or pairs[2] when pairs[1] is the triple's own rank.
uint8_t lowestOtherPair(const HandRecord& p, uint8_t t) {
    const uint8_t first = p.first(hr::kPairs);
    if (first != t) return first;
    return p.pairCount() >= 2 ? p.at(hr::kPairs, 2) : 0;
}

// The lowest pair of the first 4-, 5- or 6-pair line, one higher when that is t.
uint8_t pairFromLongLines(const HandRecord& p, uint8_t t) {
    // The second number is the distance from the top to the lowest pair, one less than the length:
    // a 4-pair line with top 10 gives 7, or 8 when the triple is 7. Lines of 3 are left out
    // because losing a pair leaves them too short.
    const std::pair<HandGroup, int> lines[] = {{hr::kPairLine4, 3}, {hr::kPairLine5, 4}, {hr::kPairLine6, 5}};
    for (const auto& line : lines) {
        if (!p.count(line.first)) continue;
        const uint8_t low = static_cast<uint8_t>(p.first(line.first) - line.second);
        return low == t ? static_cast<uint8_t>(low + 1) : low;
    }
    return 0;
}

// Two cards of the plan's first other triple c as the kicker; when c is the
// higher, c becomes the triple and t the pair.
bool pairFromOtherTriple(RuleEngineState& e, const HandRecord& p, uint8_t t) {
    for (int i = 1; i <= p.tripleCount(); ++i) {
        const uint8_t c = p.at(hr::kTriples, i);
        if (c == t || c == 0) continue;
        // With t 5 and c 9 the buffer becomes 9 9 9 5 5, which still beats the play since the
        // triple only rose. The first other triple decides; later ones are not looked at.
        if (c > t) {
            clearPlayBuffer(e);
            appendKeys(e, c, 3);
            appendKeys(e, t, 2);
            return true;
        }
        return addPairKicker(e, c);
    }
    return false;
}

}  // namespace

void landlordFollowTriplePair(RuleEngineState& e) {
    landlordFollowTriple(e);
    if (!wroteBareTriple(e)) return;
    const AIObject& ai = e.ai();
    const HandRecord& l = planOf(e, kLandlord);
    const uint8_t t = e.playBuffer[0];
    if (l.pairCount()) {
        // This postpones the pairs rather than ruling them out: if no long line supplies a kicker,
        // the second pair test below may still spend them.
        const bool keepPairs = ai.landlordPairKickers == 0 && l.first(hr::kPairs) >= 15 && ai.landlordSingleKickers &&
                               !armed(l);
        if (!keepPairs && addPairKicker(e, lowestOtherPair(l, t))) return;
    }
    if (addPairKicker(e, pairFromLongLines(l, t))) return;
    if (l.pairCount()) {
        const bool farmerTopTriple = ai.afterLandlordTopTriple > t || ai.beforeLandlordTopTriple > t;
        const bool singlesContested = ai.landlordHoldsTopSingle == 15 || ai.afterLandlordTopSingle || ai.beforeLandlordTopSingle;
        // Gives up rather than break a high pair when an unarmed landlord with more than one play
        // left could lose the triple to a farmer's higher one and the top singles are disputed as
        // well.
        if (!armed(l) && farmerTopTriple && hands(e, kLandlord) > 1 && singlesContested) return;  // a bare triple: a pass
        if (addPairKicker(e, lowestOtherPair(l, t))) return;
    }
    if (pairFromOtherTriple(e, l, t)) return;
    clearPlayBuffer(e);
    landlordFallback(e);
}

namespace {

void pass(RuleEngineState& e) { clearPlayBuffer(e); }

struct TriplePairFarmer {
    int role;
    uint8_t partnerSeat;
    void (*tripleFollow)(RuleEngineState&);
};

void farmerFollowTriplePair(RuleEngineState& e, const TriplePairFarmer& f) {
    f.tripleFollow(e);
    if (!wroteBareTriple(e)) return;
    const AIObject& ai = e.ai();
    const bool after = f.role == kAfterFarmer;
    const RoleContext c = roleContext(e, f.role);
    const HandRecord& p = *c.plan;
    const uint8_t t = e.playBuffer[0];
    const bool partners = ai.lastMoverSeat == f.partnerSeat;
    auto fallback = [&] {
        clearPlayBuffer(e);
        if (after) afterFarmerBombNow(e);
        else beforeFarmerFallback(e);
    };
    if (p.pairCount()) {
        // The plan's pairs are held back in one case: the play is the partner's, the farmer has
        // single kickers but no pair kickers, and it needs more or fewer than one play.
        const bool usePairs = *c.pairKickers || *c.singleKickers == 0 || !partners || hands(e, f.role) == 1;
        if (usePairs && addPairKicker(e, lowestOtherPair(p, t))) return;
    }
    if (*c.singleKickers && partners) return pass(e);
    if (c.outlook[1]) {
        // The bomb tests may overwrite the bare triple, which the kicker steps after them still
        // need at the front of the buffer.
        uint8_t saved[kPlayBufferSize];
        std::memcpy(saved, e.playBuffer, sizeof saved);
        if (after ? (afterFarmerShouldBomb(e) || afterFarmerBombNow(e))
                  : (beforeFarmerShouldBomb(e) || beforeFarmerBombDecision(e)))
            return;
        // A should-bomb test that cleared the buffer leaves a pass.
        if (e.playBuffer[0] == 0) return;
        std::memcpy(e.playBuffer, saved, sizeof saved);
    }
    if (addPairKicker(e, pairFromLongLines(p, t))) return;
    // The remaining sources break up triples and short lines, a price not paid to beat the
    // partner.
    if (partners) return pass(e);
    if (pairFromOtherTriple(e, p, t)) return;
    if (!after && c.outlook[1] && ai.landlordOutlook[1] == 0) return pass(e);
    if (p.count(hr::kPairLine3)) {
        // The lowest pair of a 3-pair line with top 8 is 6, or 7 when the triple is 6. The other
        // record's pairs are searched just when the plan has no such line.
        const uint8_t low = static_cast<uint8_t>(p.first(hr::kPairLine3) - 2);
        if (addPairKicker(e, low == t ? static_cast<uint8_t>(low + 1) : low)) return;
    } else {
        const HandRecord& r2 = *c.multi;
        for (int i = 1; i <= r2.pairCount(); ++i) {
            const uint8_t q = r2.at(hr::kPairs, i);
            if (q != 0 && q != t) {
                addPairKicker(e, q);
                return;
            }
        }
    }
    fallback();
}

}  // namespace

void afterFarmerFollowTriplePair(RuleEngineState& e) {
    farmerFollowTriplePair(e, {kAfterFarmer, 1, afterFarmerFollowTriple});
}
void beforeFarmerFollowTriplePair(RuleEngineState& e) {
    farmerFollowTriplePair(e, {kBeforeFarmer, 2, beforeFarmerFollowTriple});
}

}  // namespace gameai
