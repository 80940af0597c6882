// The main thread takes the queued records out in batches, one hold of the
// queue's lock each, and hands them to the owner where they lie; no lock is
// held while the owner runs. A nested dispatch (an owner draining the queue
// from its own call) copies records out into a buffer larger than any socket
// record, so none is ever truncated.
#include "SocketEventDispatcher.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "PacketHead.h"
#include "SocketHandler.h"

namespace {

constexpr uint16_t kDispatchBufferSize = 10240;
constexpr int kMinimumBudgetMs = 16;
constexpr uint32_t kReservedQueueBytes = 2u * 1024 * 1024;

std::atomic<bool>& oneEventPerFrameSwitch() {
    static std::atomic<bool> value{false};
    return value;
}

}  // namespace

SocketEventDispatcher::SocketEventDispatcher()
    : SocketEventDispatcher(&SocketEventDispatcher::monotonicMilliseconds) {}

SocketEventDispatcher::SocketEventDispatcher(MillisecondClock clock) : m_clock(std::move(clock)) {
    // Both halves of the hand-over (the queue and the batch taken out of it
    // trade buffers) start at a size that carries a burst of some hundred
    // large packets; untouched, the reservation costs no memory.
    m_queue.Reserve(kReservedQueueBytes);
    m_taken.Reserve(kReservedQueueBytes);
}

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

bool SocketEventDispatcher::takeEvent(tagDataHead& head, const uint8_t*& data, uint8_t* copyBuffer,
                                      uint16_t copyBufferSize) {
    if (m_nDispatchDepth == 0 && m_taken.IsEmpty()) {
        m_queue.TakeAll(m_taken);
    }
    if (m_taken.TakeRecord(head, data)) {
        return true;
    }
    if (m_nDispatchDepth == 0 || !m_queue.PopRecord(head, copyBuffer, copyBufferSize)) {
        return false;
    }
    data = copyBuffer;
    return true;
}

bool SocketEventDispatcher::dispatchOne(bool discardPackets) {
    uint8_t copyBuffer[kDispatchBufferSize];
    tagDataHead head;
    const uint8_t* data = nullptr;
    if (!takeEvent(head, data, copyBuffer, sizeof(copyBuffer))) {
        return false;
    }
    SocketHandler* handler = m_pSocketHandler;
    if (handler == nullptr) {
        return true;
    }
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(m_nDispatchDepth);
    switch (head.Identifier) {
    case kSocketEventConnect:
        handler->OnConnect(head.DataSize >= 1 && data[0] != 0);
        break;
    case kSocketEventPacket:
        if (!discardPackets && head.DataSize >= kPacketRecordHeadSize) {
            const uint16_t payloadSize = readLe16(data);
            const uint16_t available = static_cast<uint16_t>(head.DataSize - kPacketRecordHeadSize);
            handler->OnMessage(readLe16(data + 2), readLe16(data + 4), data + kPacketRecordHeadSize,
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
    // An owner's call may still read its payload from the batch's buffer.
    m_taken.Clear(m_nDispatchDepth == 0);
}

void SocketEventDispatcher::dispatchFrame(float frameSeconds) {
    const int budget = frameBudgetMilliseconds(frameSeconds);
    if (m_taken.IsEmpty() && m_queue.IsEmpty()) {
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
