// Network core benchmark (not a test; prints its figures).
//
// 1. Throughput: a loopback sender plays the server. It reads the client's
//    first packet, recovers the time seed of the initial key, and enciphers
//    its packets with a cipher state that mirrors the client's, so the client
//    socket receives, deciphers, queues and dispatches real protocol traffic.
//    The same bytes then go over a plain loopback TCP connection into a
//    plain receive loop; the ratio of the two is the figure to watch
//    (goal: at least 0.5 for 2046-byte packets). Both runs send a buffer
//    the kernel has read before and both are the best of three (see
//    warmForSending and throughput). Beside the wall-clock
//    ratio it prints the client side's CPU time per byte against the plain
//    receive loop's: on a machine whose cores are shared with other work,
//    wall time mostly measures how long the threads wait for a core, while
//    CPU time per byte measures the receive path itself.
// 2. Burst: 1,000 queued packet events dispatched against the 16 ms frame
//    budget (goal: the whole burst within one frame).
// 3. Time limits, as a loaded machine keeps them: a connect that gets no
//    answer with its limit set to 1 s (goal: ended after 0.9 s at the
//    earliest and within 4.5 s, below the 5 s default) and a server that
//    accepts and stays silent, closed by the idle watch at its 30 counted
//    seconds (goal: between 27.5 s and 39 s after connecting).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "SocketEventDispatcher.h"
#include "ClientCrypt.h"
#include "ClientSocket.h"
#include "PacketHead.h"
#include "SocketHandler.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double cpuSeconds(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

int listenOnLoopback(unsigned short& port) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(listener, 1);
    socklen_t length = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return listener;
}

