// The update scene in a real window against the loopback logon server: the
// status texts of a check that the server answers with an error, a tap while
// the check runs that changes nothing, and a tap after the failure (once the
// connection has ended) that repeats the whole check.
#include <gtest/gtest.h>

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

TEST(UpdaterSceneInWindow, TapRetriesOnlyAfterAFailedCheckHasEnded) {
    ScratchFolder scratch;
    setGameLogPath(scratch / "game.log");
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    ASSERT_NE(view, nullptr);
    CCDirector::sharedDirector()->setOpenGLView(view);

    ScriptPeer logon("tests/update/peer/logon_server.py", {"serve", "--scenario", "error", "--connections", "2"});
    ASSERT_TRUE(logon.started());
    LaunchParams& params = getLaunchParams();
    params.update = true;
    params.logonAddr = "127.0.0.1";
    params.logonPort = logon.port();
    params.launch = "nomodule";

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
    for (int i = 0; i < 20; ++i) tickOnce();
    EXPECT_EQ(logon.waitForExit(60000), 0) << "the server did not see two queries";

    touches->release();
    scene->release();
}

}  // namespace
