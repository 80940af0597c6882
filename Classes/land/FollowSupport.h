// Small shared facts of the follow routines: hands and bombs of a role, the
// safe lists, the play's owner, and the partner-feeding test.
//
// The follow routines read the same few facts over and over, each named by
// role; these helpers keep the routines to their ordered lists of tries.
#pragma once

#include "LeadPickers.h"
#include "PlayBufferWriter.h"
#include "RoleContext.h"
#include "RuleEngineState.h"

namespace gameai {

inline int hands(RuleEngineState& e, int role) { return handsOfRole(e, role); }
inline int bombs(RuleEngineState& e, int role) { return bombsOf(planOf(e, role)); }
inline bool armed(const HandRecord& r) { return bombsOf(r) > 0; }
inline bool armedRole(RuleEngineState& e, int role) { return bombs(e, role) > 0; }
inline bool secondRevision(const RuleEngineState& e) { return e.revision == Revision::Second; }
// Records that the second revision's variant group decided this choice.
inline bool noteVariant(RuleEngineState& e, int group) {
    e.variantsTaken = static_cast<uint16_t>(e.variantsTaken | (1u << group));
    return true;
}

// Entry k (1-based) of a safe list; 0 outside the list.
inline uint8_t safeEntry(const uint8_t* list, int k) { return (k >= 1 && k <= list[0] && k <= 14) ? list[1 + k] : 0; }
inline uint8_t safeHighest(const uint8_t* list) { return safeEntry(list, list[0]); }
// The entry before the last; 0 for a list of one entry.
inline uint8_t safeSecondHighest(const uint8_t* list) { return safeEntry(list, list[0] - 1); }
// The first entry above the play to beat; 0 when none.
inline uint8_t safeAbove(const uint8_t* list, uint8_t key) {
    for (int k = 1; k <= list[0] && k <= 14; ++k)
        if (safeEntry(list, k) > key) return safeEntry(list, k);
    return 0;
}

// The partner-feeding lead as a test: whether it finds a play; its lead is
// cleared again.
inline bool feedBeforeFarmerFinds(RuleEngineState& e) {
    const bool found = feedBeforeFarmer(e);
    clearPlayBuffer(e);
    return found;
}

// The role's bomb when the buffer is to be replaced by it.
inline bool bombWithPlan(RuleEngineState& e, int role) {
    clearPlayBuffer(e);
    return role == kLandlord ? landlordLeadBomb(e) : leadBombOf(e, planOf(e, role));
}

// Writes `width` copies of key when it beats the play to beat.
inline bool playKeyAbove(RuleEngineState& e, uint8_t key, int width) {
    return key != 0 && key > e.ai().lastPlayKey && leadKeys(e, key, width);
}

// The lowest entry of a group, 0 when the group is empty.
inline uint8_t lowest(const HandRecord& r, HandGroup g) { return r.first(g); }

}  // namespace gameai
