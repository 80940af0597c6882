// The program's TCP client: one connection at a time to a logon or game
// server, framed and enciphered packets, keep-alive answers, idle closing,
// and every event handed to the owner on the main thread through the
// message handler. Two service threads per socket: the network thread
// (connect, then receive) and the detect thread (idle watch).
//
// Only the network thread closes the descriptor; other threads shut it down,
// which wakes a blocked receive, and the network thread then cleans up. Every
// connection attempt therefore ends with exactly one closed event.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <netinet/in.h>

#include "CCObject.h"
#include "PublicMsgHandler.h"
#include "ClientCrypt.h"
#include "DetectThread.h"
#include "NetworkThread.h"
#include "PacketHead.h"
#include "MutexHandle.h"

class SocketHandler;

// An engine object, so that script-made sockets share the engine's reference
// counting; it adds no virtual operation of its own.
class CClientSocket : public cocos2d::CCObject {
public:
    enum State : int { kIdle = 0, kConnecting = 1, kConnected = 2, kClosing = 3 };

    static constexpr uint32_t kReceiveBufferSize = 10230;
    static constexpr uint32_t kIdleLimitSeconds = 30;

    CClientSocket();
    ~CClientSocket() override;

    CClientSocket(const CClientSocket&) = delete;
    CClientSocket& operator=(const CClientSocket&) = delete;

    void setSocketHandler(SocketHandler* handler);
    void setConnectTimeout(int seconds) { m_nConnectTimeout = seconds; }

    // Starts an attempt; its outcome arrives later as OnConnect. Without
    // byName the host is a dotted IPv4 address in any classic form ("127.1",
    // "0x7f.0.0.1"); text that is none fails the attempt.
    bool connect(const char* host, uint16_t port, bool byName);
    bool sendData(uint16_t mainCmd, uint16_t subCmd, const void* payload, uint16_t payloadSize);
    bool sendCommand(uint16_t mainCmd, uint16_t subCmd) { return sendData(mainCmd, subCmd, nullptr, 0); }
    bool close();
    bool closeSocket();
    bool isConnected() const { return m_nState.load() == kConnected; }
    int state() const { return m_nState.load(); }

    void fetchAllPackets();
    void discardAllPacketsAndDisconnect();

    CPublicMsgHandler& msgHandler() { return *m_pMsgHandler; }

    // Run by the socket's threads.
    bool connectNow();
    bool receiveData();
    void cleanUp();
    bool checkIdle(float seconds);

private:
    bool resolveAddress(sockaddr_in& address);
    // Shuts the connection down (never closes the descriptor); under the lock.
    bool shutDownLocked();
    void closeDescriptorLocked();
    bool sendAllLocked(const uint8_t* data, size_t size);
    bool takePackets();
    void handlePacket(uint8_t* packet, uint16_t packetSize);
    void postBatch();

    int m_hSocket = -1;
    bool m_bShutDown = false;
    std::atomic<int> m_nState{kIdle};
    sockaddr_in m_address{};
    bool m_bAddressValid = false;
    std::string m_strHost;
    std::string m_strPort = "0";
    // Owned: one reference, given back in the destructor.
    CPublicMsgHandler* m_pMsgHandler;
    CNetworkThread m_networkThread;
    CDetectThread m_detectThread;
    ClientCrypt m_cipher;
    uint16_t m_wRecvSize = 0;
    uint8_t m_cbRecvBuffer[kReceiveBufferSize];
    // Packet records of the current receive, deciphered in place in the
    // receive buffer and queued together once the receive is cut up.
    std::vector<QueuedRecord> m_batch;
    uint32_t m_dwSendPacketCount = 0;
    // Set by the network thread once it has seen our first packet sent; the
    // count only grows within a connection, so later receives need not ask
    // under the lock again.
    bool m_bReceiveKeyFixed = false;
    RecursiveMutex m_mutex;
    // Reset by the network thread without the lock on every received batch;
    // the detect thread's read-add-write is a compare-and-swap, so a reset
    // is never lost to it.
    std::atomic<uint32_t> m_dwRecvIdleSeconds{0};
    uint32_t m_dwSendIdleSeconds = 0;
    int m_nConnectTimeout = 5;
};
