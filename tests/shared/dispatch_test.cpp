// Per-frame dispatch with an injected clock: the budget (half a frame, at
// least 16 ms, always one event), the one-event-per-frame switch, no clock
// read for an empty queue, discarding that keeps connect and closed events
// but drops packets, and an owner that drains or drops the queue from inside
// its own call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "PublicMsgHandler.h"
#include "SocketEventDispatcher.h"
#include "SocketHandler.h"

namespace {

// A clock that only moves when the owner "works".
struct FakeClock {
    // In milliseconds. It does not start at zero, so elapsed time has to be taken as a difference
    // between two readings.
    double now = 1000.0;
    int reads = 0;
};

class RecordingHandler : public SocketHandler {
public:
    // With a clock, each event moves it on by workMs, as if the owner had been busy that long.
    // Without one, events take no time at all.
    explicit RecordingHandler(FakeClock* clock = nullptr, double workMs = 0) : m_clock(clock), m_workMs(workMs) {}
    void OnConnect(bool connected) override { record(connected ? "connect:1" : "connect:0"); }
    void OnMessage(uint16_t mainCmd, uint16_t subCmd, const void* payload, uint16_t size) override {
        // The payload is taken by its size, not up to a zero byte, so binary data is recorded
        // whole.
        record("msg:" + std::to_string(mainCmd) + "/" + std::to_string(subCmd) + ":" +
               std::string(static_cast<const char*>(payload), size));
    }
    void OnDisconnect() override { record("closed"); }

    std::vector<std::string> events;

private:
    void record(const std::string& event) {
        events.push_back(event);
        if (m_clock != nullptr) {
            m_clock->now += m_workMs;
        }
    }
    FakeClock* m_clock;
    double m_workMs;
};

class DispatchTest : public ::testing::Test {
protected:
    // The switch is static and so shared by all dispatchers. Resetting it here keeps a test that
    // ends early from leaving it on for the next one.
    void TearDown() override { SocketEventDispatcher::setHandleOneMsgInOneFrame(false); }

    // The returned function refers to the caller's clock, so the clock has to outlive the
    // dispatcher. The tests declare it first for that reason.
    SocketEventDispatcher::MillisecondClock clockOf(FakeClock& clock) {
        return [&clock] {
            ++clock.reads;
            return clock.now;
        };
    }
    // The number is in both the subcommand and the payload, so a recorded event shows its place in
    // the queue. The payload string is gone by the time the packet is dispatched, so the bytes
    // recorded later must come from the dispatcher's own storage.
    void queuePackets(SocketEventDispatcher& dispatcher, int count) {
        for (int i = 0; i < count; ++i) {
            const std::string payload = "p" + std::to_string(i);
            dispatcher.postPacket(1, static_cast<uint16_t>(i), payload.data(), static_cast<uint16_t>(payload.size()));
        }
    }
};

}  // namespace

TEST_F(DispatchTest, BudgetIsHalfTheFrameButAtLeast16Ms) {
    struct Case {
        float frameSeconds;
        int budgetMs;
    };
    // Half of 1/60 s is about 8 ms and is raised to 16, as is a frame time of zero. Half of 32 ms
    // is just the minimum, 34 ms gives 17, and 100 ms gives 50.
    for (const Case& c : {Case{1.0f / 60, 16}, Case{0.032f, 16}, Case{0.034f, 17}, Case{0.1f, 50}, Case{0.0f, 16}}) {
        EXPECT_EQ(SocketEventDispatcher::frameBudgetMilliseconds(c.frameSeconds), c.budgetMs) << c.frameSeconds;
    }
}

