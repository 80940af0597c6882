// The client socket against the real test game server on loopback. One table
// of scenarios: each connects, sends a first packet, plays its part and must
// end with exactly the events listed, the last being the one disconnect
// event of the attempt. The peer's exit status reports its own checks (every
// client packet deciphered with a good check byte, keep-alive answers, wire
// sizes).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <dirent.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "GameLog.h"
#include "HangGuard.h"
#include "PeerProcess.h"
#include "ClientSocket.h"
#include "NetLog.h"
#include "SocketHandler.h"

namespace {

using Clock = std::chrono::steady_clock;

// A connect time limit no test outlives.
const int kHoursLong = 4 * 3600;

class RecordingHandler : public SocketHandler {
public:
    void OnConnect(bool connected) override { events.push_back(connected ? "connect:1" : "connect:0"); }
    void OnMessage(uint16_t mainCmd, uint16_t subCmd, const void* payload, uint16_t size) override {
        events.push_back(messageText(mainCmd, subCmd, std::string(static_cast<const char*>(payload), size)));
    }
    void OnDisconnect() override { events.push_back("closed"); }

    static std::string messageText(uint16_t mainCmd, uint16_t subCmd, const std::string& payload) {
        return "msg:" + std::to_string(mainCmd) + "/" + std::to_string(subCmd) + ":" + payload;
    }
    size_t count(const std::string& event) const {
        size_t n = 0;
        for (const std::string& e : events) {
            n += e == event;
        }
        return n;
    }
    std::vector<std::string> events;
};

// Dispatches on this (the "main") thread until the condition holds.
bool pumpUntil(CClientSocket& socket, const std::function<bool()>& done, int timeoutMs = 60000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        socket.fetchAllPackets();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void pumpFor(CClientSocket& socket, int milliseconds) {
    pumpUntil(socket, [] { return false; }, milliseconds);
}

// What the "early" peer sends before the client's first packet.
const size_t kEarlyBytes = 2 + std::strlen("bytes before the key");

// This process's descriptor of its loopback connection to the peer's port, or -1.
int connectionTo(unsigned short peerPort) {
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) {
        return -1;
    }
    int found = -1;
    while (const dirent* entry = readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        if (entry->d_name[0] != '.' && getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            address.sin_family == AF_INET && ntohs(address.sin_port) == peerPort) {
            found = fd;
            break;
        }
    }
    closedir(folder);
    return found;
}

// Whether a thread of this process waits in a receive on the descriptor.
bool aThreadWaitsToReceiveOn(int fd) {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        return false;
    }
    bool waits = false;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream in(std::string("/proc/self/task/") + entry->d_name + "/syscall");
        long number = -1;
        std::string firstArgument;
        if (in >> number >> firstArgument && number == SYS_recvfrom &&
            std::strtol(firstArgument.c_str(), nullptr, 16) == fd) {
            waits = true;
            break;
        }
    }
    closedir(tasks);
    return waits;
}

// Whether the client's connection to the peer has received `count` bytes,
// its receive thread has taken them all off the connection and dealt with
// them (dropped or queued), and it waits in a receive for more.
bool bytesTaken(unsigned short peerPort, size_t count) {
    const int fd = connectionTo(peerPort);
    tcp_info info{};
    socklen_t length = sizeof(info);
    int unread = -1;
    return fd >= 0 && getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 &&
           info.tcpi_bytes_received >= count && ioctl(fd, FIONREAD, &unread) == 0 && unread == 0 &&
           aThreadWaitsToReceiveOn(fd);
}

// Waits until the client has taken the peer's early bytes off the connection:
// then they have been dealt with as bytes before our first packet, and the
// test may send that packet.
bool earlyBytesTaken(CClientSocket& socket, unsigned short peerPort) {
    return pumpUntil(socket, [&] { return bytesTaken(peerPort, kEarlyBytes); });
}

std::string bytes(size_t count, int seed) {
    std::string out(count, '\0');
    for (size_t i = 0; i < count; ++i) {
        out[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    }
    return out;
}

std::string rangeBytes(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<char>(i));
    }
    return out;
}

struct Packet {
    uint16_t mainCmd;
    uint16_t subCmd;
    std::string payload;
};

struct Scenario {
    const char* peerScenario;
    // Packets the client sends once connected (the first fixes the key).
    std::vector<Packet> sends;
    // Messages the owner must see, in order, between connect and closed.
    std::vector<Packet> expected;
    bool clientCloses;
    bool peerSendsEarlyBytes = false;
};

