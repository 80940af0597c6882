// The event queue of one client socket and its hand-out on the main thread.
// The socket's threads post small records (connect result, packet, closed);
// the main thread dispatches them to the owner in order. Per frame, dispatch
// stops once half the frame time (at least 16 ms) is spent, after at least
// one event; a process-wide switch limits it to exactly one event per frame.
// The clock is injected so the budget can be tested without real waiting.
#pragma once

#include <cstdint>
#include <functional>

#include "Queue.h"

class SocketHandler;

enum SocketEventId : uint16_t {
    kSocketEventConnect = 1,
    kSocketEventPacket = 2,
    kSocketEventClosed = 3,
};

// Bytes of a packet record before its payload: size, main and sub command.
constexpr uint16_t kPacketRecordHeadSize = 6;

class SocketEventDispatcher {
public:
    using MillisecondClock = std::function<double()>;

    SocketEventDispatcher();
    explicit SocketEventDispatcher(MillisecondClock clock);
    virtual ~SocketEventDispatcher() = default;

    SocketEventDispatcher(const SocketEventDispatcher&) = delete;
    SocketEventDispatcher& operator=(const SocketEventDispatcher&) = delete;

    void setSocketHandler(SocketHandler* handler) { m_pSocketHandler = handler; }
    SocketHandler* socketHandler() const { return m_pSocketHandler; }

    void postConnectResult(bool connected);
    // A packet record: payload size, main command, sub command (u16 each,
    // little-endian), then the payload.
    void postPacket(const void* record, uint16_t recordSize);
    void postPacket(uint16_t mainCmd, uint16_t subCmd, const void* payload, uint16_t payloadSize);
    // Packet records of one receive, queued under one lock, in order.
    void postPackets(const QueuedRecord* records, size_t count);
    void postClosed();

    // Hands out the oldest event; packets are dropped when discardPackets is
    // set. False when nothing was queued.
    bool dispatchOne(bool discardPackets);
    void dispatchAll();
    void discardAll();
    // One frame's share of the queue, frameSeconds being the frame time.
    void dispatchFrame(float frameSeconds);
    // Drops every queued event without handing it out.
    void dropAll();

    static void setHandleOneMsgInOneFrame(bool oneEventPerFrame);
    static bool handleOneMsgInOneFrame();
    static int frameBudgetMilliseconds(float frameSeconds);
    static double monotonicMilliseconds();

private:
    // The next event: from the batch taken out of the queue, refilled under
    // one lock when it runs dry. While an owner's call runs, the batch's
    // buffer must stay put (the call reads its payload there), so a nested
    // dispatch copies events out of the queue one by one instead.
    bool takeEvent(tagDataHead& head, const uint8_t*& data, uint8_t* copyBuffer, uint16_t copyBufferSize);

    SocketHandler* m_pSocketHandler = nullptr;
    CQueue m_queue;
    CDataStorage m_taken;  // main thread only
    int m_nDispatchDepth = 0;
    MillisecondClock m_clock;
};