TEST_F(DispatchTest, StopsOnceTheBudgetIsSpentAfterAtLeastOneEvent) {
    struct Case {
        double workMs;
        float frameSeconds;
        size_t expectedInFrame;
    };
    // 10 ms per owner call at 60 fps: the first always, the second because
    // 10 <= 16, no third because 20 > 16. A 40 ms call still delivers one.
    for (const Case& c : {Case{10, 1.0f / 60, 2}, Case{40, 1.0f / 60, 1}, Case{10, 0.1f, 6}, Case{0, 1.0f / 60, 8}}) {
        // In the 0.1 s case the budget is 50 ms: after five calls exactly 50 are spent, which
        // still allows a sixth, and 60 ends the frame. With no work the clock stands still and all
        // eight go out.
        FakeClock clock;
        RecordingHandler handler(&clock, c.workMs);
        SocketEventDispatcher dispatcher(clockOf(clock));
        dispatcher.setSocketHandler(&handler);
        queuePackets(dispatcher, 8);
        dispatcher.dispatchFrame(c.frameSeconds);
        EXPECT_EQ(handler.events.size(), c.expectedInFrame) << "work " << c.workMs;
        // Delivers the rest without regard to the budget, so each case ends with all eight events.
        dispatcher.dispatchAll();
        EXPECT_EQ(handler.events.size(), 8u);
        EXPECT_EQ(handler.events.back(), "msg:1/7:p7") << "order kept across frames";
    }
}

TEST_F(DispatchTest, OneEventPerFrameSwitch) {
    FakeClock clock;
    // This handler gets no clock, so time never moves and the budget alone would let all five
    // events out in the first frame. One per frame can only come from the switch.
    RecordingHandler handler;
    SocketEventDispatcher dispatcher(clockOf(clock));
    dispatcher.setSocketHandler(&handler);
    queuePackets(dispatcher, 5);
    SocketEventDispatcher::setHandleOneMsgInOneFrame(true);
    for (size_t frame = 1; frame <= 5; ++frame) {
        dispatcher.dispatchFrame(1.0f / 60);
        EXPECT_EQ(handler.events.size(), frame);
    }
    SocketEventDispatcher::setHandleOneMsgInOneFrame(false);
    queuePackets(dispatcher, 3);
    dispatcher.dispatchFrame(1.0f / 60);
    // The five frames emptied the queue, so the three new packets bring the total to eight in a
    // single frame.
    EXPECT_EQ(handler.events.size(), 8u);
}

TEST_F(DispatchTest, AnEmptyQueueReadsNoClock) {
    FakeClock clock;
    RecordingHandler handler;
    SocketEventDispatcher dispatcher(clockOf(clock));
    dispatcher.setSocketHandler(&handler);
    dispatcher.dispatchFrame(1.0f / 60);
    // An idle frame must cost no clock call.
    EXPECT_EQ(clock.reads, 0);
    EXPECT_TRUE(handler.events.empty());
}

TEST_F(DispatchTest, DiscardKeepsConnectAndClosedButDropsPackets) {
    RecordingHandler handler;
    SocketEventDispatcher dispatcher;
    dispatcher.setSocketHandler(&handler);
    dispatcher.postConnectResult(true);
    queuePackets(dispatcher, 2);
    dispatcher.postClosed();
    dispatcher.discardAll();
    // The kept events reach the handler during discardAll itself, in their old order, and nothing
    // stays queued behind them.
    EXPECT_EQ(handler.events, (std::vector<std::string>{"connect:1", "closed"}));
    EXPECT_FALSE(dispatcher.dispatchOne(false));
}

TEST_F(DispatchTest, EventsKeepTheirOrderAndPayloadBytes) {
    RecordingHandler handler;
    SocketEventDispatcher dispatcher;
    dispatcher.setSocketHandler(&handler);
    dispatcher.postConnectResult(false);
    // The length has to be given, or the string would end at the zero byte.
    const std::string binary("a\0b", 3);
    // 0xFFFF must come back as 65535 and not as a negative number; 0x1234 is 4660, so swapped
    // bytes would show.
    dispatcher.postPacket(0xFFFF, 0x1234, binary.data(), 3);
    dispatcher.postPacket(2, 0, nullptr, 0);
    dispatcher.postClosed();
    dispatcher.dispatchAll();
    EXPECT_EQ(handler.events,
              (std::vector<std::string>{"connect:0", "msg:65535/4660:" + binary, "msg:2/0:", "closed"}));
}