std::string msg(const Packet& packet) {
    return RecordingHandler::messageText(packet.mainCmd, packet.subCmd, packet.payload);
}

}  // namespace

TEST(ClientSocket, TalksToTheGameServerScenarioByScenario) {
    const Packet hello{1, 1, "hello"};
    const std::string big = bytes(SOCKET_PACKAGE, 3);
    const std::vector<Scenario> scenarios = {
        {"echo", {hello, {1, 2, "a"}, {1, 3, "abcd"}, {1, 4, "abcdefg"}},
         {hello, {1, 2, "a"}, {1, 3, "abcd"}, {1, 4, "abcdefg"}}, true},
        {"two_in_one", {hello}, {hello, {1, 101, "first"}, {1, 102, "second!"}}, true},
        {"split", {hello}, {hello, {1, 103, rangeBytes(100)}}, true},
        {"keepalive", {hello}, {hello, {9, 1, "keepalive-ok"}}, true},
        {"big", {{6, 7, big}}, {{6, 7, big}}, true},
        {"early", {hello}, {hello}, true, true},
        {"bad_version", {hello}, {hello}, false},
        {"too_long", {hello}, {hello}, false},
        {"too_short", {hello}, {hello}, false},
        {"flipped", {hello}, {hello}, false},
        {"bad_command", {hello}, {hello}, false},
        {"close_after_reply", {hello}, {hello}, false},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.peerScenario);
        PeerProcess peer({"serve", "--scenario", scenario.peerScenario});
        ASSERT_TRUE(peer.started());
        RecordingHandler handler;
        CClientSocket socket;
        socket.setSocketHandler(&handler);
        ASSERT_TRUE(socket.connect("127.0.0.1", peer.port(), false));
        ASSERT_TRUE(pumpUntil(socket, [&] { return !handler.events.empty(); }));
        ASSERT_EQ(handler.events.front(), "connect:1");
        EXPECT_FALSE(socket.connect("127.0.0.1", peer.port(), false)) << "busy while connected";

        if (scenario.peerSendsEarlyBytes) {
            ASSERT_TRUE(earlyBytesTaken(socket, peer.port()));
        }
        for (const Packet& packet : scenario.sends) {
            EXPECT_TRUE(socket.sendData(packet.mainCmd, packet.subCmd, packet.payload.data(),
                                        static_cast<uint16_t>(packet.payload.size())));
        }
        const size_t messages = scenario.expected.size();
        pumpUntil(socket, [&] { return handler.events.size() >= 1 + messages || handler.count("closed") > 0; });
        if (scenario.clientCloses) {
            EXPECT_TRUE(socket.close());
        }
        EXPECT_TRUE(pumpUntil(socket, [&] { return handler.count("closed") > 0; }));
        pumpFor(socket, 50);

        std::vector<std::string> expected = {"connect:1"};
        for (const Packet& packet : scenario.expected) {
            expected.push_back(msg(packet));
        }
        expected.push_back("closed");
        EXPECT_EQ(handler.events, expected);
        EXPECT_FALSE(socket.isConnected());
        EXPECT_EQ(peer.waitForExit(), 0) << "the peer's own checks";
    }
}

TEST(ClientSocket, FailedAttemptsReportConnectFalseThenOneDisconnect) {
    struct Attempt {
        const char* name;
        std::string host;
        unsigned short port;
        bool byName;
    };
    const RefusingLoopbackPort refusing;
    const std::vector<Attempt> attempts = {
        {"refused", "127.0.0.1", refusing.port(), false},
        {"empty host by name", "", 9, true},
        {"empty dotted host", "", 9, false},
        {"not a dotted address", "127.0.0.x", 9, false},
    };
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        RecordingHandler handler;
        CClientSocket socket;
        socket.setSocketHandler(&handler);
        // A time limit of hours: a failure that waited for it would never
        // reach the close within the pump's guard.
        socket.setConnectTimeout(kHoursLong);
        ASSERT_TRUE(socket.connect(attempt.host.c_str(), attempt.port, attempt.byName));
        EXPECT_TRUE(pumpUntil(socket, [&] { return handler.count("closed") > 0; }))
            << "fails at once, not after the time limit";
        pumpFor(socket, 30);
        EXPECT_EQ(handler.events, (std::vector<std::string>{"connect:0", "closed"}));
        EXPECT_FALSE(socket.sendCommand(1, 1)) << "nothing to send on";
    }
}

