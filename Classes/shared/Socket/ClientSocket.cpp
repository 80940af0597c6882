// The connection's life: connect (main thread) prepares a descriptor and
// starts the threads; the network thread connects, receives and finally
// cleans up; the detect thread closes an idle connection. The lock guards the
// counters (but the receive-idle one, an atomic), the cipher, every send and
// every shutdown or close of the descriptor. A send holds it from building
// the packet until the send count has grown, and the receive path reads the
// send count under it until it is no longer 0, so the server's first reply is
// never mistaken for bytes sent before our first packet. A receive batch
// then takes one lock: the queue's.
#include "ClientSocket.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ConnectWithTimeout.h"
#include "NetLog.h"
#include "SocketHandler.h"

namespace {

class ProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The idle counters keep whole seconds: the fraction of every check is cut off.
uint32_t addIdleSeconds(uint32_t counter, float seconds) {
    return static_cast<uint32_t>(static_cast<float>(counter) + seconds);
}

// The same for a counter the network thread resets without the lock: a reset
// that comes between the read and the write makes the write try again.
uint32_t addIdleSeconds(std::atomic<uint32_t>& counter, float seconds) {
    uint32_t seen = counter.load();
    uint32_t next;
    do {
        next = addIdleSeconds(seen, seconds);
    } while (!counter.compare_exchange_weak(seen, next));
    return next;
}

}  // namespace

CClientSocket::CClientSocket() : m_pMsgHandler(new CPublicMsgHandler()) {
    m_batch.reserve(kReceiveBufferSize / kPacketHeadSize + 1);
}

CClientSocket::~CClientSocket() {
    closeSocket();
    m_networkThread.ConcludeThread();
    m_networkThread.WaitForThreadEnd();
    m_detectThread.ConcludeThread();
    m_detectThread.WaitForThreadEnd();
    CMutexHandle handle(m_mutex);
    closeDescriptorLocked();
    // Pending events are dropped without dispatch, and a dispatch still
    // running further up the stack finds no owner to call.
    m_pMsgHandler->setSocketHandler(nullptr);
    m_pMsgHandler->dropAll();
    m_pMsgHandler->unscheduleUpdate();
    m_pMsgHandler->release();
}

void CClientSocket::setSocketHandler(SocketHandler* handler) {
    m_pMsgHandler->setSocketHandler(handler);
}

bool CClientSocket::connect(const char* host, uint16_t port, bool byName) {
    if (m_nState.load() != kIdle) {
        return false;
    }
    // The previous attempt's network thread posted its closed event last;
    // reclaim it before starting the next one.
    m_networkThread.WaitForThreadEnd();
    m_detectThread.ConcludeThread();
    m_detectThread.WaitForThreadEnd();

    CMutexHandle handle(m_mutex);
    m_nState = kClosing;
    closeDescriptorLocked();
    m_hSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_hSocket < 0) {
        m_hSocket = -1;
        m_nState = kIdle;
        return false;
    }
    m_bShutDown = false;
    m_cipher.Reset();
    m_wRecvSize = 0;
    m_dwSendPacketCount = 0;
    m_bReceiveKeyFixed = false;
    m_dwRecvIdleSeconds = 0;
    m_dwSendIdleSeconds = 0;

    const std::string hostText = host != nullptr ? host : "";
    m_strPort = std::to_string(port);
    std::memset(&m_address, 0, sizeof(m_address));
    m_address.sin_family = AF_INET;
    m_address.sin_port = htons(port);
    if (byName) {
        m_strHost = hostText;
        m_bAddressValid = false;
    } else {
        m_strHost.clear();
        // The classic dotted forms, shortened ones ("127.1") and hexadecimal
        // or octal parts included, as the platform's address parser reads them.
        m_bAddressValid = inet_aton(hostText.c_str(), &m_address.sin_addr) != 0;
    }

    m_nState = kConnecting;
    m_networkThread.prepare(this);
    m_detectThread.prepare(this);
    handle.Unlock();

    if (m_detectThread.StartThread() && m_networkThread.StartThread()) {
        return true;
    }
    m_detectThread.ConcludeThread();
    handle.Lock();
    closeDescriptorLocked();
    m_nState = kIdle;
    return false;
}

bool CClientSocket::resolveAddress(sockaddr_in& address) {
    address = m_address;
    if (m_strHost.empty()) {
        // A dotted address that did not parse, or an empty host: on Linux the
        // unspecified address would reach this machine, so fail at once.
        return m_bAddressValid;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(m_strHost.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    bool resolved = false;
    for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            address.sin_addr = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
            resolved = true;
            break;
        }
    }
    freeaddrinfo(found);
    return resolved;
}

