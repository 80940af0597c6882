// The update scene in a real window against the loopback logon server: the
// status texts of a check that the server answers with an error, a tap while
// the check runs that changes nothing, and a tap after the failure (once the
// connection has ended) that repeats the whole check; a connection that ends
// before any answer, which fails the check with the same retry; and the
// scene's time limit meeting events still queued from the query it ends.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCScene.h"
#include "CCSet.h"
#include "GameLog.h"
#include "LaunchParams.h"
#include "MainScript.h"
#include "SocketEventDispatcher.h"
#include "UpdateTestSupport.h"
#include "UpdaterImpl.h"
#include "UpdaterScene.h"

using namespace cocos2d;

namespace {

const char kChecking[] = "正在检查更新...";
const char kServerError[] = "无法下载更新信息，请稍后重试。";
const char kConnectFailed[] = "无法获取更新信息，请稍后重试。";
const char kLoading[] = "正在加载...";

// A window for the scene and the launch parameters of a check against the
// loopback logon server.
void prepareCheck(int logonPort) {
    CCDirector::sharedDirector()->setOpenGLView(CCEGLView::sharedOpenGLView());
    LaunchParams& params = getLaunchParams();
    params.update = true;
    params.logonAddr = "127.0.0.1";
    params.logonPort = logonPort;
    params.launch = "nomodule";
}

// The connection's end (which stops the scene's time limit) follows a
// failure from the network thread. A test waits for it before its scene goes:
// the updater is shared, and its socket starts the next test's query only
// once this connection has ended.
bool seesTheConnectionEnd(UpdaterScene* scene) {
    return tickUntil([scene] { return scene->numberOfRunningActions() == 0; }, 60000);
}

TEST(UpdaterSceneInWindow, TapRetriesOnlyAfterAFailedCheckHasEnded) {
    ScratchFolder scratch;
    setGameLogPath(scratch / "game.log");
    ASSERT_NE(CCEGLView::sharedOpenGLView(), nullptr);
    ScriptPeer logon("tests/update/peer/logon_server.py", {"serve", "--scenario", "error", "--connections", "2"});
    ASSERT_TRUE(logon.started());
    prepareCheck(logon.port());

    UpdaterScene* scene = UpdaterScene::create();
    ASSERT_NE(scene, nullptr);
    scene->retain();
    EXPECT_EQ(scene->statusText(), kChecking);
    CCSet* touches = new CCSet();

    scene->ccTouchesBegan(touches, nullptr);  // still checking: nothing happens
    EXPECT_EQ(scene->statusText(), kChecking);

    ASSERT_TRUE(tickUntil([&] { return scene->statusText() == kServerError; }));
    // The connection's end follows the error from the network thread; once it
    // is in, a tap checks again. Tapping until then copes with a slow machine.
    EXPECT_TRUE(tickUntil([&] {
        scene->ccTouchesBegan(touches, nullptr);
        return scene->statusText() == kChecking;
    }));
    ASSERT_TRUE(tickUntil([&] { return scene->statusText() == kServerError; }));
    EXPECT_TRUE(seesTheConnectionEnd(scene));
    EXPECT_EQ(logon.waitForExit(60000), 0) << "the server did not see two queries";

    touches->release();
    scene->release();
}

// The connection ends with no answer that decides the check: the scene
// offers the retry of an unreachable server, and a tap checks again (the
// peer sees a second query). No module update or script starts meanwhile.
class UpdaterSceneEndWithoutAnswer : public testing::TestWithParam<const char*> {};

TEST_P(UpdaterSceneEndWithoutAnswer, FailsTheCheckAndATapRetries) {
    ScratchFolder scratch;
    setGameLogPath(scratch / "game.log");
    ASSERT_NE(CCEGLView::sharedOpenGLView(), nullptr);
    ScriptPeer logon("tests/update/peer/logon_server.py", {"serve", "--scenario", GetParam(), "--connections", "2"});
    ASSERT_TRUE(logon.started());
    prepareCheck(logon.port());

    UpdaterScene* scene = UpdaterScene::create();
    ASSERT_NE(scene, nullptr);
    scene->retain();
    CCSet* touches = new CCSet();
    // A guard only: the end comes at once, long before the 10 s time limit.
    const bool failed = tickUntil([&] { return scene->statusText() == kConnectFailed; }, 60000);
    EXPECT_TRUE(failed) << "still showing: " << scene->statusText();
    if (failed) {
        scene->ccTouchesBegan(touches, nullptr);
        EXPECT_EQ(scene->statusText(), kChecking);
        EXPECT_TRUE(tickUntil([&] { return scene->statusText() == kConnectFailed; }, 60000))
            << "still showing: " << scene->statusText();
        EXPECT_EQ(logon.waitForExit(60000), 0) << "the server did not see two queries";
        EXPECT_TRUE(seesTheConnectionEnd(scene));
    }

    touches->release();
    scene->release();
}

INSTANTIATE_TEST_SUITE_P(PeerBehaviours, UpdaterSceneEndWithoutAnswer, testing::Values("refuse", "garbage"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "refuse" ? "ClosesAfterTheQuery" : "SendsNoAnswer";
                         });

// ---- The time limit and events still queued from the query it ends ----

int s_scriptStarts = 0;

void countScriptStart(const MainScriptOutcome&) {
    ++s_scriptStarts;
}

// Each frame hands out one socket event, so a test decides which of the
// queued events the scene has seen when it fires the time limit or taps.
class UpdaterSceneQueuedEvents : public testing::Test {
 protected:
    void SetUp() override {
        useGameLog(scratch / "game.log");
        SocketEventDispatcher::setHandleOneMsgInOneFrame(true);
        s_scriptStarts = 0;
        setStartScriptOutcomeHook(&countScriptStart);
        touches = new CCSet();
    }
    void TearDown() override {
        if (scene != nullptr) {
            scene->stopAllActions();
            scene->release();
        }
        touches->release();
        setStartScriptOutcomeHook(nullptr);
        SocketEventDispatcher::setHandleOneMsgInOneFrame(false);
        leaveNoConnectionBehind();
    }

