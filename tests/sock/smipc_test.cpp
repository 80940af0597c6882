// The shared-memory transport: connection strings, frames as the test peer
// reads them, delivery on the creating thread in timer ticks, and the
// script socket over it from Lua (tests/sock/lua/ipc_*.lua), including a
// broken frame and a peer killed in the middle of a message.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "NoSpareThreads.h"
#include "SMIPCPeerEx.h"
#include "ScriptRuntime.h"
#include "SmipcPeerProcess.h"
#include "tolua_fix.h"

namespace {

TEST(SMIPCConnectionString, IsParsedAndChecked) {
    struct Case {
        const char* text;
        bool valid;
        int mappingSize;
        const char* cid;
        const char* sid;
    };
    const Case cases[] = {
        {"V1-1024-12_34-12_35", true, 1024, "12_34", "12_35"},
        {"12_34-12_35", true, 777, "12_34", "12_35"},
        {"12_34-", false, 0, "", ""},
        {"12_34", false, 0, "", ""},
        {"V1-1024", false, 0, "", ""},
        {"V1--a-b", false, 0, "", ""},
        {"V1-12x-a-b", false, 0, "", ""},
        {"V1-8-a-b", false, 0, "", ""},
        {"V1-99999999999-a-b", false, 0, "", ""},
        {"V1-1024-../etc-b", false, 0, "", ""},
        {"V1-1024-a-b/c", false, 0, "", ""},
        {"V1-1024-a-b-c", false, 0, "", ""},
        {"a b-c", false, 0, "", ""},
        {"", false, 0, "", ""},
    };
    for (const Case& c : cases) {
        int mappingSize = 777;
        std::string cid;
        std::string sid;
        EXPECT_EQ(parseSMIPCConnectionString(c.text, mappingSize, cid, sid), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(mappingSize, c.mappingSize) << c.text;
            EXPECT_EQ(cid, c.cid) << c.text;
            EXPECT_EQ(sid, c.sid) << c.text;
        }
    }
}

// A connecting peer that keeps what it receives.
class CollectingPeer : public SMIPCPeer {
public:
    explicit CollectingPeer(int mappingSize) : SMIPCPeer(mappingSize) {}
    ~CollectingPeer() override { shutDown(); }

    std::vector<std::string> received() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_received;
    }

protected:
    void onData(void* data, int length) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_received.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
        std::free(data);
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_received;
};

std::string echoMessage(size_t dataSize, char fill) {
    std::string message(8, '\0');
    message[0] = 3;  // main command 3: echoed by the peer
    message += std::string(dataSize, fill);
    return message;
}