bool CClientSocket::connectNow() {
    sockaddr_in address{};
    if (m_nState.load() != kConnecting || !resolveAddress(address)) {
        m_pMsgHandler->postConnectResult(false);
        return false;
    }
    const bool connected =
        connectWithTimeout(m_hSocket, address, m_nConnectTimeout,
                           [this] { return m_nState.load() != kConnecting; }) == 0;
    CMutexHandle handle(m_mutex);
    if (!connected || m_nState.load() != kConnecting) {
        m_pMsgHandler->postConnectResult(false);
        return false;
    }
    m_wRecvSize = 0;
    m_dwRecvIdleSeconds = 0;
    m_dwSendIdleSeconds = 0;
    m_nState = kConnected;
    m_pMsgHandler->postConnectResult(true);
    return true;
}

bool CClientSocket::receiveData() {
    if (m_nState.load() != kConnected) {
        return false;
    }
    ssize_t received;
    do {
        received = ::recv(m_hSocket, m_cbRecvBuffer + m_wRecvSize, kReceiveBufferSize - m_wRecvSize, 0);
    } while (received < 0 && errno == EINTR);
    if (received <= 0) {
        CMutexHandle handle(m_mutex);
        m_nState = kClosing;
        shutDownLocked();
        return false;
    }
    if (!m_bReceiveKeyFixed) {
        CMutexHandle handle(m_mutex);
        if (m_dwSendPacketCount == 0) {
            // Nothing can be deciphered before our first packet fixed the key.
            return true;
        }
        m_bReceiveKeyFixed = true;
    }
    m_wRecvSize = static_cast<uint16_t>(m_wRecvSize + received);
    try {
        return takePackets();
    } catch (const std::exception&) {
        closeSocket();
        return false;
    }
}

bool CClientSocket::takePackets() {
    // Whole packets are deciphered where they lie and queued together, under
    // one lock, once the receive is cut up; the rest moves down once per
    // pass rather than once per packet. Packets before a bad one are still
    // queued before the error ends the pass.
    uint32_t taken = 0;
    m_batch.clear();
    try {
        while (m_wRecvSize - taken >= kPacketHeadSize) {
            const CMD_Head head = readPacketHead(m_cbRecvBuffer + taken);
            if (head.cbMessageVer != SOCKET_VER) {
                throw ProtocolError("RecvData Err(Packet version err)");
            }
            if (head.wDataSize > kMaxPacketSize) {
                throw ProtocolError("RecvData Err(Packet size too long)");
            }
            if (head.wDataSize < kPacketHeadSize) {
                throw ProtocolError("RecvData Err(Packet size too short)");
            }
            if (m_wRecvSize - taken < head.wDataSize) {
                break;
            }
            uint8_t* packet = m_cbRecvBuffer + taken;
            taken += head.wDataSize;
            handlePacket(packet, head.wDataSize);
        }
    } catch (...) {
        postBatch();
        throw;
    }
    postBatch();
    m_wRecvSize = static_cast<uint16_t>(m_wRecvSize - taken);
    if (taken > 0 && m_wRecvSize > 0) {
        std::memmove(m_cbRecvBuffer, m_cbRecvBuffer + taken, m_wRecvSize);
    }
    return true;
}

void CClientSocket::handlePacket(uint8_t* packet, uint16_t packetSize) {
    m_cipher.DecryptBuffer(packet, packetSize);
    const CMD_Head head = readPacketHead(packet);
    const uint16_t payloadSize = static_cast<uint16_t>(packetSize - kPacketHeadSize);

    if (head.wMainCmd != 0) {
        // The event record (payload size, main, sub, payload) is built in
        // place over the head, which is no longer needed.
        uint8_t* record = packet + kPacketHeadSize - kPacketRecordHeadSize;
        writeLe16(record, payloadSize);
        writeLe16(record + 2, head.wMainCmd);
        writeLe16(record + 4, head.wSubCmd);
        m_batch.push_back(QueuedRecord{record, static_cast<uint16_t>(kPacketRecordHeadSize + payloadSize)});
        return;
    }
    m_dwRecvIdleSeconds = 0;
    if (head.wSubCmd != 1) {
        throw ProtocolError("RecvData Err(Packet command err)");
    }
    // A keep-alive: answered here with the same payload, never shown to the owner.
    if (!sendData(0, 1, packet + kPacketHeadSize, payloadSize)) {
        throw ProtocolError("RecvData(Send command err)");
    }
}