    // The scene of a check against the peer, kept until the test ends.
    UpdaterScene* startCheck(const ScriptPeer& logon) {
        prepareCheck(logon.port());
        scene = UpdaterScene::create();
        if (scene != nullptr) scene->retain();
        return scene;
    }

    // Whatever a test left (a failed one may leave a connection open), the
    // next test's query starts on an idle socket.
    static void leaveNoConnectionBehind() {
        Updater::getInstance().clearCallback();
        Updater::getInstance().cancelQuery();
        tickUntil([] { return socketIsIdle(); }, 60000);
        tickOnce();
    }

    static bool socketIsIdle() {
        return Updater::getInstance().impl()->socket.state() == CClientSocket::kIdle;
    }

    void useGameLog(const std::string& path) {
        logPath = path;
        setGameLogPath(path);
    }

    int queriesSent() const {
        const std::string log = fileExists(logPath) ? readWholeFile(logPath) : std::string();
        int count = 0;
        for (size_t at = log.find(kQuerySent); at != std::string::npos; at = log.find(kQuerySent, at + 1)) ++count;
        return count;
    }

    // Ticks until the query has gone out, and not one frame more: the
    // events that follow stay queued.
    bool tickUntilQuerySent() {
        return tickUntil([this] { return queriesSent() == 1; });
    }

    // Waits, without handing out events, until the connection has ended on
    // the network thread: everything it received and its end are queued.
    static bool waitUntilConnectionEndIsQueued() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!socketIsIdle()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // What the scene's time-limit action does when it runs out.
    void fireTimeLimit() {
        scene->stopAllActions();
        scene->onTimeout();
    }

    static void tickFrames(int frames) {
        for (int i = 0; i < frames; ++i) tickOnce();
    }

    // Taps, and between taps hands out events, until a tap starts a new
    // check; stops early when the scripts start instead.
    bool tapUntilRetried() {
        return tickUntil([&] {
            scene->ccTouchesBegan(touches, nullptr);
            return scene->statusText() == kChecking || s_scriptStarts > 0;
        }) && scene->statusText() == kChecking;
    }