namespace {

// A loopback listener that never accepts, with its accept queue full, so
// further connects get no answer at all.
class UnansweringListener {
public:
    UnansweringListener() {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_listener, 0);
        socklen_t length = sizeof(address);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        for (int i = 0; i < 2; ++i) {
            const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            m_fillers.push_back(filler);
        }
        // The queue is full once a filler's connect has completed; the
        // other one's stays unanswered. Only a hang ends the wait sooner.
        pollfd entries[2] = {{m_fillers[0], POLLOUT, 0}, {m_fillers[1], POLLOUT, 0}};
        poll(entries, 2, 60000);
    }
    ~UnansweringListener() {
        for (int filler : m_fillers) {
            ::close(filler);
        }
        ::close(m_listener);
    }
    unsigned short port = 0;

private:
    int m_listener = -1;
    std::vector<int> m_fillers;
};

}  // namespace

TEST(ClientSocket, AConnectWithoutAnswerEndsAtItsTimeLimit) {
    UnansweringListener listener;
    RecordingHandler handler;
    CClientSocket socket;
    socket.setSocketHandler(&handler);
    // Beyond the 5 s default, so an end no earlier than it shows that the
    // limit set here is the one that ended the attempt (a timed wait never
    // ends early, however loaded the machine); the pump's guard ends the
    // test should nothing end it.
    socket.setConnectTimeout(6);
    const auto start = Clock::now();
    ASSERT_TRUE(socket.connect("127.0.0.1", listener.port, false));
    EXPECT_TRUE(pumpUntil(socket, [&] { return handler.count("closed") > 0; }));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(5900));
    EXPECT_EQ(handler.events, (std::vector<std::string>{"connect:0", "closed"}));
}

TEST(ClientSocket, ClosingOrDestroyingDuringAConnectEndsItPromptly) {
    UnansweringListener listener;
    RecordingHandler handler;
    std::unique_ptr<HangGuard> destruction;
    {
        CClientSocket socket;
        socket.setSocketHandler(&handler);
        // A limit of hours: a close or destructor that waited for it would hang.
        socket.setConnectTimeout(kHoursLong);
        ASSERT_TRUE(socket.connect("127.0.0.1", listener.port, false));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(socket.close()) << "close is for connected sockets only";
        EXPECT_TRUE(socket.closeSocket());
        EXPECT_FALSE(socket.closeSocket()) << "a handle is closed once";
        EXPECT_TRUE(pumpUntil(socket, [&] { return handler.count("closed") > 0; }));
        EXPECT_EQ(handler.events, (std::vector<std::string>{"connect:0", "closed"}));

        ASSERT_TRUE(socket.connect("127.0.0.1", listener.port, false));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        destruction.reset(new HangGuard("the destructor of a connecting socket"));
    }
}

namespace {

// A loopback listener that never accepts but has room in its queue, so a
// connect to it completes.
class RoomyListener {
public:
    RoomyListener() {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_listener, 16);
        socklen_t length = sizeof(address);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~RoomyListener() { ::close(m_listener); }
    unsigned short port = 0;

private:
    int m_listener = -1;
};

}  // namespace

// A dotted address may be written in the classic shortened forms, with
// hexadecimal or octal parts or as one number.
TEST(ClientSocket, ShortenedDottedAddressesReachTheirHost) {
    RoomyListener listener;
    for (const char* host : {"127.1", "127.0.1", "0x7f.1", "0177.0.0.1", "2130706433"}) {
        SCOPED_TRACE(host);
        RecordingHandler handler;
        CClientSocket socket;
        socket.setSocketHandler(&handler);
        ASSERT_TRUE(socket.connect(host, listener.port, false));
        ASSERT_TRUE(pumpUntil(socket, [&] { return !handler.events.empty(); }));
        EXPECT_EQ(handler.events.front(), "connect:1");
        EXPECT_TRUE(socket.closeSocket());
    }
}