void CClientSocket::postBatch() {
    if (m_batch.empty()) {
        return;
    }
    m_dwRecvIdleSeconds = 0;
    m_pMsgHandler->postPackets(m_batch.data(), m_batch.size());
    m_batch.clear();
}

bool CClientSocket::sendAllLocked(const uint8_t* data, size_t size) {
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(m_hSocket, data + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool CClientSocket::sendData(uint16_t mainCmd, uint16_t subCmd, const void* payload, uint16_t payloadSize) {
    if (m_nState.load() != kConnected || payloadSize > SOCKET_PACKAGE) {
        return false;
    }
    CMutexHandle handle(m_mutex);
    // The connection may have ended since the test above; a send then must
    // not touch the cipher, which is already reset for the next connection.
    if (m_nState.load() != kConnected || m_hSocket < 0 || m_bShutDown) {
        return false;
    }
    uint8_t buffer[kPacketBuildBufferSize];
    std::memset(buffer, 0, kPacketHeadSize);
    writeLe16(buffer + kHeadMainCmdOffset, mainCmd);
    writeLe16(buffer + kHeadSubCmdOffset, subCmd);
    if (payloadSize > 0) {
        std::memcpy(buffer + kPacketHeadSize, payload, payloadSize);
    }
    const uint16_t packetSize = static_cast<uint16_t>(kPacketHeadSize + payloadSize);
    const uint16_t wireSize =
        m_cipher.EncryptBuffer(buffer, packetSize, sizeof(buffer), m_dwSendPacketCount == 0);
    if (!sendAllLocked(buffer, wireSize)) {
        closeSocket();
        return false;
    }
    ++m_dwSendPacketCount;
    m_dwSendIdleSeconds = 0;
    return true;
}

bool CClientSocket::shutDownLocked() {
    if (m_hSocket < 0 || m_bShutDown) {
        return false;
    }
    ::shutdown(m_hSocket, SHUT_RDWR);
    m_bShutDown = true;
    return true;
}

void CClientSocket::closeDescriptorLocked() {
    if (m_hSocket >= 0) {
        ::shutdown(m_hSocket, SHUT_RDWR);
        ::close(m_hSocket);
    }
    m_hSocket = -1;
    m_bShutDown = false;
}

bool CClientSocket::close() {
    CMutexHandle handle(m_mutex);
    if (m_nState.load() != kConnected) {
        return false;
    }
    m_nState = kClosing;
    shutDownLocked();
    return true;
}

bool CClientSocket::closeSocket() {
    CMutexHandle handle(m_mutex);
    if (m_hSocket < 0 || m_bShutDown) {
        return false;
    }
    m_nState = kClosing;
    return shutDownLocked();
}

void CClientSocket::cleanUp() {
    m_nState = kClosing;
    m_detectThread.ConcludeThread();

    CMutexHandle handle(m_mutex);
    closeDescriptorLocked();
    m_wRecvSize = 0;
    m_dwRecvIdleSeconds = 0;
    m_dwSendIdleSeconds = 0;
    m_dwSendPacketCount = 0;
    m_bReceiveKeyFixed = false;
    m_cipher.Reset();
    m_nState = kIdle;
    m_pMsgHandler->postClosed();
}

bool CClientSocket::checkIdle(float seconds) {
    if (m_nState.load() != kConnected) {
        return true;
    }
    CMutexHandle handle(m_mutex);
    if (addIdleSeconds(m_dwRecvIdleSeconds, seconds) >= kIdleLimitSeconds) {
        netLog("socket int time no recv,closed");
        close();
        return false;
    }
    m_dwSendIdleSeconds = addIdleSeconds(m_dwSendIdleSeconds, seconds);
    if (m_dwSendIdleSeconds >= kIdleLimitSeconds) {
        netLog("socket int time no send,closed");
        close();
        return false;
    }
    return true;
}

void CClientSocket::fetchAllPackets() {
    // The owner may destroy this socket from one of its callbacks; the
    // handler stays alive until the loop is done and then finds no owner.
    CPublicMsgHandler* handler = m_pMsgHandler;
    handler->retain();
    handler->dispatchAll();
    handler->release();
}

void CClientSocket::discardAllPacketsAndDisconnect() {
    CPublicMsgHandler* handler = m_pMsgHandler;
    handler->retain();
    handler->discardAll();
    handler->release();
    close();
}
