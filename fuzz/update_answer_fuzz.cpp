// links: update
// The logon server's update answer: reply chunks gathered from packet
// payloads (the input split into payloads by its own length bytes), the text
// of a single payload, then the gathered reply applied as the manifest.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "GameLog.h"
#include "Updater.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setGameLogPath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Manifest manifest;
    applyManifest(textOf(data, size), manifest);

    FuzzInput input(data, size);
    std::string reply;
    while (!input.empty()) {
        const std::string payload = input.take(input.u16() % 2048);
        appendReplyChunk(payload.data(), static_cast<uint16_t>(payload.size()), reply);
        payloadText(payload.data(), static_cast<uint16_t>(payload.size()));
    }
    applyManifest(reply, manifest);
    return 0;
}
