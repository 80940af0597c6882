// Installs the rule engine's second instance behind the bridge's seam.
//
// The bridge reaches the engine through two function pointers so it can be
// tested with a scripted engine; the program itself installs the real second
// instance once, before the search AI's worker thread starts, since the worker
// reads the seam without a lock.
#pragma once

#include "EngineBridge.h"

// The table of the second instance's creation and play choice.
const LegacyRuleEngine& secondRevisionRuleEngine();

// Installs that table for the bridge (the same table again on a repeated call).
void installSecondRevisionRuleEngine();
