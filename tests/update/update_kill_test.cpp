// The module updater killed anywhere: a 200-file update from the loopback
// file server is installed by a separate program that kills itself with
// SIGKILL right after a chosen step of its run (a file or folder made,
// linked, renamed or removed): steps spread over a whole run (denser near its
// end), and renames that move the files into place. After every kill each
// file of the module must hold exactly its old or its new bytes, and the
// next run must complete the update. A kill while a downloaded file is being
// written (killed right after it made the body's or the entry's temporary)
// leaves nothing of it in the update folder, or, where the file is written
// through named temporaries, only those (in the working folder of its
// folder) until the next run's downloads.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "UpdateTestSupport.h"
#include "Md5Digest.h"
#include "WorkingFolders.h"
#include "ZipFixtures.h"

extern char** environ;

namespace {

const char kModule[] = "tkill";
const int kFileCount = 200;

struct ModuleVersion {
    std::string version;
    std::map<std::string, std::string> files;  // path inside the module -> bytes
};

// Sizes vary from a few bytes to about 60 KiB, and the two versions differ
// in size as well as content, so a torn file cannot pass for either.
ModuleVersion makeVersion(const std::string& version, unsigned seed) {
    ModuleVersion made{version, {}};
    std::mt19937 random(seed);
    for (int i = 0; i < kFileCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/%s/f%03d.lua", i % 3 == 0 ? "pic" : (i % 3 == 1 ? "plaza" : "sub/deep"), i);
        const size_t size = 8 + random() % 60000;
        std::string bytes = "-- version " + version + " of " + name + "\n";
        while (bytes.size() < size) bytes += static_cast<char>('a' + random() % 26);
        made.files[name] = bytes;
    }
    return made;
}

std::string versionFileText(const ModuleVersion& module) {
    std::map<std::string, std::vector<std::string>> groups;
    for (const auto& file : module.files) {
        const size_t slash = file.first.rfind('/');
        groups[file.first.substr(0, slash + 1)].push_back(
            "[\"" + file.first.substr(slash + 1) + "\",\"" + std::to_string(file.second.size()) + "\",\"" +
            md5HexOfBytes(file.second.data(), file.second.size()) + "\"]");
    }
    std::string text = "{\"version\":\"" + module.version + "\",\"allfiles\":[";
    bool first = true;
    for (const auto& group : groups) {
        text += std::string(first ? "" : ",") + "{\"path\":\"" + group.first + "\",\"files\":[";
        for (size_t i = 0; i < group.second.size(); ++i) text += (i ? "," : "") + group.second[i];
        text += "]}";
        first = false;
    }
    return text + "]}";
}

void writeModule(const std::string& root, const ModuleVersion& module) {
    for (const auto& file : module.files) writeWholeFile(root + "/" + kModule + file.first, file.second);
    writeWholeFile(root + "/" + kModule + "/" + kModule + "_version.json", versionFileText(module));
}

class UpdateKillTest : public ::testing::Test {
 protected:
    void SetUp() override {
        writeModule(server, newVersion);
        peer.reset(new ScriptPeer("tests/update/peer/file_server.py", {"--root", server}));
    }

    // The installed module back at the old version; nothing downloaded yet.
    void resetToOldVersion() {
        std::filesystem::remove_all(working);
        std::filesystem::remove_all(updates);
        std::filesystem::create_directories(updates);
        writeModule(working, oldVersion);
    }