    static constexpr const char* kQuerySent = "Connected, querying simple version...";
    ScratchFolder scratch;
    std::string logPath;
    CCSet* touches = nullptr;
    UpdaterScene* scene = nullptr;
};

// The time limit ends a check whose connection has ended on the network
// thread while its events are still queued: its end alone, or its answer
// "no update" and its end. What the ended query still delivers changes
// nothing: the failure stays, the scripts wait for a tap, and the check the
// tap starts (answered "no update") runs on its own time limit to the start.
struct QueuedCase {
    const char* name;
    const char* firstAnswer;
    int framesBeforeTap;  // handed out between the failure and the first tap
};

class UpdaterSceneTimeLimitWithQueuedEvents : public UpdaterSceneQueuedEvents,
                                              public testing::WithParamInterface<QueuedCase> {};

TEST_P(UpdaterSceneTimeLimitWithQueuedEvents, DropsWhatTheEndedQueryStillDelivers) {
    ASSERT_NE(CCEGLView::sharedOpenGLView(), nullptr);
    ScriptPeer logon("tests/update/peer/logon_server.py",
                     {"serve", "--scenario", std::string(GetParam().firstAnswer) + ",noupdate", "--connections", "2"});
    ASSERT_TRUE(logon.started());
    ASSERT_NE(startCheck(logon), nullptr);

    ASSERT_TRUE(tickUntilQuerySent());
    ASSERT_TRUE(waitUntilConnectionEndIsQueued());
    fireTimeLimit();
    EXPECT_EQ(scene->statusText(), kConnectFailed);
    tickFrames(GetParam().framesBeforeTap);
    EXPECT_EQ(scene->statusText(), kConnectFailed);
    EXPECT_EQ(s_scriptStarts, 0) << "the scripts started after the failure without a tap";

    ASSERT_TRUE(tapUntilRetried()) << "showing: " << scene->statusText();
    EXPECT_EQ(scene->numberOfRunningActions(), 1u) << "the new check has no time limit";
    EXPECT_TRUE(tickUntil([&] { return scene->statusText() != kChecking; }));
    EXPECT_EQ(scene->statusText(), kLoading) << "the new check did not end in its own answer";
    EXPECT_TRUE(seesTheConnectionEnd(scene));
    EXPECT_EQ(s_scriptStarts, 1);
    EXPECT_EQ(logon.waitForExit(60000), 0) << "the server did not see two queries";
}

INSTANTIATE_TEST_SUITE_P(Orderings, UpdaterSceneTimeLimitWithQueuedEvents,
                         testing::Values(QueuedCase{"EndQueuedTapAtOnce", "refuse", 0},
                                         QueuedCase{"AnswerQueuedDeliveredBeforeTheTap", "noupdate-close", 3}),
                         [](const testing::TestParamInfo<QueuedCase>& info) { return info.param.name; });

// The time limit runs out after the answer "no update" has started the
// scripts but before the connection's end: the check is over, so no failure
// is shown and a tap starts nothing a second time.
TEST_F(UpdaterSceneQueuedEvents, TimeLimitAfterTheAnswerChangesNothing) {
    ASSERT_NE(CCEGLView::sharedOpenGLView(), nullptr);
    ScriptPeer logon("tests/update/peer/logon_server.py", {"serve", "--scenario", "noupdate"});
    ASSERT_TRUE(logon.started());
    ASSERT_NE(startCheck(logon), nullptr);

    ASSERT_TRUE(tickUntil([] { return s_scriptStarts == 1; }));
    fireTimeLimit();
    EXPECT_EQ(scene->statusText(), kLoading);
    EXPECT_TRUE(tickUntil([] { return !Updater::getInstance().isConnectionActive(); }));
    scene->ccTouchesBegan(touches, nullptr);
    tickFrames(3);
    EXPECT_EQ(scene->statusText(), kLoading);
    EXPECT_EQ(s_scriptStarts, 1);
    EXPECT_EQ(logon.waitForExit(60000), 0);
}

}  // namespace
