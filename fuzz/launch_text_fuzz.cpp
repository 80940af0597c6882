// links: app
// The launch text as the command line brings it: the "-startup=" argument
// (GBK) turned into the scripts' UTF-8 text, with and without a posted
// module switch, then applied to the launch record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "GameLog.h"
#include "LaunchText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setGameLogPath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = textOf(data, size);
    const std::vector<std::string> arguments{"veldragame", "-startup=" + text};
    findStartupText(arguments);
    const std::string utf8 = buildStartupParams(arguments, "", "plazaui");
    buildStartupParams(arguments, "landlord", "plazaui");
    LaunchParams params;
    applyLaunchText(utf8, params);
    applyLaunchText(text, params);
    launchTextAsksHeadless(utf8);
    if (!(launchTextUpdateTimeLimit(utf8) > 0)) std::abort();
    insertLaunchMember(text, "landlord");
    return 0;
}