    // The environment adds "NAME=value" entries to this process's own.
    pid_t startRunner(const std::string& module = kModule, const std::string& version = "2",
                      const std::vector<std::string>& extra = {}, std::vector<std::string> environment = {}) {
        std::vector<std::string> arguments = {MODULE_UPDATE_RUNNER_PATH, working, updates,
                                              std::to_string(peer->port()), module, version};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        std::vector<char*> raw;
        for (std::string& argument : arguments) raw.push_back(&argument[0]);
        raw.push_back(nullptr);
        std::vector<char*> rawEnvironment(environ, environ + countOf(environ));
        for (std::string& entry : environment) rawEnvironment.push_back(&entry[0]);
        rawEnvironment.push_back(nullptr);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, raw[0], nullptr, nullptr, raw.data(), rawEnvironment.data()), 0);
        return pid;
    }

    static size_t countOf(char** entries) {
        size_t count = 0;
        while (entries[count] != nullptr) ++count;
        return count;
    }

    static int waitForExitCode(pid_t pid) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Each listed file holds its old or its new bytes, and the version file
    // names the new version only when every file is new. Answers how many
    // files are new.
    // A kill in the middle of a copy leaves that copy's temporary file in the
    // working folder beside its target until the next completed run clears it away.
    int checkNeverTorn(const std::string& when, bool afterCompletedRun = true) {
        int newFiles = 0;
        for (const auto& file : newVersion.files) {
            const std::string bytes = readWholeFile(working + "/" + kModule + file.first);
            const bool isNew = bytes == file.second;
            const bool isOld = bytes == oldVersion.files.at(file.first);
            EXPECT_TRUE(isNew || isOld) << file.first << " is torn " << when << " (" << bytes.size() << " bytes)";
            newFiles += isNew ? 1 : 0;
        }
        const std::string versionFile = readWholeFile(working + "/" + kModule + "/" + kModule + "_version.json");
        const bool versionIsNew = versionFile == versionFileText(newVersion);
        EXPECT_TRUE(versionIsNew || versionFile == versionFileText(oldVersion)) << "version file torn " << when;
        if (versionIsNew) {
            EXPECT_EQ(newFiles, kFileCount) << "new version file before every new file " << when;
        }
        // Nothing but the module's own files is left in its folder.
        if (!afterCompletedRun) return newFiles;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(working + "/" + kModule)) {
            if (!entry.is_regular_file()) continue;
            const std::string relative = entry.path().string().substr(working.size() + 1 + sizeof(kModule) - 1);
            const bool known = newVersion.files.count(relative) != 0 ||
                               relative == std::string("/") + kModule + "_version.json";
            EXPECT_TRUE(known) << "stray file " << entry.path() << " " << when;
        }
        return newFiles;
    }

    struct StepCounts {
        long steps = -1;
        long installs = -1;  // renames into the module's folder
    };

    // Where the runner's renames are installs.
    std::string installFolder() const { return "VELDRA_INSTALL_FOLDER=" + working + "/" + kModule; }

    // A whole run from the old version, with its steps counted.
    StepCounts countStepsOfAWholeRun() {
        resetToOldVersion();
        const std::string countFile = scratch / "steps";
        std::filesystem::remove(countFile);
        const pid_t pid = startRunner(kModule, "2", {}, {"VELDRA_STEP_COUNT_FILE=" + countFile, installFolder()});
        EXPECT_EQ(waitForExitCode(pid), 0);
        StepCounts counts;
        std::istringstream(readWholeFile(countFile)) >> counts.steps >> counts.installs;
        return counts;
    }

    // Runs the runner from the old version until the kill the environment
    // plans, checks that it landed and that no file is torn, then runs it
    // again to the end. Answers how many files were new after the kill.
    int killAndCheck(const std::string& killPlan, const std::string& when) {
        resetToOldVersion();
        const pid_t pid = startRunner(kModule, "2", {}, {killPlan, installFolder()});
        EXPECT_EQ(waitForExitCode(pid), 128 + SIGKILL) << "the runner was not killed " << when;
        const int newFiles = checkNeverTorn("after a kill " + when, false);
        EXPECT_EQ(waitForExitCode(startRunner()), 0) << "the run after a kill " << when << " did not complete";
        EXPECT_EQ(checkNeverTorn("after the run that followed a kill " + when), kFileCount);
        return newFiles;
    }

    ScratchFolder scratch;
    const std::string working = scratch / "work";
    const std::string updates = scratch / "VeldraUpdate";
    const std::string server = scratch / "server";
    const ModuleVersion oldVersion = makeVersion("1", 1);
    const ModuleVersion newVersion = makeVersion("2", 2);
    std::unique_ptr<ScriptPeer> peer;
};

