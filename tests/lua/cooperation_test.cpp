// The cooperation family on the real Lua state: every function answers with
// its documented type or fixed value, wrong arguments raise the binding's
// error, the battery and signal-level setters call their new handler at
// once, logout releases the login handler, and handlers nobody will call are
// not kept.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "CooperationCallbacks.h"
#include "ScriptStateFixture.h"
#include "TestFiles.h"
#include "UpdateFolders.h"

namespace {

// Adds nothing to the base fixture but its own suite name. The tests also reach
// CooperationCallbacks::instance() directly, to report what a platform would, so a value reported
// there has to be put back by the test.
class CooperationTest : public ScriptStateFixture {};

// The expected texts tell no result from a false one. A function returning nothing leaves only
// pcall's own true, so the result loop in run() does not execute and the text ends after "ok: "; a
// returned false reads "ok: false" and a nil would read "ok: nil".
TEST_F(CooperationTest, EveryFunctionAnswersItsFixedResult) {
  // In the rows with wrong arguments, "[no object]" stands on either side: as the expected type
  // when there is one argument too many, and as the given type when one is left out.
  struct Case {
    const char* chunk;
    std::string expected;
  } cases[] = {
      {"return cooperationSetVoiceCallback(function() end)", "ok: "},
      {"return cooperationInitRecord('x')", "ok: "},
      {"return cooperationStartRecord()", "ok: "},
      {"return cooperationStopRecord()", "ok: "},
      {"return cooperationStartPlay('x')", "ok: "},
      {"return cooperationStopPlay()", "ok: "},
      {"return cooperationDownload('x')", "ok: "},
      {"return cooperationUpload('x')", "ok: "},
      {"return cooperationDeleteRecord('x')", "ok: "},
      {"return cooperationLogin(true, function() end, 'a', false, 'b', true)", "ok: "},
      {"return cooperationLogout()", "ok: "},
      {"return cooperationUpdateFullApk(function() end)", "ok: "},
      {"return cooperationRecharge(6, 'a', 'b')", "ok: false"},
      {"return cooperationShare('a', 'b', 'c', 'd', SHARE_PLATFORM_WECHAT)", "ok: false"},
      {"return cooperationCopyToWechat('x')", "ok: "},
      {"return cooperationRegularize()", "ok: false"},
      {"return cooperationSetRechargeCallback(function() end)", "ok: "},
      {"return cooperationSetRegularizeCallback(function() end)", "ok: "},
      {"return cooperationSetShareCallback(function() end)", "ok: "},
      {"return cooperationSetLogoutCallback(function() end)", "ok: "},
      {"return cooperationSetReLoginCallback(function() end)", "ok: "},
      {"return setLoginParam('x')", "ok: "},
      {"return cooperationSetSignalStatusChangedCallback(function() error('not called') end)", "ok: "},
      {"return cooperationInstallApp('/no/such/package.apk')", "ok: "},
      {"return cooperationGetExtraParams()", "ok: \"\""},
      {"return cooperationSmsPay(1, 'a', 'b', 'c')", "ok: false"},
      {"return CooperationGetPhoneNo()", "ok: \"\""},
      {"return cooperationCheckAppInstalled('x')", "ok: false"},
      {"return submitExtendData('x')", "ok: "},
      {"return cooperationStartAppMsgPush('x')", "ok: false"},
      {"return cooperationEnableAppMsgPush('x', true)", "ok: false"},
      {"return cooperationGetLocation()", "ok: \"\""},
      {"return cooperationGetJumpRoomID()", "ok: \"\""},
      {"return cooperationGetUnionID()", "ok: \"\""},
      {"return cooperationResetJumpRoomID()", "ok: "},
      {"return setDeviceOrientation(ORIENTATION_LANDSCAPE, function() end)", "ok: true"},
      // Wrong argument lists.
      {"return cooperationGetUnionID(1)", argumentError("cooperationGetUnionID", 1, "number", "[no object]")},
      {"return cooperationSetLogoutCallback(7)",
       argumentError("cooperationSetLogoutCallback", 1, "number", "LUA_FUNCTION")},
      {"return cooperationEnableAppMsgPush('x', 1)", argumentError("cooperationEnableAppMsgPush", 2, "number", "boolean")},
      {"return cooperationRecharge({}, 'a', 'b')", argumentError("cooperationRecharge", 1, "table", "number")},
      {"return cooperationLogin(true, function() end, 'a', false, 'b')",
       argumentError("cooperationLogin", 6, "[no object]", "boolean")},
  };
  // The rows run in order on one Lua state, so a handler set by one row may still be registered
  // when later rows run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    EXPECT_EQ(run(c.chunk), c.expected);
  }
}

