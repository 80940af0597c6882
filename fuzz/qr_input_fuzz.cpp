// links: scriptapi
// QR input as the scripts pass it: any text with any version, level, hint,
// case flag and margin, encoded as text, and the texture's module size
// worked out for any module size and margin (the texture itself needs a GL
// context, which a fuzz target does not have).
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "GameLog.h"
#include "ScriptQrCode.h"

namespace {

// Small numbers most of the time, now and then any 32-bit number.
int settingFrom(FuzzInput& input) {
    const uint8_t kind = input.byte();
    if (kind < 240) return static_cast<int>(kind % 48) - 4;
    return static_cast<int>(input.u16() | (static_cast<uint32_t>(input.u16()) << 16));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setGameLogPath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int version = settingFrom(input);
    const int level = settingFrom(input);
    const int hint = settingFrom(input);
    const int caseSensitive = settingFrom(input);
    const int margin = settingFrom(input);
    const int moduleSize = settingFrom(input);
    const int maxSide = settingFrom(input);
    const std::string text = input.rest();

    const QrModules modules = encodeQr(text.c_str(), version, level, hint, caseSensitive);
    if (modules.width > 0 && modules.dark.size() != static_cast<size_t>(modules.width) * modules.width) std::abort();
    const std::string picture = qrencodeToStringLua(text.c_str(), version, level, hint, caseSensitive, margin);
    if (!picture.empty()) {
        // Every line is two characters a module plus the line feed.
        const size_t side = static_cast<size_t>(modules.width) + 2 * static_cast<size_t>(margin);
        if (modules.width < 1 || picture.size() != side * (2 * side + 1)) std::abort();
    }
    const int pixels = qrModulePixels(moduleSize, modules.width > 0 ? modules.width : 21, margin, maxSide);
    if (pixels < 0) std::abort();
    if (pixels > 0) {
        const long long side = (static_cast<long long>(modules.width > 0 ? modules.width : 21) + 2LL * margin) * pixels;
        if (side > maxSide) std::abort();
    }
    return 0;
}