TEST(ClientSocket, ReconnectsByNameAndThenByDottedAddress) {
    PeerProcess peer({"serve", "--scenario", "echo", "--connections", "2"});
    ASSERT_TRUE(peer.started());
    RecordingHandler handler;
    CClientSocket socket;
    socket.setSocketHandler(&handler);
    for (bool byName : {true, false}) {
        handler.events.clear();
        ASSERT_TRUE(socket.connect(byName ? "localhost" : "127.0.0.1", peer.port(), byName));
        EXPECT_FALSE(socket.connect("127.0.0.1", peer.port(), false)) << "busy while connecting";
        ASSERT_TRUE(pumpUntil(socket, [&] { return !handler.events.empty(); }));
        ASSERT_TRUE(socket.sendData(2, 2, "again", 5));
        ASSERT_TRUE(pumpUntil(socket, [&] { return handler.events.size() == 2; }));
        EXPECT_FALSE(socket.sendData(2, 3, bytes(SOCKET_PACKAGE + 1, 0).data(), SOCKET_PACKAGE + 1));
        socket.close();
        ASSERT_TRUE(pumpUntil(socket, [&] { return handler.count("closed") == 1; }));
        EXPECT_EQ(handler.events, (std::vector<std::string>{"connect:1", "msg:2/2:again", "closed"}));
    }
    EXPECT_EQ(peer.waitForExit(), 0);
}

// The receive path stops asking whether our first packet went out once it
// has; a new connection of the same socket must ask again.
TEST(ClientSocket, BytesBeforeTheFirstPacketAreDroppedOnEveryConnection) {
    PeerProcess peer({"serve", "--scenario", "early", "--connections", "2"});
    ASSERT_TRUE(peer.started());
    RecordingHandler handler;
    CClientSocket socket;
    socket.setSocketHandler(&handler);
    for (int connection = 1; connection <= 2; ++connection) {
        SCOPED_TRACE(connection);
        handler.events.clear();
        ASSERT_TRUE(socket.connect("127.0.0.1", peer.port(), false));
        ASSERT_TRUE(pumpUntil(socket, [&] { return !handler.events.empty(); }));
        ASSERT_TRUE(earlyBytesTaken(socket, peer.port()));
        ASSERT_TRUE(socket.sendData(1, 1, "hello", 5));
        ASSERT_TRUE(pumpUntil(socket, [&] { return handler.events.size() >= 2; }));
        socket.close();
        ASSERT_TRUE(pumpUntil(socket, [&] { return handler.count("closed") == 1; }));
        EXPECT_EQ(handler.events, (std::vector<std::string>{"connect:1", "msg:1/1:hello", "closed"}));
    }
    EXPECT_EQ(peer.waitForExit(), 0);
}

TEST(ClientSocket, DiscardDropsQueuedPacketsButReportsTheEnd) {
    PeerProcess peer({"serve", "--scenario", "two_in_one"});
    ASSERT_TRUE(peer.started());
    RecordingHandler handler;
    CClientSocket socket;
    socket.setSocketHandler(&handler);
    ASSERT_TRUE(socket.connect("127.0.0.1", peer.port(), false));
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!socket.isConnected() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(socket.sendData(1, 1, "hello", 5));
    // The peer answers with three packets; once the client has taken all
    // their bytes off the connection they are queued (nothing dispatches here).
    const std::string sent = peer.nextLine();
    ASSERT_EQ(sent.rfind("SENT ", 0), 0u) << sent;
    const size_t sentBytes = std::stoul(sent.substr(5));
    const auto guard = Clock::now() + std::chrono::minutes(1);
    while (!bytesTaken(peer.port(), sentBytes) && Clock::now() < guard) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(bytesTaken(peer.port(), sentBytes)) << "three packets queued";
    socket.discardAllPacketsAndDisconnect();
    EXPECT_TRUE(pumpUntil(socket, [&] { return handler.count("closed") > 0; }));
    pumpFor(socket, 30);
    EXPECT_EQ(handler.events, (std::vector<std::string>{"connect:1", "closed"}));
    EXPECT_EQ(peer.waitForExit(), 0);
}

TEST(ClientSocket, DestroyingAConnectedSocketStopsItsThreads) {
    PeerProcess peer({"serve", "--scenario", "echo"});
    ASSERT_TRUE(peer.started());
    RecordingHandler handler;
    {
        CClientSocket socket;
        socket.setSocketHandler(&handler);
        ASSERT_TRUE(socket.connect("127.0.0.1", peer.port(), false));
        ASSERT_TRUE(pumpUntil(socket, [&] { return !handler.events.empty(); }));
        ASSERT_TRUE(socket.sendData(1, 1, "x", 1));
    }
    EXPECT_EQ(peer.waitForExit(), 0) << "the connection was closed by the destructor";
    EXPECT_EQ(handler.events, (std::vector<std::string>{"connect:1"})) << "pending events are dropped";
}

