// Records are taken out into a buffer larger than any socket record, so none
// is ever truncated; no lock is held while the owner runs.
#include "Queue/SocketEventDispatcher.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "Socket/PacketHead.h"
#include "Socket/SocketHandler.h"

namespace {

constexpr uint16_t kDispatchBufferSize = 10240;
constexpr int kMinimumBudgetMs = 16;

std::atomic<bool>& oneEventPerFrameSwitch() {
    static std::atomic<bool> value{false};
    return value;
}

}  // namespace

SocketEventDispatcher::SocketEventDispatcher()
    : SocketEventDispatcher(&SocketEventDispatcher::monotonicMilliseconds) {}

SocketEventDispatcher::SocketEventDispatcher(MillisecondClock clock) : m_clock(std::move(clock)) {}

double SocketEventDispatcher::monotonicMilliseconds() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void SocketEventDispatcher::setHandleOneMsgInOneFrame(bool oneEventPerFrame) {
    oneEventPerFrameSwitch() = oneEventPerFrame;
}

bool SocketEventDispatcher::handleOneMsgInOneFrame() {
    return oneEventPerFrameSwitch();
}

int SocketEventDispatcher::frameBudgetMilliseconds(float frameSeconds) {
    const double half = static_cast<double>(frameSeconds) * 0.5 * 1000.0;
    const int budget = std::isfinite(half) && half < 1e9 ? static_cast<int>(half) : 0;
    return budget > kMinimumBudgetMs ? budget : kMinimumBudgetMs;
}

void SocketEventDispatcher::postConnectResult(bool connected) {
    const uint8_t flag = connected ? 1 : 0;
    m_queue.PushRecord(kSocketEventConnect, &flag, 1);
}

void SocketEventDispatcher::postPacket(const void* record, uint16_t recordSize) {
    m_queue.PushRecord(kSocketEventPacket, record, recordSize);
}

void SocketEventDispatcher::postPacket(uint16_t mainCmd, uint16_t subCmd, const void* payload,
                                       uint16_t payloadSize) {
    uint8_t record[kPacketRecordHeadSize + SOCKET_PACKAGE];
    if (payloadSize > SOCKET_PACKAGE) {
        return;
    }
    writeLe16(record, payloadSize);
    writeLe16(record + 2, mainCmd);
    writeLe16(record + 4, subCmd);
    if (payloadSize > 0) {
        std::memcpy(record + kPacketRecordHeadSize, payload, payloadSize);
    }
    postPacket(record, static_cast<uint16_t>(kPacketRecordHeadSize + payloadSize));
}

void SocketEventDispatcher::postPackets(const QueuedRecord* records, size_t count) {
    if (count > 0) {
        m_queue.PushRecords(kSocketEventPacket, records, count);
    }
}

void SocketEventDispatcher::postClosed() {
    m_queue.PushRecord(kSocketEventClosed, nullptr, 0);
}

bool SocketEventDispatcher::dispatchOne(bool discardPackets) {
    // An empty queue fails the pop; one lock per event instead of two.
    uint8_t buffer[kDispatchBufferSize];
    tagDataHead head;
    if (!m_queue.PopRecord(head, buffer, sizeof(buffer))) {
        return false;
    }
    SocketHandler* handler = m_pSocketHandler;
    if (handler == nullptr) {
        return true;
    }
    switch (head.Identifier) {
    case kSocketEventConnect:
        handler->OnConnect(head.DataSize >= 1 && buffer[0] != 0);
        break;
    case kSocketEventPacket:
        if (!discardPackets && head.DataSize >= kPacketRecordHeadSize) {
            const uint16_t payloadSize = readLe16(buffer);
            const uint16_t available = static_cast<uint16_t>(head.DataSize - kPacketRecordHeadSize);
            handler->OnMessage(readLe16(buffer + 2), readLe16(buffer + 4), buffer + kPacketRecordHeadSize,
                               payloadSize <= available ? payloadSize : available);
        }
        break;
    case kSocketEventClosed:
        handler->OnDisconnect();
        break;
    default:
        break;
    }
    return true;
}

void SocketEventDispatcher::dispatchAll() {
    while (dispatchOne(false)) {
    }
}

void SocketEventDispatcher::discardAll() {
    while (dispatchOne(true)) {
    }
}

void SocketEventDispatcher::dropAll() {
    m_queue.Clear();
}

void SocketEventDispatcher::dispatchFrame(float frameSeconds) {
    const int budget = frameBudgetMilliseconds(frameSeconds);
    if (m_queue.IsEmpty()) {
        return;
    }
    const double start = m_clock();
    bool delivered = dispatchOne(false);
    while (delivered) {
        if (handleOneMsgInOneFrame()) {
            break;
        }
        if (std::fabs(m_clock() - start) > budget) {
            break;
        }
        delivered = dispatchOne(false);
    }
}
