// The update scene in a real window against the loopback logon server: the
// status texts of a check that the server answers with an error, a tap while
// the check runs that changes nothing, and a tap after the failure (once the
// connection has ended) that repeats the whole check; and a connection that
// ends before any answer, which fails the check with the same retry.
#include <gtest/gtest.h>

#include <string>

#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCScene.h"
#include "CCSet.h"
#include "GameLog.h"
#include "LaunchParams.h"
#include "UpdateTestSupport.h"
#include "UpdaterScene.h"

using namespace cocos2d;

namespace {

const char kChecking[] = "正在检查更新...";
const char kServerError[] = "无法下载更新信息，请稍后重试。";
const char kConnectFailed[] = "无法获取更新信息，请稍后重试。";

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
// the updater is shared, and an end still on its way would otherwise reach
// the next test's scene as the end of that scene's own connection.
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

}  // namespace
