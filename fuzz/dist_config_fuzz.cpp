// links: app
// "dist.config" as the module switch and the update scene apply it to the
// launch record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "GameLog.h"
#include "ModuleConfig.h"
#include "UpdaterScene.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setGameLogPath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LaunchParams params;
    const std::string text = textOf(data, size);
    applyDistConfig(text, params);
    applyUpdateDistConfig(text, params);
    return 0;
}
