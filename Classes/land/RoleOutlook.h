// Outlook of a role: in control (0x80), near control (0x40) or open (0).
//
// The duel table's nine groups are summed into totals; the totals and the
// role's bombs give a three-byte verdict whose middle byte the lead choice
// dispatches on (bytes 0 and 2 are variants some routines prefer). A
// correction then opens the outlook again when too many low singles would be
// left under an opponent's last card.
#pragma once

#include "RoleContext.h"
#include "RuleEngineState.h"

namespace gameai {

// Sums the table, computes the verdict and applies the role's correction.
void roleOutlookStep(RuleEngineState& e, const RoleContext& role);
// The verdict alone for totals (exchanges, top plays, low marks) and bombs.
void outlookVerdict(uint8_t exchanges, uint8_t topPlays, uint8_t lowMarks, int bombs, uint8_t outlook[3]);
// Writes the totals (bytes 0..2) of a duel table from its nine groups.
void sumDuelTable(uint8_t* table);

}  // namespace gameai