TEST_F(CooperationTest, BatteryAndSignalSettersReplayTheLastReport) {
  // The handler fills got while the setter is still running. Were it not called at once, got would
  // be nil, indexing it would raise an error and the text would begin with "error:".
  EXPECT_EQ(run("local got cooperationSetBatteryChangedCallback(function(l, c) got = {l, c} end) "
                "return got[1], got[2]"),
            "ok: 0, false");
  // Setting a handler again without a new report gives the same values, so the replay happens for
  // each new handler and not just for the first.
  EXPECT_EQ(run("local got cooperationSetBatteryChangedCallback(function(l, c) got = {l, c} end) "
                "return got[1], got[2]"),
            "ok: 0, false");
  // The signal level starts from other values than the battery: level 0 with the flag true.
  EXPECT_EQ(run("local got cooperationSetSignalLevelChangedCallback(function(l, f) got = {l, f} end) "
                "return got[1], got[2]"),
            "ok: 0, true");
  // This report comes between two setters, and the next handler set must hear 80, true and no
  // longer the starting values.
  CooperationCallbacks::instance().batteryChanged(80, true);
  EXPECT_EQ(run("local got cooperationSetBatteryChangedCallback(function(l, c) got = {l, c} end) "
                "return got[1], got[2]"),
            "ok: 80, true");
  // Puts back the values that the first check of this test relies on, since the report would
  // otherwise stay for whatever runs next in the process.
  CooperationCallbacks::instance().batteryChanged(0, false);
}

TEST_F(CooperationTest, LogoutReleasesTheLoginHandlerAndTellsTheLogoutHandler) {
  // calls is a global so that the later chunks can read and extend it; a local would end with its
  // chunk. The login handler would add an entry beginning with "login ", so the single entry
  // "logout1" shows that only the logout handler was told, with code 1.
  EXPECT_EQ(run("calls = {} "
                "cooperationSetLogoutCallback(function(what, code) calls[#calls + 1] = what .. code end) "
                "cooperationLogin(true, function(a) calls[#calls + 1] = 'login ' .. a end, '', false, '', false) "
                "cooperationLogout() return table.concat(calls, ';')"),
            "ok: \"logout1\"");
  CooperationCallbacks::instance().loginFailed(5);  // finds no login handler any more
  EXPECT_EQ(run("return table.concat(calls, ';')"), "ok: \"logout1\"");

  // A second login registers a new handler. The failure answers it with FAIL and 5, and that
  // answer uses it up, so the cancel with 6 adds nothing to the list.
  run("cooperationLogin(true, function(a, b) calls[#calls + 1] = a .. b end, '', false, '', false)");
  CooperationCallbacks::instance().loginFailed(5);
  CooperationCallbacks::instance().loginCancelled(6);  // released after the first answer
  EXPECT_EQ(run("return table.concat(calls, ';')"), "ok: \"logout1;FAIL5\"");
}

TEST_F(CooperationTest, HandlersThatAreNeverCalledAreNotKept) {
  // Counts are compared with this starting value, since other handlers may already be held in the
  // Lua state.
  const int before = toluafix_function_count(L);
  run("for i = 1, 5 do cooperationSetVoiceCallback(function() end) end");
  // Five voice handlers leave the count unchanged: the setter accepts them but holds no reference,
  // so Lua is free to collect them.
  EXPECT_EQ(toluafix_function_count(L), before);
  run("for i = 1, 5 do cooperationSetShareCallback(function() end) end");
  EXPECT_EQ(toluafix_function_count(L), before + 1);  // one slot, one reference
}

}  // namespace

namespace {

TEST_F(CooperationTest, InstallAppLeavesAPackageOfTheUpdateFolderAlone) {
  // Installing is a partner platform's service: even a package lying where
  // the updater keeps its own is neither made executable nor started.
  ScratchFolder scratch;
  setUpdateFolder(scratch.path());
  const std::string package = scratch / "game.apk";
  writeWholeFile(package, "#!/bin/sh\nexit 0\n");
  // Without an execute bit at the start, a handler that prepared the package for running would
  // show up in the mode read below.
  ASSERT_EQ(chmod(package.c_str(), 0600), 0);
  EXPECT_EQ(run("return cooperationInstallApp('" + package + "')"), "ok: ");
  struct stat info;
  ASSERT_EQ(stat(package.c_str(), &info), 0);
  // The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type
  // that st_mode also carries.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  // The script function returns nothing, so the answer of the handler behind it is checked by a
  // direct call.
  EXPECT_TRUE(CooperationCallbacks::instance().installApp(package));
  // The update folder is a setting outside this test, so it must not go on pointing at the scratch
  // folder.
  setUpdateFolder("");
}

TEST_F(CooperationTest, AppDownloadHandlerHearsTheOutcomeOnce) {
  // A package by plain http has no record to check it against: refused at once.
  EXPECT_EQ(run("local got = {} downloadAndInstallAppFromURL('http://127.0.0.1:9/app', "
                "function(state, text) got[#got + 1] = state .. ' ' .. tostring(text) end) "
                "return table.concat(got, ';')"),
            "ok: \"failed 下载安装包文件失败。\"");
  // The number passes as the first argument, and the error therefore names the missing handler in
  // second place.
  EXPECT_EQ(run("return downloadAndInstallAppFromURL(1)"),
            argumentError("downloadAndInstallAppFromURL", 2, "[no object]", "LUA_FUNCTION"));
}

}  // namespace
