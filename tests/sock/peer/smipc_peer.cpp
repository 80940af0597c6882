// The listening side of the shared-memory transport, for the tests, written
// from the protocol description on raw channels (not with SMIPCPeer), so the
// client is checked against an independent reading of the frames.
//
//   smipc_peer <mapping size> [trace]
//
// Prints "CONNECT <connection string>", then serves one client: answers its
// hello with the link state "connected", echoes every data message, and
// obeys the control messages (main command 9) below. With "trace" it prints
// "FRAME <type> <size>" for every frame it reads. It prints "MIDWAY" once it has stalled in the
// middle of a message, waiting to be killed. Ends when the client closes,
// goes silent for 60 s, or after a broken frame it was asked to write.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "SharedMemoryChannel.h"

namespace {

enum Control : uint16_t {
    kSendLinkClosed = 1,
    kSendBurst = 2,
    kSendBig = 3,
    kWriteBrokenFrame = 4,
    kStallMidMessage = 5,
    kSendMalformed = 6,
    kSendOddLinkState = 7,
};

constexpr uint16_t kControlMain = 9;
constexpr int kBurstCount = 10;
constexpr int kStepMs = 200;
constexpr int kSilenceLimitMs = 60000;

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

uint32_t get32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

std::vector<uint8_t> message(uint16_t mainCmd, uint16_t subCmd, const std::vector<uint8_t>& data,
                             uint32_t announced) {
    std::vector<uint8_t> out;
    put16(out, mainCmd);
    put16(out, subCmd);
    put32(out, announced);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> linkState(uint16_t state) {
    std::vector<uint8_t> out;
    put16(out, state);
    return out;
}

class Peer {
public:
    Peer(SharedMemoryChannel& up, SharedMemoryChannel& down, bool trace) : m_up(up), m_down(down), m_trace(trace) {}

    bool writeFrame(uint32_t type, uint32_t sizeField, const uint8_t* payload, size_t count) {
        uint8_t* map = m_down.map();
        for (int i = 0; i < 4; ++i) {
            map[i] = static_cast<uint8_t>(type >> (8 * i));
            map[4 + i] = static_cast<uint8_t>(sizeField >> (8 * i));
        }
        if (count > 0) {
            std::memcpy(map + 8, payload, count);
        }
        m_down.setReady();
        for (int waited = 0; waited < kSilenceLimitMs; waited += kStepMs) {
            if (m_down.waitHandled(kStepMs)) {
                return true;
            }
        }
        return false;
    }

    // Sends one message, cut into fragments when it does not fit; with
    // stopAfterFirst only its first fragment.
    bool send(const std::vector<uint8_t>& bytes, bool stopAfterFirst = false) {
        const size_t payloadMax = m_down.size() - 8;
        if (bytes.size() <= payloadMax) {
            return writeFrame(0, static_cast<uint32_t>(bytes.size()), bytes.data(), bytes.size());
        }
        size_t sent = 0;
        while (sent < bytes.size()) {
            const size_t remaining = bytes.size() - sent;
            const size_t carried = std::min(remaining, payloadMax);
            const uint32_t type = sent == 0 ? 1 : (remaining > payloadMax ? 2 : 3);
            if (!writeFrame(type, type == 1 ? static_cast<uint32_t>(bytes.size()) : static_cast<uint32_t>(carried),
                            bytes.data() + sent, carried)) {
                return false;
            }
            sent += carried;
            if (stopAfterFirst) {
                return true;
            }
        }
        return true;
    }

    // Serves until the client closes or is silent too long.
    int run() {
        std::vector<uint8_t> pending;
        size_t total = 0;
        int silentMs = 0;
        while (silentMs < kSilenceLimitMs) {
            if (!m_up.waitReady(kStepMs)) {
                silentMs += kStepMs;
                continue;
            }
            silentMs = 0;
            const uint8_t* map = m_up.map();
            const uint32_t type = get32(map);
            const uint32_t size = get32(map + 4);
            if (m_trace) {
                std::printf("FRAME %u %u\n", type, size);
                std::fflush(stdout);
            }
            const size_t payloadMax = m_up.size() - 8;
            const size_t carried = std::min<size_t>(size, payloadMax);
            std::vector<uint8_t> whole;
            bool complete = false;
            if (type == 0) {
                whole.assign(map + 8, map + 8 + carried);
                complete = size > 0;
            } else if (type == 1) {
                total = size;
                pending.assign(map + 8, map + 8 + carried);
            } else if (type == 2 || type == 3) {
                pending.insert(pending.end(), map + 8, map + 8 + carried);
                if (type == 3) {
                    complete = pending.size() == total;
                    whole.swap(pending);
                    pending.clear();
                }
            }
            m_up.setHandled();
            if (type == 4) {
                return 0;
            }
            if (type == 5 && !send(linkState(1))) {
                return 1;
            }
            if (complete && !answer(whole)) {
                return 0;
            }
        }
        return 1;
    }

private:
    // False when the peer is to end (after a broken frame).
    bool answer(const std::vector<uint8_t>& received) {
        if (received.size() < 8) {
            return true;
        }
        const uint16_t mainCmd = received[0] | (received[1] << 8);
        const uint16_t subCmd = received[2] | (received[3] << 8);
        if (mainCmd != kControlMain) {
            send(received);
            return true;
        }
        switch (subCmd) {
            case kSendLinkClosed:
                send(linkState(0));
                return true;
            case kSendBurst:
                for (int i = 1; i <= kBurstCount; ++i) {
                    send(message(5, static_cast<uint16_t>(i), {static_cast<uint8_t>(i)}, 1));
                }
                return true;
            case kSendBig:
                send(message(6, 1, pattern(received.size() >= 12 ? get32(received.data() + 8) : 0),
                             received.size() >= 12 ? get32(received.data() + 8) : 0));
                return true;
            case kWriteBrokenFrame: {
                // A whole-message frame announcing more than the mapping holds.
                const uint8_t none = 0;
                writeFrame(0, static_cast<uint32_t>(m_down.size()), &none, 0);
                return false;
            }
            case kStallMidMessage:
                send(message(6, 2, pattern(static_cast<uint32_t>(m_down.size() * 3)),
                             static_cast<uint32_t>(m_down.size() * 3)),
                     true);
                std::printf("MIDWAY\n");
                std::fflush(stdout);
                std::this_thread::sleep_for(std::chrono::seconds(60));
                return false;
            case kSendMalformed:
                send({1, 2, 3, 4, 5});                         // neither a link state nor a message
                send(message(7, 1, {'a', 'b', 'c'}, 100));     // claims more data than follows
                send(message(7, 2, {}, 0));                    // a message without data
                return true;
            case kSendOddLinkState:
                send(linkState(7));
                return true;
            default:
                return true;
        }
    }

    static std::vector<uint8_t> pattern(uint32_t size) {
        std::vector<uint8_t> data(std::min<uint32_t>(size, 64u << 20));
        for (size_t i = 0; i < data.size(); ++i) {
            data[i] = static_cast<uint8_t>(i * 7 + 3);
        }
        return data;
    }

    SharedMemoryChannel& m_up;
    SharedMemoryChannel& m_down;
    bool m_trace;
};

}  // namespace

int main(int argc, char** argv) {
    const size_t mappingSize = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 4194304;
    const std::string pid = std::to_string(getpid());
    const std::string cid = pid + "_1";
    const std::string sid = pid + "_2";
    SharedMemoryChannel up;
    SharedMemoryChannel down;
    if (mappingSize < 16 || !up.create("/QVSMCD" + cid, "/QVSMCDA" + cid, "/QVSMCDH" + cid, mappingSize) ||
        !down.create("/QVSMSD" + sid, "/QVSMSDA" + sid, "/QVSMSDH" + sid, mappingSize)) {
        std::printf("FAILED\n");
        return 2;
    }
    std::printf("CONNECT V1-%zu-%s-%s\n", mappingSize, cid.c_str(), sid.c_str());
    std::fflush(stdout);
    Peer peer(up, down, argc > 2 && std::string(argv[2]) == "trace");
    return peer.run();
}
