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
    return b[0] != 0 && b[1] == b[0] && b[2] == b[0] && b[3] != b[0];
}

bool landlordFallback(RuleEngineState& e) { return landlordShouldBomb(e) || landlordBombDecision(e); }
bool afterFarmerFallback(RuleEngineState& e) { return afterFarmerShouldBomb(e) || afterFarmerBombNow(e); }
bool beforeFarmerFallback(RuleEngineState& e) { return beforeFarmerShouldBomb(e) || beforeFarmerBombDecision(e); }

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
    if (!pickThirdKicker(*c.plan, &e.playBuffer[1], *c.topSingle, false)) {
        clearPlayBuffer(e);
        r.fallback(e);
        return;
    }
    const AIObject& ai = e.ai();
    if (r.role == kLandlord) {
        if (tripleSingleAbove(e, kBeforeFarmer, e.playBuffer[0]) || tripleSingleAbove(e, kAfterFarmer, e.playBuffer[0])) {
            bombOverAnswer(e, r.bombDecision);
            return;
        }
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

bool pickThirdKicker(const HandRecord& r, uint8_t* window, uint8_t stop, bool anyTriple) {
    const uint8_t k0 = window[0], k1 = window[1];
    auto differs = [&](uint8_t v) { return v != 0 && v != k0 && v != k1; };
    auto take = [&](uint8_t v) {
        window[2] = v;
        return true;
    };
    for (int i = 1; i <= r.singleCount(); ++i) {
        const uint8_t s = r.at(hr::kSingles, i);
        if (stop && s >= stop) break;
        if (differs(s)) return take(s);
    }
    for (int i = 1; i <= r.pairCount(); ++i) {
        const uint8_t p = r.at(hr::kPairs, i);
        if (stop && p >= stop) break;
        if (p != 0 && p != k0) return take(p);
    }
    for (int k = 1; k <= r.straightCount() && k <= hr::kStraightCapacity; ++k) {
        if (r.straightLength(k) < 6) continue;
        const uint8_t top = r.straightTop(k);
        const uint8_t bottom = static_cast<uint8_t>(top - r.straightLength(k) + 1);
        if (differs(bottom)) return take(bottom);
        if (differs(top)) return take(top);
    }
    for (int i = 1; i <= 2 && i <= r.tripleCount(); ++i) {
        const uint8_t t = r.at(hr::kTriples, i);
        if (anyTriple && i == 1 && t) return take(t);
        if (differs(t)) return take(t);
    }
    if (r.count(hr::kTripleLine2)) {
        const uint8_t top = r.first(hr::kTripleLine2);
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
        const uint8_t bottom = static_cast<uint8_t>(top - line.second + 1);
        if (bottom != 0 && bottom != k0) return take(bottom);
        for (int v = bottom + 1; v <= top; ++v)
            if (differs(static_cast<uint8_t>(v))) return take(static_cast<uint8_t>(v));
    }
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
