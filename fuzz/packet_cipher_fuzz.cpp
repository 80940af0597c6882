// links: netshared app
// The client socket's receive path on packets enciphered for the
// connection, so they pass the check byte and reach dispatch: the input is a
// series of {main command, sub command, payload length} heads with their
// payloads, each enciphered as the server would. Keep-alive packets (main
// command 0) are answered by the socket itself.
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
    harness.run([&](uint32_t key) {
        FuzzInput input(data, size);
        ServerCipher cipher(key);
        std::string wire;
        while (!input.empty()) {
            const uint16_t mainCmd = input.byte() % 4;  // 0 is the keep-alive command
            const uint16_t subCmd = input.byte();
            // Up to a little beyond the largest payload, so the size checks are reached.
            const std::string payload = input.take(input.u16() % (SOCKET_PACKAGE + 64));
            cipher.append(mainCmd, subCmd, payload, wire);
        }
        return wire;
    });
    return 0;
}
