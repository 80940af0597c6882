// links: netshared app
// The client socket's receive path on raw bytes from the server: head
// checks (version, sizes), deciphering with its check byte, keep-alive
// answers and dispatch, through a real loopback connection.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "GameLog.h"
#include "PacketHarness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setGameLogPath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PacketHarness harness;
    const std::string wire = textOf(data, size);
    harness.run([&](uint32_t) { return wire; });
    return 0;
}