// Drains (or drops) the queue from inside its first packet call, posting
// more events first, and checks its own payload afterwards.
class DrainingHandler : public RecordingHandler {
public:
    // Keeps a reference, so the dispatcher must outlive this handler. drop chooses between dropAll
    // and dispatchAll inside the first call.
    DrainingHandler(SocketEventDispatcher& dispatcher, bool drop) : m_dispatcher(dispatcher), m_drop(drop) {}
    void OnMessage(uint16_t mainCmd, uint16_t subCmd, const void* payload, uint16_t size) override {
        const std::string before(static_cast<const char*>(payload), size);
        RecordingHandler::OnMessage(mainCmd, subCmd, payload, size);
        // dispatchAll below calls this method again for the remaining events, which are then only
        // recorded. Without the flag each of those calls would post 40 more and the nesting would
        // not end. It is never reset, so a handler drains once.
        if (m_nested) return;
        m_nested = true;
        // Events queued now land behind the batch being handed out.
        for (int i = 0; i < 40; ++i) m_dispatcher.postPacket(9, static_cast<uint16_t>(i), "later-payload", 13);
        // Dropping takes away the rest of the batch being handed out as well as the 40 packets
        // just posted.
        if (m_drop) {
            m_dispatcher.dropAll();
        } else {
            m_dispatcher.dispatchAll();
            // Stored wherever the queue now writes: never over this payload.
            for (int i = 0; i < 3; ++i) m_dispatcher.postPacket(7, static_cast<uint16_t>(i), "overwrite!", 10);
        }
        // Reads through the original pointer once the queue has been drained or dropped: the bytes
        // must stay valid until this call returns.
        payloadIntact = std::string(static_cast<const char*>(payload), size) == before;
    }
    bool payloadIntact = false;

private:
    SocketEventDispatcher& m_dispatcher;
    bool m_drop;
    bool m_nested = false;
};

TEST_F(DispatchTest, AnOwnerDrainingOrDroppingTheQueueFromItsCallKeepsOrderAndItsPayload) {
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "drop" : "drain");
        SocketEventDispatcher dispatcher;
        DrainingHandler handler(dispatcher, drop);
        dispatcher.setSocketHandler(&handler);
        queuePackets(dispatcher, 3);
        dispatcher.dispatchAll();
        EXPECT_TRUE(handler.payloadIntact);
        // The first packet is recorded before anything is posted, so it comes first either way,
        // and after a drop it is the only one. After a drain there are 46 events: the two left in
        // the batch, the 40 posted next, then the three posted after the nested drain, which the
        // outer dispatchAll delivers.
        std::vector<std::string> expected = {"msg:1/0:p0"};
        if (!drop) {
            expected.push_back("msg:1/1:p1");
            expected.push_back("msg:1/2:p2");
            for (int i = 0; i < 40; ++i) expected.push_back("msg:9/" + std::to_string(i) + ":later-payload");
            for (int i = 0; i < 3; ++i) expected.push_back("msg:7/" + std::to_string(i) + ":overwrite!");
        }
        EXPECT_EQ(handler.events, expected);
    }
}

TEST_F(DispatchTest, TheEnginesFrameUpdateDrivesTheHandlerWithoutAScene) {
    FakeClock clock;
    RecordingHandler handler;
    // The test schedules nothing itself, so the frames below reach the node only if it registers
    // with the scheduler on its own.
    CPublicMsgHandler* node = new CPublicMsgHandler(clockOf(clock));
    node->setSocketHandler(&handler);
    queuePackets(*node, 3);
    cocos2d::CCScheduler* scheduler = cocos2d::CCDirector::sharedDirector()->getScheduler();
    CPublicMsgHandler::setHandleOneMsgInOneFrame(true);
    scheduler->update(1.0f / 60);
    EXPECT_EQ(handler.events.size(), 1u);
    CPublicMsgHandler::setHandleOneMsgInOneFrame(false);
    scheduler->update(1.0f / 60);
    EXPECT_EQ(handler.events.size(), 3u);
    // Unscheduled before the reference is given up, so the last update has no node left to call.
    node->unscheduleUpdate();
    node->release();
    scheduler->update(1.0f / 60);  // nothing left scheduled for it
}
