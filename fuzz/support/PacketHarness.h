// Drives the client socket's receive path with bytes chosen by a fuzz
// target: a loopback server in this process accepts the socket's
// connection, reads its first packet (which carries the connection's key in
// clear), sends the bytes the target makes for that key and closes. The
// socket's own network thread receives, checks heads, deciphers and queues;
// this thread dispatches the events until the socket reports its
// disconnect, which every connection ends with.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "CipherTables.h"
#include "ClientCrypt.h"
#include "ClientSocket.h"
#include "PacketHead.h"
#include "SocketHandler.h"

class PacketHarness {
public:
    using WireMaker = std::function<std::string(uint32_t key)>;

    PacketHarness() {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_listener, 4) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        m_port = ntohs(address.sin_port);
    }

    // One connection. A socket that never reports its end is a hang: abort,
    // so the fuzzer keeps the input.
    void run(const WireMaker& makeWire) {
        Handler handler;
        CClientSocket* client = new CClientSocket();
        client->setSocketHandler(&handler);
        if (!client->connect("127.0.0.1", m_port, false)) std::abort();
        const int server = acceptWithin(5000);
        if (server < 0) std::abort();
        if (!pump(*client, [&] { return handler.connected || handler.ended; })) std::abort();
        if (handler.connected && client->sendCommand(1, 2)) {
            uint8_t first[kPacketHeadSize + kFirstPacketExtra];
            if (receiveAll(server, first, sizeof first)) {
                const std::string wire = makeWire(readLe32(first + kPacketHeadSize));
                sendAll(server, wire.data(), wire.size());
            }
        }
        shutdown(server, SHUT_RDWR);
        close(server);
        if (!pump(*client, [&] { return handler.ended; })) std::abort();
        client->setSocketHandler(nullptr);
        client->release();
    }

private:
    struct Handler : SocketHandler {
        void OnConnect(bool ok) override { connected = ok; ended = ended || !ok; }
        void OnMessage(uint16_t, uint16_t, const void* payload, uint16_t size) override {
            // Touch every byte, so a payload pointing outside its buffer shows.
            const uint8_t* bytes = static_cast<const uint8_t*>(payload);
            for (uint16_t i = 0; i < size; ++i) checksum += bytes[i];
        }
        void OnDisconnect() override { ended = true; }
        bool connected = false;
        bool ended = false;
        unsigned checksum = 0;
    };

    static bool pump(CClientSocket& client, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            client.fetchAllPackets();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return false;
    }

    int acceptWithin(int timeoutMs) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (poll(&waiting, 1, timeoutMs) != 1) return -1;
        return accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    }

    static bool receiveAll(int fd, uint8_t* bytes, size_t size) {
        while (size > 0) {
            pollfd waiting{fd, POLLIN, 0};
            if (poll(&waiting, 1, 5000) != 1) return false;
            const ssize_t got = recv(fd, bytes, size, 0);
            if (got <= 0) return false;
            bytes += got;
            size -= static_cast<size_t>(got);
        }
        return true;
    }

    static void sendAll(int fd, const char* bytes, size_t size) {
        while (size > 0) {
            const ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
            if (sent <= 0) return;
            bytes += sent;
            size -= static_cast<size_t>(sent);
        }
    }

    int m_listener = -1;
    uint16_t m_port = 0;
};

// The server's half of the packet cipher, for a connection whose first
// packet carried `key`: packets enciphered here pass the client's check byte.
class ServerCipher {
public:
    explicit ServerCipher(uint32_t key) : m_key(key) {}

    // Appends one packet (head and payload) to the wire.
    void append(uint16_t mainCmd, uint16_t subCmd, const std::string& payload, std::string& wire) {
        const size_t size = kPacketHeadSize + payload.size();
        std::string packet(size + 3, '\0');
        uint8_t* bytes = reinterpret_cast<uint8_t*>(&packet[0]);
        writeLe16(bytes + kHeadMainCmdOffset, mainCmd);
        writeLe16(bytes + kHeadSubCmdOffset, subCmd);
        std::memcpy(bytes + kPacketHeadSize, payload.data(), payload.size());
        uint8_t sum = 0;
        for (size_t i = kEncipheredOffset; i < size; ++i) {
            sum = static_cast<uint8_t>(sum + bytes[i]);
            bytes[i] = kCipherSendTable[static_cast<uint8_t>(bytes[i] + m_index)];
            m_index = static_cast<uint8_t>(m_index + 3);
        }
        writeLe16(bytes + kHeadDataSizeOffset, static_cast<uint16_t>(size));
        bytes[kHeadCheckByteOffset] = static_cast<uint8_t>(0x100 - sum);
        bytes[kHeadMessageVerOffset] = SOCKET_VER;
        // The pad bytes behind the packet take part in the XOR but are not sent.
        const size_t words = (size - kEncipheredOffset + 3) / 4;
        for (size_t w = 0; w < words; ++w) {
            uint8_t* at = bytes + kEncipheredOffset + w * 4;
            const uint32_t enciphered = readLe32(at) ^ m_key;
            writeLe32(at, enciphered);
            m_key = ClientCrypt::NextKey(enciphered);
        }
        wire.append(packet, 0, size);
    }

private:
    uint32_t m_key;
    uint8_t m_index = 0;
};
