// links: netscript app
// Frames from another process over shared memory, as the connecting side
// reads them: the input chooses the mapping size, then gives frames (type,
// size field, payload) that are written one by one into the channel the
// program reads, each announced with "data ready". Whole, fragmented and
// broken messages all reach the reader as another process could send them.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzInput.h"
#include "SMIPCPeer.h"
#include "SharedMemoryChannel.h"

namespace {

class ReadingPeer : public SMIPCPeer {
public:
    explicit ReadingPeer(int mappingSize) : SMIPCPeer(mappingSize) {}
    ~ReadingPeer() override { shutDown(); }

protected:
    void onData(void* data, int length) override {
        // Touch every byte, so a message shorter than announced shows.
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (int i = 0; i < length; ++i) checksum += bytes[i];
        std::free(data);
    }

private:
    unsigned checksum = 0;
};

unsigned g_connection = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int mappingSize = 16 + input.byte() * 4;
    // The listening side's objects, named as a listener names them.
    const std::string base = "fz" + std::to_string(getpid()) + "_" + std::to_string(++g_connection);
    const std::string cid = base + "1";
    const std::string sid = base + "2";
    SharedMemoryChannel upstream;
    SharedMemoryChannel downstream;
    const size_t bytes = static_cast<size_t>(mappingSize);
    if (!upstream.create("/QVSMCD" + cid, "/QVSMCDA" + cid, "/QVSMCDH" + cid, bytes) ||
        !downstream.create("/QVSMSD" + sid, "/QVSMSDA" + sid, "/QVSMSDH" + sid, bytes))
        return 0;

    ReadingPeer peer(mappingSize);
    peer.connect("V1-" + std::to_string(mappingSize) + "-" + cid + "-" + sid);
    while (!input.empty()) {
        uint8_t* map = downstream.map();
        const uint8_t type = input.byte() % 7;
        const uint32_t sizeField = input.byte() | (input.byte() << 8) | (input.byte() << 16) | (input.byte() << 24);
        const std::string payload = input.take(input.byte());
        std::memset(map, 0, bytes);
        map[0] = type;
        for (int i = 0; i < 4; ++i) map[4 + i] = static_cast<uint8_t>(sizeField >> (8 * i));
        std::memcpy(map + 8, payload.data(), std::min(payload.size(), bytes - 8));
        downstream.setReady();
        // A reader that stopped at a broken frame never answers.
        if (!downstream.waitHandled(300)) break;
    }
    return 0;
}