TEST_F(UpdateKillTest, EveryFileIsOldOrNewAfterAKillAndTheNextRunCompletes) {
    ASSERT_TRUE(peer->started());

    // Runs undisturbed, to count their steps. Every run takes the same
    // number however its downloads interleave, so each kill point lands.
    const StepCounts counts = countStepsOfAWholeRun();
    ASSERT_EQ(checkNeverTorn("after an undisturbed run"), kFileCount);
    // Each file and the version file move into place by a rename, and each
    // is created and named before: downloaded.
    ASSERT_EQ(counts.installs, kFileCount + 1);
    ASSERT_GE(counts.steps, 3 * counts.installs);
    const StepCounts again = countStepsOfAWholeRun();
    ASSERT_EQ(again.steps, counts.steps) << "a run took another number of steps";
    ASSERT_EQ(again.installs, counts.installs);

    // Kill points over the whole run, and more of them in its last fifth.
    std::vector<long> steps;
    for (int i = 1; i <= 20; ++i) steps.push_back(counts.steps * i / 21);
    for (int i = 1; i <= 8; ++i) steps.push_back(counts.steps * (32 + i) / 40);
    for (long step : steps) {
        killAndCheck("VELDRA_KILL_AFTER_STEP=" + std::to_string(step),
                     "after step " + std::to_string(step) + " of " + std::to_string(counts.steps));
    }
    // Kills among the renames that move the files into place, in path order
    // with the version file last: exactly the files renamed so far are new.
    for (int installs : {1, 50, 100, kFileCount - 1, kFileCount}) {
        const int newFiles = killAndCheck("VELDRA_KILL_AFTER_INSTALL=" + std::to_string(installs),
                                          "after " + std::to_string(installs) + " files moved into place");
        EXPECT_EQ(newFiles, installs);
    }
}

// The regular files below the folder, as paths relative to it.
std::set<std::string> regularFilesBelow(const std::string& folder) {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) found.insert(entry.path().string().substr(folder.size() + 1));
    }
    return found;
}

// Whether the path is a named temporary in the working folder of the folder.
bool isNamedTemporaryIn(const std::string& path, const std::string& folder) {
    const std::string mark = folder + "/" + workingFolderName() + "/.unzip-";
    return path.size() == mark.size() + 6 && path.compare(0, mark.size(), mark) == 0;
}

std::string md5OfZeros(unsigned long long size) {
    const std::vector<char> zeros(1 << 20, 0);
    Md5Accumulator md5;
    for (unsigned long long done = 0; done < size; done += zeros.size()) md5.add(zeros.data(), zeros.size());
    return md5.finishHex();
}

// Downloads written through an unnamed temporary, and through a named one as
// on a file system that has no unnamed files.
class DownloadKillTest : public UpdateKillTest, public ::testing::WithParamInterface<bool> {
 protected:
    pid_t startLargeRunner(std::vector<std::string> environment = {}) {
        return startRunner("tlarge", "2", GetParam() ? std::vector<std::string>{"named"} : std::vector<std::string>{},
                           std::move(environment));
    }

    void resetToOldLargeVersion() {
        resetToOldVersion();
        writeWholeFile(working + "/tlarge/tlarge_version.json", R"({"version":"1","allfiles":[]})");
    }
};

