// What a module update must never lose, even when the server, the disk or a
// power cut works against it: a file list naming the updater's own working
// folders is refused; files without a listed size are fetched one at a time;
// on a small file system that a full disk can be made of, a copy left
// waiting by an install that ran out of space makes room for the next
// attempt; and every installed file is put on disk before the version file
// marks the module current.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CCFileUtils.h"
#include "GameLog.h"
#include "LaunchParams.h"
#include "Md5Digest.h"
#include "ModuleJob.h"
#include "ModuleUpdater.h"
#include "UpdateFolders.h"
#include "UpdateTestSupport.h"
#include "Updater.h"
#include "UpdaterImpl.h"

namespace {

// Called at each syncfs of the process while a test has set it.
std::function<void()> g_onSyncfs;

}  // namespace

// A stand-in for the C library's syncfs, for the test that looks at what is
// installed when the updater puts it on disk; it forwards every call.
extern "C" int syncfs(int fd) noexcept {
    if (g_onSyncfs) g_onSyncfs();
    using Syncfs = int (*)(int);
    static const Syncfs next = reinterpret_cast<Syncfs>(dlsym(RTLD_NEXT, "syncfs"));
    return next != nullptr ? next(fd) : 0;
}

namespace {

const char kFileServer[] = "tests/update/peer/file_server.py";
const char kVersion[] = "u7";

struct Outcome {
    int endCode = -1;
    std::string failureText;
};

void onProgress(void* context, int code, void* data) {
    Outcome& outcome = *static_cast<Outcome*>(context);
    if (code == kModulesAllDone) outcome.endCode = code;
    if (code == kModuleUpdateFailed) {
        outcome.endCode = code;
        outcome.failureText = static_cast<const char*>(data);
    }
}

void ignoreState(void*, int, void*) {}

std::string md5Of(const std::string& bytes) {
    return md5HexOfBytes(bytes.data(), bytes.size());
}

// A module name of its own for each run of a test: a module the updater has
// brought up to date counts as current for the rest of the process.
std::string freshModuleName(const std::string& base) {
    static int runs = 0;
    return base + std::to_string(++runs);
}

// A file list entry: [name, size as text, MD5].
std::string listEntry(const std::string& name, const std::string& size, const std::string& md5) {
    return "[\"" + name + "\",\"" + size + "\",\"" + md5 + "\"]";
}

std::string versionFileText(const std::string& version, const std::vector<std::string>& entries) {
    std::string text = "{\"version\":\"" + version + "\",\"allfiles\":[{\"path\":\"/\",\"files\":[";
    for (size_t i = 0; i < entries.size(); ++i) text += (i ? "," : "") + entries[i];
    return text + "]}]}";
}

// A tmpfs of the given size, mounted where the test asks, for as long as
// this object lives; where the machine does not allow it, mounted() is
// false and why() says so.
class SmallFileSystem {
 public:
    SmallFileSystem(const std::string& at, size_t bytes) : m_at(at) {
        if (geteuid() != 0) {
            m_why = "a tmpfs can be mounted only as root";
            return;
        }
        mkdir(at.c_str(), 0755);
        const std::string options = "size=" + std::to_string(bytes);
        if (mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            m_why = std::string("mounting a tmpfs failed: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }
    ~SmallFileSystem() {
        if (m_mounted) umount2(m_at.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }

 private:
    std::string m_at;
    std::string m_why;
    bool m_mounted = false;
};

class ModuleUpdateSafetyTest : public ::testing::Test {
 protected:
    void SetUp() override {
        setGameLogPath(scratch / "game.log");
        getLaunchParams().plazaBind.clear();
        useFolders(scratch / "work", scratch / "VeldraUpdate");
    }

    void useFolders(const std::string& workingFolder, const std::string& updateFolder) {
        working = workingFolder;
        updates = updateFolder;
        mkdir(working.c_str(), 0755);
        mkdir(updates.c_str(), 0755);
        setWorkingFolder(working);
        setUpdateFolder(updates);
        cocos2d::CCFileUtils::sharedFileUtils()->setSearchPaths({working + "/"});
    }

    // Serves the module's version file with the entries and marks the
    // installed copy as version 1.
    void serveList(const std::string& module, const std::vector<std::string>& entries) {
        writeWholeFile(server + "/" + module + "/" + module + "_version.json", versionFileText("2", entries));
        writeWholeFile(working + "/" + module + "/" + module + "_version.json", R"({"version":"1","allfiles":[]})");
    }

    void setManifest(int port, const std::string& module, int threads = 3) {
        const std::string text = "{\"UpdateAddress\":\"http://127.0.0.1:" + std::to_string(port) +
                                 "/\",\"MaxDownloadThread\":\"" + std::to_string(threads) +
                                 "\",\"SimpleVersion\":{\"apkinfo\":{\"version\":\"3.0.1\"},\"updateversion\":\"" +
                                 kVersion + "\",\"modules\":[[\"" + module + "\",2,\"\",\"\"]]}}";
        ASSERT_EQ(applyManifest(text, Updater::getInstance().impl()->manifest), ManifestParse::Stored);
    }

    Outcome run(const std::string& module) {
        Outcome outcome;
        ModuleUpdater::updateModules(module, onProgress, ignoreState, &outcome);
        EXPECT_TRUE(tickUntil([&] { return outcome.endCode != -1; }, 180000));
        ModuleUpdater::getInstance().forgetContext(&outcome);
        return outcome;
    }

    std::string gameLog() const { return readWholeFile(scratch / "game.log"); }

    ScratchFolder scratch;
    const std::string server = scratch / "server";
    std::string working;
    std::string updates;
};

// A listed name inside a working folder would be one of the updater's own
// temporaries, which its clean-up after the install removes again: the
// whole list is refused, as an archive entry there is, in any spelling.
TEST_F(ModuleUpdateSafetyTest, AListNamingAWorkingFolderIsRefused) {
    const std::vector<std::string> listedPaths = {
        ".unzip-work-0/.unzip-ABC123",
        "sub/.UNZIP-WORK-1000-2/kept.lua",
    };
    ScriptPeer peer(kFileServer, {"--root", server});
    ASSERT_TRUE(peer.started());
    for (const std::string& listed : listedPaths) {
        SCOPED_TRACE(listed);
        const std::string module = freshModuleName("wf");
        writeWholeFile(server + "/" + module + "/" + listed, "module bytes");
        serveList(module, {listEntry(listed, "12", md5Of("module bytes"))});
        setManifest(peer.port(), module);
        const Outcome outcome = run(module);
        EXPECT_EQ(outcome.endCode, kModuleUpdateFailed);
        EXPECT_EQ(outcome.failureText, module + "/" + module + "_version.json 解析失败。 请重试。");
        EXPECT_FALSE(Updater::getInstance().isModuleCurrent(module));
        EXPECT_FALSE(fileExists(working + "/" + module + "/" + listed));
    }
}

// Each installed file is on disk before the version file that marks the
// module current is put in place: at the updater's syncfs every other file
// is already new and the version file still old.
TEST_F(ModuleUpdateSafetyTest, InstalledFilesAreOnDiskBeforeTheVersionFile) {
    const std::map<std::string, std::string> files = {{"a.lua", "a 2"}, {"sub/b.png", "b 2"}};
    const std::string module = freshModuleName("dur");
    std::vector<std::string> entries;
    for (const auto& file : files) {
        writeWholeFile(server + "/" + module + "/" + file.first, file.second);
        entries.push_back(listEntry(file.first, std::to_string(file.second.size()), md5Of(file.second)));
    }
    serveList(module, entries);
    const std::string versionFile = working + "/" + module + "/" + module + "_version.json";
    bool syncedBeforeVersion = false;
    g_onSyncfs = [&] {
        bool allNew = readWholeFile(versionFile).find("\"1\"") != std::string::npos;
        for (const auto& file : files) {
            allNew = allNew && readWholeFile(working + "/" + module + "/" + file.first) == file.second;
        }
        syncedBeforeVersion = syncedBeforeVersion || allNew;
    };
    ScriptPeer peer(kFileServer, {"--root", server});
    ASSERT_TRUE(peer.started());
    setManifest(peer.port(), module);
    const Outcome outcome = run(module);
    g_onSyncfs = nullptr;
    EXPECT_EQ(outcome.endCode, kModulesAllDone) << outcome.failureText;
    EXPECT_TRUE(Updater::getInstance().isModuleCurrent(module));
    EXPECT_TRUE(syncedBeforeVersion);
}

// A file the list gives no size may take the largest size a list can
// state, on disk while it arrives: three such files, whose server sends
// 8 MiB of text for each, are fetched one after another, never two at once,
// and each is refused for its MD5.
TEST_F(ModuleUpdateSafetyTest, FilesWithoutAListedSizeAreFetchedOneAtATime) {
    const std::string module = freshModuleName("unsized");
    std::vector<std::string> entries;
    std::vector<std::string> arguments = {"--root", server};
    for (const char* name : {"u1.bin", "u2.bin", "u3.bin"}) {
        entries.push_back(listEntry(name, "", md5Of("the real file")));
        arguments.push_back("--flood");
        const std::string request = std::string("/") + kVersion + "/FullFiles/" + module + "/" + name + "_" + kVersion;
        arguments.push_back(request + ".zip:" + std::to_string(8 << 20));
    }
    serveList(module, entries);
    ScriptPeer peer(kFileServer, arguments);
    ASSERT_TRUE(peer.started());
    setManifest(peer.port(), module);
    const Outcome outcome = run(module);
    EXPECT_EQ(outcome.endCode, kModuleUpdateFailed);
    EXPECT_NE(outcome.failureText.find("校验失败"), std::string::npos) << outcome.failureText;
    const std::string hits = scratch / "hits.json";
    const std::string command = "curl -s -o '" + hits + "' http://127.0.0.1:" + std::to_string(peer.port()) + "/hits";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string counts = readWholeFile(hits);
    const std::string key = "\"floods at once\": ";
    const size_t at = counts.find(key);
    ASSERT_NE(at, std::string::npos) << counts;
    EXPECT_EQ(std::atoi(counts.c_str() + at + key.size()), 1) << counts;
}

// An install that ran out of space leaves the downloaded file waiting in the
// update folder. Once the user has freed space elsewhere, the next attempt
// replaces that copy instead of fetching the file beside it, and succeeds.
// The update folder and the working folder lie on file systems of their own,
// 4 MiB each; the file (2 MiB, half of it zeros) comes zipped in about 1 MiB.
TEST_F(ModuleUpdateSafetyTest, AWaitingCopyMakesRoomForTheNextAttempt) {
    const size_t kMiB = 1 << 20;
    SmallFileSystem updateDisk(scratch / "updates", 4 * kMiB);
    if (!updateDisk.mounted()) GTEST_SKIP() << "no small file system: " << updateDisk.why();
    SmallFileSystem workingDisk(scratch / "working", 4 * kMiB);
    if (!workingDisk.mounted()) GTEST_SKIP() << "no small file system: " << workingDisk.why();
    useFolders(scratch / "working/work", scratch / "updates/VeldraUpdate");
    std::string bytes(2 * kMiB, '\0');
    unsigned int x = 2463534242u;
    for (size_t i = 0; i < kMiB; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = static_cast<char>(x & 0xFF);
    }
    const std::string module = freshModuleName("wait");
    writeWholeFile(server + "/" + module + "/big.bin", bytes);
    serveList(module, {listEntry("big.bin", std::to_string(bytes.size()), md5Of(bytes))});
    ScriptPeer peer(kFileServer, {"--root", server});
    ASSERT_TRUE(peer.started());
    setManifest(peer.port(), module);

    // The download (body and file, 3 MiB at most) fits; the working folder,
    // with 1 MiB free, does not take the file.
    const std::string filler = scratch / "working/filler";
    writeWholeFile(filler, std::string(3 * kMiB, 'f'));
    const Outcome full = run(module);
    ASSERT_EQ(full.endCode, kModuleUpdateFailed);
    ASSERT_TRUE(fileExists(updates + "/" + module + "/big.bin"));

    // With the working folder's space freed, the download fits only where the
    // waiting copy (2 MiB) has made room for it.
    ASSERT_EQ(unlink(filler.c_str()), 0);
    const Outcome freed = run(module);
    EXPECT_EQ(freed.endCode, kModulesAllDone) << freed.failureText;
    EXPECT_TRUE(readWholeFile(working + "/" + module + "/big.bin") == bytes);
}

}  // namespace