bool waitFor(const std::function<bool()>& done, int timeoutMs = 60000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(SMIPCPeer, CutsMessagesIntoFramesThatFitTheMapping) {
    SmipcPeerProcess listener(1024, true);
    ASSERT_TRUE(listener.started());
    CollectingPeer peer(4194304);
    peer.connect(listener.connectionString());
    EXPECT_EQ(listener.nextLine("FRAME", 60000), "FRAME 5 0") << "hello first";
    EXPECT_EQ(peer.mappingSize(), 1024) << "the connection string's size";

    struct Case {
        size_t messageSize;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {2500, {"FRAME 1 2500", "FRAME 2 1016", "FRAME 3 468"}},
        {1016, {"FRAME 0 1016"}},
        {1017, {"FRAME 1 1017", "FRAME 3 1"}},
        {8, {"FRAME 0 8"}},
    };
    ASSERT_TRUE(waitFor([&] { return peer.received().size() == 1; })) << "the link state";
    size_t expectedMessages = 1;
    for (const Case& c : cases) {
        const std::string message = echoMessage(c.messageSize - 8, static_cast<char>('a' + c.messageSize % 26));
        peer.sendBuffer(message.data(), static_cast<int>(message.size()), nullptr);
        for (const std::string& frame : c.frames) {
            EXPECT_EQ(listener.nextLine("FRAME", 60000), frame) << c.messageSize;
        }
        ++expectedMessages;
        ASSERT_TRUE(waitFor([&] { return peer.received().size() == expectedMessages; })) << c.messageSize;
        EXPECT_EQ(peer.received().back(), message) << "echo of " << c.messageSize << " arrives whole";
    }
}

// With no thread to be had (the user's process limit reached) a peer cannot
// listen: it gives no connection string and stays idle, and the program goes
// on.
TEST(SMIPCPeer, WithoutSpareThreadsListensNot) {
    if (!mayLimitThreads()) GTEST_SKIP() << "only a privileged run can give the test's child a process limit";
    EXPECT_EXIT(
        {
            if (!leaveNoSpareThreads()) std::_Exit(2);
            CollectingPeer listener(64);
            const std::string text = listener.listen();
            std::fprintf(stderr, "listened %d state %d\n", text.empty() ? 0 : 1, listener.state());
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "listened 0 state " + std::to_string(SMIPCPeer::kIdle));
}

TEST(SMIPCPeer, ListeningAndConnectingPeersTalkAndClose) {
    CollectingPeer listener(64);
    const std::string text = listener.listen();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.rfind("V1-64-", 0), 0u);
    CollectingPeer client(4194304);
    client.connect(text);
    ASSERT_TRUE(waitFor([&] { return listener.state() == SMIPCPeer::kConnected; })) << "hello read";
    EXPECT_EQ(client.state(), SMIPCPeer::kConnected);

    // Two parts, the second kept by pointer and released by the peer.
    // The release function takes no state, so the count is static: it
    // starts at zero in every run of the test, not only the first.
    static std::atomic<int> released{0};
    released = 0;
    char* kept = static_cast<char*>(std::malloc(200));
    std::memset(kept, 'k', 200);
    const void* parts[2] = {"head", kept};
    const int sizes[2] = {4, 200};
    const SMIPCPeer::ReleaseFunction releases[2] = {nullptr, [](void* data) {
                                                         std::free(data);
                                                         ++released;
                                                     }};
    client.send(2, parts, sizes, releases);
    const std::string empty;
    listener.sendBuffer(empty.data(), 0, nullptr);  // a zero-size frame is ignored
    listener.sendBuffer("back", 4, nullptr);
    ASSERT_TRUE(waitFor([&] { return listener.received().size() == 1 && client.received().size() == 1; }));
    EXPECT_EQ(listener.received()[0], "head" + std::string(200, 'k'));
    EXPECT_EQ(client.received()[0], "back");
    // The sender releases a part once it is written, which may come just after the other side has it.
    EXPECT_TRUE(waitFor([&] { return released.load() == 1; }));
    EXPECT_EQ(released.load(), 1);

    client.close();
    EXPECT_TRUE(waitFor([&] { return listener.state() == SMIPCPeer::kClosed && client.state() == SMIPCPeer::kClosed; }));
}

// Counts the messages of each delivery tick.
class TickRecorder : public SMIPCPeerExDataHandler {
public:
    void onData(void* data, int length) override {
        messages.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> messages;
    std::vector<std::thread::id> threads;
};

// Counts what the reader thread hands over before any tick delivers it.
class CountingPeerEx : public SMIPCPeerEx {
public:
    using SMIPCPeerEx::SMIPCPeerEx;
    ~CountingPeerEx() override { shutDown(); }
    std::atomic<int> arrived{0};

protected:
    void onData(void* data, int length) override {
        SMIPCPeerEx::onData(data, length);
        ++arrived;
    }
};

TEST(SMIPCPeerEx, DeliversABurstInOneTickOnTheCreatingThread) {
    SmipcPeerProcess listener(1024);
    ASSERT_TRUE(listener.started());
    cocos2d::CCScheduler* scheduler = cocos2d::CCDirector::sharedDirector()->getScheduler();
    TickRecorder recorder;
    {
        CountingPeerEx peer(&recorder, 4194304, 50);
        peer.connect(listener.connectionString());
        std::string burst(8, '\0');
        burst[0] = 9;
        burst[2] = 2;
        peer.sendBuffer(burst.data(), static_cast<int>(burst.size()), nullptr);
        // No tick while the link state and the ten messages arrive.
        ASSERT_TRUE(waitFor([&] { return peer.arrived.load() == 11; }));
        EXPECT_TRUE(recorder.messages.empty());
        // The timer's first pass only starts its clock.
        for (int tick = 0; tick < 3 && recorder.messages.empty(); ++tick) {
            scheduler->update(0.06f);
        }
        ASSERT_EQ(recorder.messages.size(), 11u) << "link state and burst in one tick";
        // The hello is queued by the writer thread when it starts, so the
        // burst request may travel first and the link state come last.
        std::vector<int> order;
        for (size_t i = 0; i < recorder.messages.size(); ++i) {
            if (recorder.messages[i].size() == 9) {
                order.push_back(recorder.messages[i][2]);
            } else {
                EXPECT_EQ(recorder.messages[i], std::string("\1\0", 2));
            }
            EXPECT_EQ(recorder.threads[i], std::this_thread::get_id());
        }
        EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "in order";
    }
    scheduler->update(0.06f);  // the destroyed peer's timer is gone
}

// Runs one of the Lua scripts against a peer of 1024-byte mappings.
class IpcScript : public ::testing::Test {
protected:
    static int peerLine(lua_State* L) {
        auto* peer = static_cast<SmipcPeerProcess*>(lua_touserdata(L, lua_upvalueindex(1)));
        const std::string line = peer->nextLine(luaL_checkstring(L, 1), static_cast<int>(luaL_checknumber(L, 2)));
        lua_pushstring(L, line.c_str());
        return 1;
    }
    static int killPeer(lua_State* L) {
        static_cast<SmipcPeerProcess*>(lua_touserdata(L, lua_upvalueindex(1)))->kill();
        return 0;
    }

    std::string run(const char* script, const char* scenario) {
        ScriptRuntime runtime;
        lua_State* L = runtime.state();
        runtime.setGlobal("CONNECTION", m_peer.connectionString());
        runtime.setGlobal("SCENARIO", scenario);
        lua_pushlightuserdata(L, &m_peer);
        lua_pushcclosure(L, peerLine, 1);
        lua_setglobal(L, "peerLine");
        lua_pushlightuserdata(L, &m_peer);
        lua_pushcclosure(L, killPeer, 1);
        lua_setglobal(L, "killPeer");
        return runtime.runScript(script);
    }

    SmipcPeerProcess m_peer{1024};
};

TEST_F(IpcScript, TalksToThePeerWithFragmentsBurstsAndLinkStates) {
    ASSERT_TRUE(m_peer.started());
    EXPECT_EQ(run("ipc_socket.lua", ""), "");
}

TEST_F(IpcScript, UnreachablePeerGivesNoCallback) {
    EXPECT_EQ(run("ipc_failures.lua", "unreachable"), "");
}

TEST_F(IpcScript, BrokenFrameStopsTheLink) {
    ASSERT_TRUE(m_peer.started());
    EXPECT_EQ(run("ipc_failures.lua", "broken"), "");
}

TEST_F(IpcScript, PeerKilledMidMessage) {
    ASSERT_TRUE(m_peer.started());
    EXPECT_EQ(run("ipc_failures.lua", "killed"), "");
}

}  // namespace
