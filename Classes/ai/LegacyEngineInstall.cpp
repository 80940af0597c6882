// The second rule-engine instance as the bridge's engine (see LegacyEngineInstall.h).
#include "LegacyEngineInstall.h"

#include "LegacyEngine.h"

const LegacyRuleEngine& secondRevisionRuleEngine() {
    static const LegacyRuleEngine table = {&gameai::createAIObjectLegacy, &gameai::chooseOutCardsLegacy};
    return table;
}

void installSecondRevisionRuleEngine() { installLegacyRuleEngine(&secondRevisionRuleEngine()); }