bool readExact(int fd, uint8_t* out, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = recv(fd, out + got, size - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

int connectToLoopback(unsigned short port) {
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    return client;
}

// A thread that accepts one connection, sends the bytes and closes it.
std::thread sendOnceWhenAccepted(int listener, const std::vector<uint8_t>& bytes) {
    return std::thread([listener, &bytes] {
        const int peer = accept(listener, nullptr, nullptr);
        writeAll(peer, bytes.data(), bytes.size());
        close(peer);
    });
}

// Sends the bytes once through a throwaway loopback connection. On a
// virtual machine the kernel's first read of freshly written user memory can
// cost several times the copy itself, and the plain-TCP anchor sends a
// buffer the kernel has read before: the server's stream for the client
// socket is warmed the same way, so both runs pay the same sending cost and
// the ratio measures the receiving side.
void warmForSending(const std::vector<uint8_t>& bytes) {
    unsigned short port = 0;
    const int listener = listenOnLoopback(port);
    std::thread sender = sendOnceWhenAccepted(listener, bytes);
    const int sink = connectToLoopback(port);
    std::vector<uint8_t> drain(1 << 16);
    while (recv(sink, drain.data(), drain.size(), 0) > 0) {
    }
    close(sink);
    sender.join();
    close(listener);
}

uint32_t g_mirrorSeed = 0;
uint32_t mirrorClock() {
    return g_mirrorSeed;
}

// Enciphers `count` packets the way the server would answer this connection.
std::vector<uint8_t> serverStream(uint32_t initialKey, int count, uint16_t payloadSize) {
    for (uint32_t t = 0; t <= 0xFFFF; ++t) {
        if (ClientCrypt::NextKey(t) == initialKey) {
            g_mirrorSeed = t;
            break;
        }
    }
    ClientCrypt mirror(&mirrorClock);
    std::vector<uint8_t> stream;
    stream.reserve(static_cast<size_t>(count) * (kPacketHeadSize + payloadSize));
    uint8_t buffer[kPacketBuildBufferSize];
    for (int i = 0; i < count; ++i) {
        std::memset(buffer, 0, sizeof(buffer));
        writeLe16(buffer + kHeadMainCmdOffset, 1);
        writeLe16(buffer + kHeadSubCmdOffset, 200);
        for (uint16_t b = 0; b < payloadSize; ++b) {
            buffer[kPacketHeadSize + b] = static_cast<uint8_t>(b * 7 + i);
        }
        const uint16_t size = static_cast<uint16_t>(kPacketHeadSize + payloadSize);
        const uint16_t wire = mirror.EncryptBuffer(buffer, size, sizeof(buffer), i == 0);
        if (i == 0) {
            // The server's packets never carry the key.
            std::memmove(buffer + 8, buffer + 12, wire - 12u);
            writeLe16(buffer, size);
        }
        stream.insert(stream.end(), buffer, buffer + size);
    }
    return stream;
}

class CountingHandler : public SocketHandler {
public:
    void OnConnect(bool connected) override { this->connected = connected; }
    void OnMessage(uint16_t, uint16_t, const void*, uint16_t size) override {
        ++packets;
        bytes += size;
    }
    void OnDisconnect() override { closed = true; }
    bool connected = false;
    bool closed = false;
    long packets = 0;
    long bytes = 0;
};

struct Figures {
    double seconds = 0;
    long packets = 0;
    double wireBytes = 0;
    double clientCpuSeconds = 0;  // the receiving side's threads
    double dispatchCpuSeconds = 0;  // of which the dispatching (main) thread
};

void printFigures(const char* label, const Figures& f) {
    std::printf("  %-36s %10.0f packets/s %9.1f MB/s  (%ld packets in %.3f s)\n", label, f.packets / f.seconds,
                f.wireBytes / f.seconds / 1e6, f.packets, f.seconds);
}

// The client socket receiving the server's stream; the main thread dispatches.
Figures throughClientSocket(int count, uint16_t payloadSize, std::vector<uint8_t>& streamOut) {
    unsigned short port = 0;
    const int listener = listenOnLoopback(port);
    std::atomic<bool> streamReady{false};
    std::atomic<bool> go{false};
    std::atomic<bool> streamSent{false};
    double serverCpuWhileSending = 0;
    std::thread server([&] {
        const int peer = accept(listener, nullptr, nullptr);
        uint8_t first[kMaxPacketSize + 4];
        readExact(peer, first, 4);
        const uint16_t size = readLe16(first);
        readExact(peer, first + 4, size - 4u);
        streamOut = serverStream(readLe32(first + 8), count, payloadSize);
        warmForSending(streamOut);
        streamReady = true;
        while (!go) {
            std::this_thread::yield();
        }
        const double cpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        writeAll(peer, streamOut.data(), streamOut.size());
        serverCpuWhileSending = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
        streamSent = true;
        uint8_t drain[256];
        while (recv(peer, drain, sizeof(drain), 0) > 0) {
        }
        close(peer);
    });

    CountingHandler handler;
    Figures figures;
    {
        CClientSocket socket;
        socket.setSocketHandler(&handler);
        socket.connect("127.0.0.1", port, false);
        while (!handler.connected && !handler.closed) {
            socket.fetchAllPackets();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        socket.sendData(1, 1, "bench", 5);
        while (!streamReady) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const auto start = Clock::now();
        const double processCpuStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double mainCpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        go = true;
        // The main thread's frames: dispatch within the budget, then, when
        // the queue ran dry, wait a little as a frame loop would.
        while (handler.packets < count && !handler.closed) {
            const long before = handler.packets;
            socket.msgHandler().dispatchFrame(1.0f / 60);
            if (handler.packets == before) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        figures.seconds = secondsSince(start);
        const double processCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuStart;
        while (!streamSent) {
            std::this_thread::yield();
        }
        figures.clientCpuSeconds = processCpu - serverCpuWhileSending;
        figures.dispatchCpuSeconds = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainCpuStart;
        figures.packets = handler.packets;
        figures.wireBytes = static_cast<double>(handler.packets) * (kPacketHeadSize + payloadSize);
        socket.close();
    }
    server.join();
    close(listener);
    return figures;
}

// The same bytes over plain loopback TCP into a plain receive loop.
Figures throughRawTcp(const std::vector<uint8_t>& stream, int count) {
    unsigned short port = 0;
    const int listener = listenOnLoopback(port);
    std::thread server = sendOnceWhenAccepted(listener, stream);
    const int client = connectToLoopback(port);
    std::vector<uint8_t> buffer(CClientSocket::kReceiveBufferSize);
    size_t total = 0;
    const auto start = Clock::now();
    const double cpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    while (total < stream.size()) {
        const ssize_t n = recv(client, buffer.data(), buffer.size(), 0);
        if (n <= 0) {
            break;
        }
        total += static_cast<size_t>(n);
    }
    Figures figures;
    figures.seconds = secondsSince(start);
    figures.clientCpuSeconds = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    figures.packets = count;
    figures.wireBytes = static_cast<double>(total);
    close(client);
    server.join();
    close(listener);
    return figures;
}

// Deciphering alone, on this thread, over the same stream: the ceiling of
// the receive path, whatever the socket and the queue add.
Figures decipherOnly(const std::vector<uint8_t>& stream, int count) {
    std::vector<uint8_t> copy(stream);
    // A receiver whose receive key is the initial key: one first packet
    // enciphered at the mirror's seed sets it.
    ClientCrypt receiver(&mirrorClock);
    uint8_t scratch[kPacketBuildBufferSize] = {};
    receiver.EncryptBuffer(scratch, kPacketHeadSize, sizeof(scratch), true);
    Figures figures;
    const auto start = Clock::now();
    size_t at = 0;
    try {
        while (at + kPacketHeadSize <= stream.size()) {
            const uint16_t size = readLe16(copy.data() + at);
            uint8_t packet[kMaxPacketSize + 4];
            std::memcpy(packet, copy.data() + at, size);
            receiver.DecryptBuffer(packet, size);
            at += size;
            ++figures.packets;
        }
    } catch (const CipherError&) {
        std::printf("  decipher failed at packet %ld\n", figures.packets);
    }
    figures.seconds = secondsSince(start);
    figures.wireBytes = static_cast<double>(at);
    if (figures.packets != count) {
        std::printf("  decipher saw %ld of %d packets\n", figures.packets, count);
    }
    return figures;
}

void throughput(int count, uint16_t payloadSize) {
    std::printf("%u-byte payloads, %d packets:\n", payloadSize, count);
    // Both sides best of 3: a run here lasts some tens of milliseconds, so
    // one descheduled thread can cost a single run half its speed.
    std::vector<uint8_t> stream;
    Figures socket = throughClientSocket(count, payloadSize, stream);
    for (int round = 0; round < 2; ++round) {
        const Figures again = throughClientSocket(count, payloadSize, stream);
        const double cpu = std::min(socket.clientCpuSeconds, again.clientCpuSeconds);
        const double dispatchCpu = std::min(socket.dispatchCpuSeconds, again.dispatchCpuSeconds);
        if (again.seconds < socket.seconds) {
            socket = again;
        }
        socket.clientCpuSeconds = cpu;
        socket.dispatchCpuSeconds = dispatchCpu;
    }
    Figures raw = throughRawTcp(stream, count);
    double rawCpu = raw.clientCpuSeconds;
    for (int round = 0; round < 2; ++round) {
        const Figures again = throughRawTcp(stream, count);
        if (again.seconds < raw.seconds) {
            raw = again;
        }
        rawCpu = std::min(rawCpu, again.clientCpuSeconds);
    }
    printFigures("client socket + dispatch (best of 3)", socket);
    printFigures("raw loopback TCP (best of 3)", raw);
    const Figures decipher = decipherOnly(stream, count);
    printFigures("decipher alone", decipher);
    const double rawRate = raw.wireBytes / raw.seconds;
    const double ratio = (socket.wireBytes / socket.seconds) / rawRate;
    std::printf("  ratio to raw loopback: %.2f (goal 0.5: %s; deciphering alone reaches %.2f)%s\n", ratio,
                ratio >= 0.5 ? "met" : "NOT met", (decipher.wireBytes / decipher.seconds) / rawRate,
                socket.packets == count ? "" : "  (INCOMPLETE)");
    // Bytes per CPU second of the receiving side: the socket's threads
    // (receive, decipher, queue) and the dispatching thread together,
    // against the plain receive loop's one thread (best of 3).
    const double cpuRatio = (socket.wireBytes / socket.clientCpuSeconds) / (raw.wireBytes / rawCpu);
    std::printf("  receiving side CPU: %.3f s (%.3f s of it dispatching) against %.3f s for the plain loop; "
                "bytes per CPU second ratio %.2f (goal 0.5): %s\n",
                socket.clientCpuSeconds, socket.dispatchCpuSeconds, rawCpu, cpuRatio, cpuRatio >= 0.5 ? "met" : "NOT met");
}

void burst() {
    constexpr int kBurst = 1000;
    CountingHandler handler;
    SocketEventDispatcher dispatcher;
    dispatcher.setSocketHandler(&handler);
    const std::string payload(64, 'p');
    double worstMs = 0;
    double totalMs = 0;
    constexpr int kRounds = 20;
    long deliveredInOneFrame = kBurst;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kBurst; ++i) {
            dispatcher.postPacket(1, 2, payload.data(), static_cast<uint16_t>(payload.size()));
        }
        const long before = handler.packets;
        const auto start = Clock::now();
        dispatcher.dispatchFrame(1.0f / 60);
        const double ms = secondsSince(start) * 1000;
        deliveredInOneFrame = std::min(deliveredInOneFrame, handler.packets - before);
        worstMs = std::max(worstMs, ms);
        totalMs += ms;
        dispatcher.dispatchAll();
    }
    std::printf("burst of %d queued 64-byte packets, one 60 fps frame (budget %d ms), %d rounds:\n", kBurst,
                SocketEventDispatcher::frameBudgetMilliseconds(1.0f / 60), kRounds);
    std::printf("  mean %.3f ms, worst %.3f ms, fewest delivered in the frame %ld of %d: %s\n", totalMs / kRounds,
                worstMs, deliveredInOneFrame, kBurst,
                deliveredInOneFrame == kBurst ? "whole burst within one frame" : "burst spread over frames");
}

// Counts the connect and disconnect events of one attempt.
class EndWatcher : public SocketHandler {
public:
    void OnConnect(bool) override {}
    void OnMessage(uint16_t, uint16_t, const void*, uint16_t) override {}
    void OnDisconnect() override { closed = true; }
    bool closed = false;
};

// Seconds from connecting to the disconnect event, dispatched on this
// thread; a negative figure when none came within `guardSeconds`.
double secondsUntilClosed(unsigned short port, int connectLimit, double guardSeconds) {
    EndWatcher watcher;
    CClientSocket socket;
    socket.setSocketHandler(&watcher);
    socket.setConnectTimeout(connectLimit);
    const auto start = Clock::now();
    if (!socket.connect("127.0.0.1", port, false)) return -1;
    while (!watcher.closed && secondsSince(start) < guardSeconds) {
        socket.fetchAllPackets();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return watcher.closed ? secondsSince(start) : -1;
}

void timeLimits() {
    std::printf("time limits:\n");
    {
        // A listener that never accepts, its queue full: connects get no answer.
        unsigned short port = 0;
        const int listener = listenOnLoopback(port);
        listen(listener, 0);
        std::vector<int> fillers;
        for (int i = 0; i < 2; ++i) {
            const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            fillers.push_back(filler);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const double seconds = secondsUntilClosed(port, 1, 60);
        std::printf("  connect without answer, limit 1 s: ended after %.2f s (goal 0.9 s to 4.5 s: %s)\n", seconds,
                    seconds >= 0.9 && seconds < 4.5 ? "met" : "MISSED");
        for (int filler : fillers) close(filler);
        close(listener);
    }
    {
        // The kernel completes the connection; nobody ever reads or writes it.
        unsigned short port = 0;
        const int listener = listenOnLoopback(port);
        const double seconds = secondsUntilClosed(port, 5, 60);
        std::printf("  silent server, idle limit 30 s: closed after %.2f s (goal 27.5 s to 39 s: %s)\n", seconds,
                    seconds >= 27.5 && seconds <= 39 ? "met" : "MISSED");
        close(listener);
    }
}

}  // namespace

int main() {
    throughput(100000, SOCKET_PACKAGE);
    throughput(200000, 64);
    burst();
    timeLimits();
    return 0;
}
