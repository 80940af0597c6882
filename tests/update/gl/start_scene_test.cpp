// The real program under Xvfb, started with "update" true against the
// loopback logon server and file server: the start scene asks for versions,
// updates the launched fixture module, and hands over to require
// "plaza/main", which runs a script that only the update brought and writes
// a marker file. The program is then ended by the test.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "UpdateTestSupport.h"
#include "Md5Digest.h"

extern char** environ;

namespace {

std::string md5Of(const std::string& bytes) {
    return md5HexOfBytes(bytes.data(), bytes.size());
}

// Starts a copy of the program placed in `programFolder` (its game log goes
// beside it) in `folder`, its resource root.
pid_t startProgram(const std::string& programFolder, const std::string& folder, const std::string& launch,
                   const std::string& dataHome) {
    const std::string program = programFolder + "/veldragame";
    std::error_code copyError;
    std::filesystem::copy_file(VELDRAGAME_PATH, program, std::filesystem::copy_options::overwrite_existing, copyError);
    if (copyError) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(launch.c_str()), nullptr};
    std::vector<std::string> environment{"XDG_DATA_HOME=" + dataHome};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::string(*variable).rfind("XDG_DATA_HOME=", 0) != 0) environment.push_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(&variable[0]);
    envp.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Waits for the file to hold `content`: the script creates it before it
// writes, so its mere presence is not yet the whole text.
bool waitForFileContent(const std::string& path, const std::string& content, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (fileExists(path) && readWholeFile(path) == content) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(UpdateStartScene, UpdatesTheLaunchedModuleThenRunsItsScripts) {
    ScratchFolder scratch;
    const std::string work = scratch / "work";
    // Installed: the module at version 1 and the first script, which runs a
    // script of the module that is not there yet.
    writeWholeFile(work + "/fixmod/module.config", R"({"name":"VeldraUpdateE2E","win32Width":320,"win32Height":200,
        "loadingBgColor":65535})");
    writeWholeFile(work + "/fixmod/fixmod_version.json", R"({"version":"1","allfiles":[]})");
    writeWholeFile(work + "/plaza/main.lua", "require \"fixmod/start\"\n");

    // Served: version 2 with that script.
    const std::string start =
        "local out = io.open(\"marker.txt\", \"wb\")\nout:write(\"updated module ran\")\nout:close()\n";
    writeWholeFile(scratch / "server/fixmod/start.lua", start);
    writeWholeFile(scratch / "server/fixmod/fixmod_version.json",
                   "{\"version\":\"2\",\"allfiles\":[{\"path\":\"/\",\"files\":[[\"start.lua\",\"" +
                       std::to_string(start.size()) + "\",\"" + md5Of(start) + "\"]]}]}");
    ScriptPeer files("tests/update/peer/file_server.py", {"--root", scratch / "server"});
    ASSERT_TRUE(files.started());
    writeWholeFile(scratch / "manifest.json",
                   "{\"UpdateAddress\":\"http://127.0.0.1:" + std::to_string(files.port()) +
                       "\",\"SimpleVersion\":{\"apkinfo\":{\"version\":\"1.2\"},\"updateversion\":\"u7\","
                       "\"modules\":[[\"fixmod\",2,\"\",\"\"]]}}");
    ScriptPeer logon("tests/update/peer/logon_server.py",
                     {"serve", "--scenario", "manifest", "--reply-file", scratch / "manifest.json"});
    ASSERT_TRUE(logon.started());

    const std::string launch = "-startup={\"launch\":\"fixmod\",\"update\":true,\"logonAddr\":\"127.0.0.1\","
                               "\"logonPort\":" + std::to_string(logon.port()) + "}";
    const pid_t child = startProgram(scratch.path(), work, launch, scratch / "data");
    ASSERT_GT(child, 0);
    // A guard only: the marker is the event waited for.
    const bool ran = waitForFileContent(work + "/marker.txt", "updated module ran", 180);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(ran) << "the updated module's script did not run";
    EXPECT_EQ(readWholeFile(work + "/marker.txt"), "updated module ran");
    EXPECT_EQ(readWholeFile(work + "/fixmod/start.lua"), start);
    EXPECT_NE(readWholeFile(work + "/fixmod/fixmod_version.json").find("\"version\":\"2\""), std::string::npos);
    EXPECT_EQ(readWholeFile(work + "/appversion.json"), "{\"applicationversion\": \"1.2\"}");
    EXPECT_EQ(logon.waitForExit(60000), 0);
}

}  // namespace