namespace {
std::mutex g_logMutex;
std::vector<std::string> g_logLines;
void recordLogLine(const char* text) {
    std::lock_guard<std::mutex> guard(g_logMutex);
    g_logLines.emplace_back(text);
}
}  // namespace

TEST(NetLog, LinesReachTheGameLog) {
    const std::string line = "network log line " + std::to_string(::getpid());
    netLog(line.c_str());
    std::ifstream in(getGameLogPath(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_NE(content.str().find("] " + line + "\r\n"), std::string::npos);
}

// The idle counting, with the checks made directly rather than waited for:
// each 5.5 s check counts 5 whole seconds, and the sixth one without a reset
// closes the connection.
TEST(ClientSocket, IdleChecksCloseAtTheSixthCheckWithoutAReset) {
    struct Case {
        const char* peerScenario;
        bool peerKeepsSending;
        const char* logLine;
    };
    for (const Case& c : {Case{"silent", false, "socket int time no recv,closed"},
                          Case{"push", true, "socket int time no send,closed"}}) {
        SCOPED_TRACE(c.peerScenario);
        PeerProcess peer({"serve", "--scenario", c.peerScenario});
        ASSERT_TRUE(peer.started());
        {
            std::lock_guard<std::mutex> guard(g_logMutex);
            g_logLines.clear();
        }
        const NetLogSink previous = setNetLogSink(&recordLogLine);
        RecordingHandler handler;
        CClientSocket socket;
        socket.setSocketHandler(&handler);
        ASSERT_TRUE(socket.connect("127.0.0.1", peer.port(), false));
        ASSERT_TRUE(pumpUntil(socket, [&] { return !handler.events.empty(); }));
        ASSERT_TRUE(socket.sendData(1, 1, "hello", 5));
        for (int check = 1; check <= 6; ++check) {
            if (c.peerKeepsSending) {
                const size_t seen = handler.events.size();
                ASSERT_TRUE(pumpUntil(socket, [&] { return handler.events.size() > seen; }));
            }
            EXPECT_EQ(socket.checkIdle(5.5f), check < 6) << "check " << check;
        }
        EXPECT_TRUE(pumpUntil(socket, [&] { return handler.count("closed") > 0; }));
        setNetLogSink(previous);
        EXPECT_EQ(handler.count("closed"), 1u);
        std::lock_guard<std::mutex> guard(g_logMutex);
        EXPECT_EQ(g_logLines, (std::vector<std::string>{c.logLine}));
    }
}

// Takes its 30 counted seconds (the close comes 33 s after connecting; how
// soon after the limit it comes on a loaded machine is net_bench's figure).
// A timed wait never ends early, so the close comes no sooner than the limit.
TEST(ClientSocket, ASilentServerIsClosedAtTheIdleLimit) {
    PeerProcess peer({"serve", "--scenario", "silent"});
    ASSERT_TRUE(peer.started());
    {
        std::lock_guard<std::mutex> guard(g_logMutex);
        g_logLines.clear();
    }
    const NetLogSink previous = setNetLogSink(&recordLogLine);
    RecordingHandler handler;
    CClientSocket socket;
    socket.setSocketHandler(&handler);
    const auto start = Clock::now();
    ASSERT_TRUE(socket.connect("127.0.0.1", peer.port(), false));
    ASSERT_TRUE(pumpUntil(socket, [&] { return !handler.events.empty(); }));
    ASSERT_TRUE(socket.sendData(1, 1, "hello", 5));
    EXPECT_TRUE(pumpUntil(socket, [&] { return handler.count("closed") > 0; }, 5 * 60000));
    const auto elapsed = Clock::now() - start;
    setNetLogSink(previous);
    EXPECT_GE(elapsed, std::chrono::milliseconds(27500));
    EXPECT_EQ(handler.events, (std::vector<std::string>{"connect:1", "closed"}));
    std::lock_guard<std::mutex> guard(g_logMutex);
    EXPECT_EQ(g_logLines, (std::vector<std::string>{"socket int time no recv,closed"}));
    EXPECT_EQ(peer.waitForExit(), 0);
}