// Each kill lands while the large file is written, after the version file was
// stored: the runner kills itself right after it made a file in the module's
// download folder, the first time the temporary the large file's body goes
// to, the second time the one its entry is inflated into (the body's still
// stands then). An unnamed temporary leaves nothing; named ones stay until
// the next run downloads into their folder and removes them, while that
// run's own temporaries, which it holds, stay.
TEST_P(DownloadKillTest, ADownloadKilledWhileItsFileIsWrittenLeavesNothingBehind) {
    ASSERT_TRUE(peer->started());
    // One large file, about 640 KB as its archive, more than a download
    // holds in memory, so its body goes to disk: inflating it takes a while.
    const unsigned long long size = 640ULL << 20;
    std::filesystem::create_directories(server + "/tlarge");
    ASSERT_TRUE(writeZerosArchive(server + "/tlarge/big.bin.raw", "big.bin", size));
    writeWholeFile(server + "/tlarge/tlarge_version.json",
                   R"({"version":"2","allfiles":[{"path":"/","files":[["big.bin",")" + std::to_string(size) +
                       "\",\"" + md5OfZeros(size) + "\"]]}]}");
    resetToOldLargeVersion();
    const std::string downloads = std::filesystem::canonical(updates).string() + "/tlarge/";
    const std::string createFolder = "VELDRA_CREATE_FOLDER=" + downloads;

    // A run undisturbed counts the files made in the download folder: the
    // large file's body and its entry are the last two.
    const std::string countFile = scratch / "creates.txt";
    ASSERT_EQ(waitForExitCode(startLargeRunner({"VELDRA_STEP_COUNT_FILE=" + countFile, createFolder})), 0);
    long steps = 0, installs = 0, creates = 0;
    std::istringstream(readWholeFile(countFile)) >> steps >> installs >> creates;
    ASSERT_GE(creates, 3) << "the version file and the large file's body and entry";
    resetToOldLargeVersion();

    std::set<std::string> leftBefore;
    // The game log is new each run: the second killed run names the
    // temporary of the first it removed.
    const struct {
        long create;
        size_t namedLeft;
        const char* removal;
    } kills[] = {{creates - 1, 1, ""}, {creates, 2, "Removed 1 unfinished downloads in "}};
    for (const auto& planned : kills) {
        const std::string when = "after the kill at create " + std::to_string(planned.create);
        const pid_t pid =
            startLargeRunner({createFolder, "VELDRA_KILL_AFTER_CREATE=" + std::to_string(planned.create)});
        ASSERT_EQ(waitForExitCode(pid), 128 + SIGKILL) << "the runner was not killed " << when;

        std::set<std::string> left = regularFilesBelow(updates);
        EXPECT_EQ(left.erase("tlarge/tlarge_version.json"), 1u) << when;
        if (GetParam()) {
            EXPECT_EQ(left.size(), planned.namedLeft) << "only the temporaries of the download killed now stay " << when;
            for (const std::string& path : left) {
                EXPECT_TRUE(isNamedTemporaryIn(path, "tlarge")) << path;
                EXPECT_EQ(leftBefore.count(path), 0u) << "the earlier run's temporary stayed " << when;
            }
            const std::string removal = std::string(planned.removal) + updates + "/tlarge";
            if (*planned.removal != 0) {
                EXPECT_NE(readWholeFile(scratch / "runner.log").find(removal), std::string::npos);
            }
        } else {
            EXPECT_EQ(left, std::set<std::string>{}) << when;
        }
        leftBefore = left;
    }

    EXPECT_EQ(waitForExitCode(startLargeRunner()), 0) << readWholeFile(scratch / "runner.log");
    std::error_code error;
    EXPECT_EQ(std::filesystem::file_size(working + "/tlarge/big.bin", error), size);
    EXPECT_EQ(regularFilesBelow(updates), std::set<std::string>{});
    if (GetParam()) {
        const std::string removal = "Removed 2 unfinished downloads in " + updates + "/tlarge";
        EXPECT_NE(readWholeFile(scratch / "runner.log").find(removal), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Temporaries, DownloadKillTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Named" : "Unnamed";
                         });

}  // namespace
