// The application package installer: the package query's payload (byte
// layout, and exactly what reaches the loopback logon server), the download
// from the loopback file server, the MD5 shortcut that uses a stored package
// without a download, and a missing package. A package is a program: once
// its MD5 matches it is started and the program quits; one that differs
// from its record, or comes by plain http without a record, never runs; one
// that cannot be started is told to the script after "succeeded", and the
// program goes on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "AppInstaller.h"
#include "CCFrameGate.h"
#include "CCLuaEngine.h"
#include "LuaEval.h"
#include "ScriptApi.h"
#include "PlatformServices.h"
#include "GameLog.h"
#include "LaunchParams.h"
#include "ModuleUpdater.h"
#include "UpdateFolders.h"
#include "UpdateTestSupport.h"
#include "Md5Digest.h"

namespace {

struct Report {
    int code;
    std::string text;
    bool hasText;
};

std::vector<Report>& reports() {
    static std::vector<Report> list;
    return list;
}

void record(void*, int code, void* data) {
    if (code == kModuleProgress) return;
    reports().push_back(Report{code, data ? static_cast<const char*>(data) : "", data != nullptr});
}

std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(AppVersionRequest, ByteLayout) {
    const std::string eight = buildAppVersionRequest("tinygame", 7, "win32");
    ASSERT_EQ(eight.size(), 64u);
    std::string expected(64, '\0');
    std::memcpy(&expected[0], "tinygame", 8);
    expected[9] = ':';
    expected[10] = 7;
    std::memcpy(&expected[32], "win32", 5);
    EXPECT_EQ(hexOf(eight), hexOf(expected));

    const std::string name27(27, 'n');
    const std::string long27 = buildAppVersionRequest(name27, 7, "win32");
    EXPECT_EQ(long27.substr(0, 27), name27);
    EXPECT_EQ(long27.substr(27, 5), std::string(5, '\0'));  // no ":" and no id

    EXPECT_EQ(buildAppVersionRequest(std::string(32, 'n'), 7, "win32").substr(0, 32), std::string(32, '\0'));
}

class AppInstallerTest : public ::testing::Test {
 protected:
    void SetUp() override {
        setGameLogPath(scratch / "game.log");
        setUpdateFolder(scratch / "VeldraUpdate");
        mkdir((scratch / "VeldraUpdate").c_str(), 0755);
        reports().clear();
        cocos2d::s_bFrameSkipping = true;
    }
    void TearDown() override {
        cocos2d::s_bFrameSkipping = true;
        // The installer keeps its listener for the life of the process; no
        // test may hear through the one an earlier test set.
        AppUpdater::getInstance().callback = nullptr;
        AppUpdater::getInstance().context = nullptr;
    }

    // Quitting as the scripts do turns frame skipping off first.
    bool quitAsked() const { return !cocos2d::s_bFrameSkipping; }

    // Serves a manifest naming the package, then asks for the application.
    void installThroughLogon(int filePort, const std::string& md5, int finalCode = kModuleUpdateFailed) {
        installThroughLogon(
            filePort, md5, [] { AppInstaller::downloadAndInstall("tinygame", record, nullptr); },
            [&] { return !reports().empty() && reports().back().code == finalCode; });
    }
    // The same with the request made by `start` and its end told by `done`.
    void installThroughLogon(int filePort, const std::string& md5, const std::function<void()>& start,
                             const std::function<bool()>& done) {
        const std::string manifest = scratch / "manifest.json";
        writeWholeFile(manifest, "{\"UpdateAddress\":\"http://127.0.0.1:" + std::to_string(filePort) +
                                     "/\",\"SimpleVersion\":{\"apkinfo\":{\"version\":\"9\",\"md5\":\"" + md5 +
                                     "\",\"size\":" + std::to_string(package.size()) +
                                     "},\"updateversion\":\"u7\",\"modules\":[]}}");
        const std::string payload = buildAppVersionRequest("tinygame", currentUserId(), "win32");
        ScriptPeer logon("tests/update/peer/logon_server.py",
                         {"serve", "--scenario", "manifest", "--reply-file", manifest, "--expect", hexOf(payload)});
        ASSERT_TRUE(logon.started());
        getLaunchParams().logonAddr = "127.0.0.1";
        getLaunchParams().logonPort = logon.port();
        start();
        EXPECT_TRUE(tickUntil(done));
        EXPECT_EQ(logon.waitForExit(60000), 0) << "the query payload differed";
    }

    // Waits for the started package to write its marker (its own path).
    bool packageRan() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (readWholeFile(marker()) == scratch / "VeldraUpdate/tinygame.apk\n") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::string marker() const { return scratch / "marker"; }

    ScratchFolder scratch;
    const std::string package = "#!/bin/sh\necho \"$0\" > '" + marker() + "'\n";
};

TEST_F(AppInstallerTest, DownloadedPackageIsStartedAndTheProgramQuits) {
    writeWholeFile(scratch / "server/AppFiles/tinygame.9_u7.zip", package);
    ScriptPeer files("tests/update/peer/file_server.py", {"--root", scratch / "server"});
    ASSERT_TRUE(files.started());
    installThroughLogon(files.port(), md5HexOfBytes(package.data(), package.size()), kPackageComplete);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].code, kPackageComplete);
    EXPECT_TRUE(quitAsked());
    EXPECT_TRUE(packageRan());
}

TEST_F(AppInstallerTest, StoredPackageWithTheSameMd5IsUsedWithoutADownload) {
    writeWholeFile(scratch / "VeldraUpdate/tinygame.apk", package);
    ScriptPeer files("tests/update/peer/file_server.py", {"--root", scratch / "server"});  // serves nothing
    ASSERT_TRUE(files.started());
    installThroughLogon(files.port(), upper(md5HexOfBytes(package.data(), package.size())), kPackageComplete);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_TRUE(quitAsked());
    EXPECT_TRUE(packageRan());
}

// The package arrived and its MD5 matched, but it cannot be started: the
// script's function hears "succeeded" and then the failure with its reason,
// and the program goes on.
TEST_F(AppInstallerTest, ScriptHearsWhenTheDownloadedPackageCannotStart) {
    const std::string notAProgram = "no interpreter line, no machine code\n";
    const std::string stored = scratch / "VeldraUpdate/tinygame.apk";
    writeWholeFile(stored, notAProgram);
    cocos2d::CCScriptEngineManager::sharedManager()->setScriptEngine(cocos2d::CCLuaEngine::defaultEngine());
    lua_State* L = cocos2d::CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    registerScriptApi(L);
    ScriptPeer files("tests/update/peer/file_server.py", {"--root", scratch / "server"});  // serves nothing
    ASSERT_TRUE(files.started());
    installThroughLogon(
        files.port(), md5HexOfBytes(notAProgram.data(), notAProgram.size()),
        [&] {
            evalLua(L, "heard = {} downloadAndInstallApp('tinygame', function(state, text) "
                       "heard[#heard + 1] = state .. ' ' .. tostring(text) end)");
        },
        [&] { return evalLua(L, "return #heard") == "2"; });
    EXPECT_EQ(evalLua(L, "return table.concat(heard, ';')"),
              "succeeded nil;failed cannot start " + stored + ": Exec format error");
    EXPECT_FALSE(quitAsked());
    cocos2d::CCScriptEngineManager::sharedManager()->removeScriptEngine();
}

TEST_F(AppInstallerTest, PackageThatDiffersFromItsRecordNeverRuns) {
    writeWholeFile(scratch / "server/AppFiles/tinygame.9_u7.zip", package + "# altered\n");
    ScriptPeer files("tests/update/peer/file_server.py", {"--root", scratch / "server"});
    ASSERT_TRUE(files.started());
    installThroughLogon(files.port(), md5HexOfBytes(package.data(), package.size()));
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].text, "下载安装包文件失败。");
    EXPECT_FALSE(fileExists(scratch / "VeldraUpdate/tinygame.apk"));
    EXPECT_FALSE(quitAsked());
}

TEST_F(AppInstallerTest, PackageByPlainHttpUrlWithoutARecordIsRefused) {
    AppUpdater::downloadAppFromURL("http://127.0.0.1:9/app.bin", record, nullptr);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].text, "下载安装包文件失败。");
    EXPECT_FALSE(quitAsked());
}

TEST_F(AppInstallerTest, PackageNameThatLeavesTheUpdateFolderIsRefused) {
    // A download by name reports to the listener the last request set.
    AppUpdater::getInstance().callback = record;
    for (const char* name : {"../outside", "sub/inner", ".."}) {
        SCOPED_TRACE(name);
        reports().clear();
        AppUpdater::downloadApp("https://127.0.0.1:9/app.bin", 0, name, "");
        ASSERT_EQ(reports().size(), 1u);
        EXPECT_EQ(reports()[0].text,
                  "无法保存更新文件到 " + getUpdateFolder() + "/" + name + ".apk。请重新下载游戏安装包。");
    }
    EXPECT_FALSE(fileExists(scratch / "outside.apk"));
    EXPECT_FALSE(quitAsked());
}

TEST_F(AppInstallerTest, InstallTakesOnlyFilesOfTheUpdateFolder) {
    writeWholeFile(scratch / "elsewhere.apk", package);
    EXPECT_FALSE(installApp(scratch / "elsewhere.apk"));
    EXPECT_FALSE(installApp(scratch / "VeldraUpdate/../elsewhere.apk"));
    EXPECT_FALSE(installApp(scratch / "VeldraUpdate/missing.apk"));
    EXPECT_FALSE(installApp(scratch / "VeldraUpdate"));
    struct stat info;
    ASSERT_EQ(stat((scratch / "elsewhere.apk").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0111, 0u);  // not made executable
}

TEST_F(AppInstallerTest, MissingPackageEmptiesTheUpdateFolder) {
    writeWholeFile(scratch / "VeldraUpdate/leftover.bin", "x");
    ScriptPeer files("tests/update/peer/file_server.py", {"--root", scratch / "server"});
    ASSERT_TRUE(files.started());
    installThroughLogon(files.port(), "00");
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].text, "下载安装包文件失败。");
    EXPECT_FALSE(fileExists(scratch / "VeldraUpdate/leftover.bin"));
    EXPECT_TRUE(fileExists(scratch / "VeldraUpdate"));
}

}  // namespace
