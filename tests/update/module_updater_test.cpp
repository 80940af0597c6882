// The module updater end to end against the loopback file server: a module
// tree (a launched module depending on two others, one of them back on it, a
// lobby binding, a dependency that only an installed module.config names)
// brought up to date, with retries of a failing file, current files left
// alone, and the exact "appversion.json"; then the failures that must leave
// a module out of date: MD5 mismatches, a file list that tries to leave the
// module's folder, and a copy into the working folder that fails; the bounds
// the file list sets on disk writes and the game log when the server sends
// far more than it lists; and bodies of every form written to disk as they
// arrive, so the heap bytes a download asks for stay a small constant
// whatever its size or the length a server announces.
#include <gtest/gtest.h>
#include <curl/curl.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BytesWritten.h"
#include "CCFileUtils.h"
#include "GameLog.h"
#include "LaunchParams.h"
#include "ModuleJob.h"
#include "DownloadLimits.h"
#include "FileFetchPool.h"
#include "HeapUsage.h"
#include "ModuleUpdater.h"
#include "OutsideLogText.h"
#include "UpdateFolders.h"
#include "UpdateTestSupport.h"
#include "Updater.h"
#include "UpdaterImpl.h"
#include "UnzipService.h"
#include "VerifiedFileWriter.h"
#include "WorkingFolders.h"
#include "Md5Digest.h"
#include "ZipFixtures.h"

namespace {

const char kFileServer[] = "tests/update/peer/file_server.py";
const char kVersion[] = "u7";

struct RunLog {
    std::vector<std::string> visited;  // modules in the order their progress began
    int endCode = -1;
    std::string failureText;
    bool updated = false;
};

void onProgress(void* context, int code, void* data) {
    RunLog& log = *static_cast<RunLog*>(context);
    if (code == kModuleProgress) {
        const ModuleProgress* progress = static_cast<const ModuleProgress*>(data);
        if (progress->module != nullptr && (log.visited.empty() || log.visited.back() != progress->module)) {
            log.visited.push_back(progress->module);
        }
    } else if (code == kModulesAllDone) {
        log.endCode = code;
        log.updated = *static_cast<bool*>(data);
    } else if (code == kModuleUpdateFailed) {
        log.endCode = code;
        log.failureText = static_cast<const char*>(data);
    }
}

void ignoreState(void*, int, void*) {}

std::string md5Of(const std::string& bytes) {
    return md5HexOfBytes(bytes.data(), bytes.size());
}

// One module on the server: its files and the version file that lists them.
struct ServedModule {
    std::string name;
    std::string version;
    std::map<std::string, std::string> files;          // path inside the module ("/x.lua") -> bytes
    std::map<std::string, std::string> listedMd5{};    // overrides of the listed MD5
    std::vector<std::string> extraEntries{};           // raw JSON entries of a "/" group
};

std::string versionFileText(const ServedModule& module) {
    std::map<std::string, std::vector<std::string>> groups;  // group path -> entries
    for (const auto& file : module.files) {
        const size_t slash = file.first.rfind('/');
        const std::string group = file.first.substr(0, slash + 1);
        const std::string name = file.first.substr(slash + 1);
        const auto listed = module.listedMd5.find(file.first);
        const std::string md5 = listed != module.listedMd5.end() ? listed->second : md5Of(file.second);
        groups[group].push_back("[\"" + name + "\",\"" + std::to_string(file.second.size()) + "\",\"" + md5 + "\"]");
    }
    for (const std::string& entry : module.extraEntries) groups["/"].push_back(entry);
    std::string text = "{\"version\":\"" + module.version + "\",\"allfiles\":[";
    bool firstGroup = true;
    for (const auto& group : groups) {
        text += std::string(firstGroup ? "" : ",") + "{\"path\":\"" + group.first + "\",\"files\":[";
        for (size_t i = 0; i < group.second.size(); ++i) text += (i ? "," : "") + group.second[i];
        text += "]}";
        firstGroup = false;
    }
    return text + "]}";
}

class ModuleUpdaterTest : public ::testing::Test {
 protected:
    void SetUp() override {
        setGameLogPath(scratch / "game.log");
        setWorkingFolder(working);
        setUpdateFolder(updates);
        mkdir(working.c_str(), 0755);
        mkdir(updates.c_str(), 0755);
        cocos2d::CCFileUtils::sharedFileUtils()->setSearchPaths({working + "/"});
        getLaunchParams().plazaBind.clear();
        forgetFinishedModules();
    }
    void TearDown() override { forgetFinishedModules(); }

    // The updater remembers for the life of the process which modules it
    // brought up to date, and passes over them later. Every test starts as a
    // fresh program does, with none finished, also when the same test runs
    // again in one process. (The set is the updater's own and not const;
    // only its accessor hands it out read-only.)
    static void forgetFinishedModules() {
        const_cast<std::set<std::string>&>(ModuleUpdater::getInstance().doneModules()).clear();
    }

    void serve(const ServedModule& module) {
        for (const auto& file : module.files) writeWholeFile(server + "/" + module.name + file.first, file.second);
        writeWholeFile(server + "/" + module.name + "/" + module.name + "_version.json", versionFileText(module));
    }

    void install(const std::string& relative, const std::string& bytes) { writeWholeFile(working + "/" + relative, bytes); }

    void setManifest(int port, const std::string& modulesJson, int threads = 3) {
        const std::string text = "{\"UpdateAddress\":\"http://127.0.0.1:" + std::to_string(port) +
                                 "/\",\"MaxDownloadThread\":\"" + std::to_string(threads) +
                                 "\",\"SimpleVersion\":{\"apkinfo\":{\"version\":\"3.0.1\"},\"updateversion\":\"" +
                                 kVersion + "\",\"modules\":" + modulesJson + "}}";
        ASSERT_EQ(applyManifest(text, Updater::getInstance().impl()->manifest), ManifestParse::Stored);
    }

    RunLog run(const std::string& module) {
        RunLog log;
        ModuleUpdater::updateModules(module, onProgress, ignoreState, &log);
        EXPECT_TRUE(tickUntil([&] { return log.endCode != -1; }, 180000));
        ModuleUpdater::getInstance().forgetContext(&log);
        return log;
    }

    std::string readUrl(int port);

    std::string url(const std::string& relative) const {
        return std::string("/") + kVersion + "/FullFiles/" + relative + "_" + kVersion + ".zip";
    }

    ScratchFolder scratch;
    const std::string working = scratch / "work";
    const std::string updates = scratch / "VeldraUpdate";
    const std::string server = scratch / "server";
};

// The peer's hit counts, read with the curl tool.
std::string ModuleUpdaterTest::readUrl(int port) {
    const std::string out = scratch / "hits.json";
    const std::string command = "curl -s -o '" + out + "' http://127.0.0.1:" + std::to_string(port) + "/hits";
    if (std::system(command.c_str()) != 0) return std::string();
    return readWholeFile(out);
}

int hitCount(const std::string& hitsJson, const std::string& path) {
    const std::string key = "\"" + path + "\": ";
    const size_t at = hitsJson.find(key);
    return at == std::string::npos ? 0 : std::atoi(hitsJson.c_str() + at + key.size());
}

TEST_F(ModuleUpdaterTest, UpdatesAModuleTreeEndToEnd) {
    getLaunchParams().plazaBind = "tlobby";
    install("talpha/module.config", R"({"depends":["tgamma","tbeta"]})");
    install("talpha/talpha_version.json", R"({"version":"1","allfiles":[]})");
    install("talpha/same.txt", "unchanged bytes");
    install("tbeta/module.config", R"({"depends":["talpha"]})");
    install("tbeta/tbeta_version.json", R"({"version":"5","allfiles":[]})");
    install("tlobby/tlobby_version.json", R"({"version":"1","allfiles":[]})");

    ServedModule alpha{"talpha", "2", {{"/main.lua", "print('alpha 2')"}, {"/same.txt", "unchanged bytes"},
                                       {"/pic/a.png", std::string("\x89PNG\0\1\2", 7)}}};
    alpha.files["/module.config"] = R"({"depends":["tgamma","tbeta"]})";
    serve(alpha);
    ServedModule gamma{"tgamma", "1", {{"/module.config", R"({"depends":["tdelta"]})"},
                                       {"/plaza/main.lua", "QVRYENCRYPTION stored as it is"}}};
    serve(gamma);
    ServedModule lobby{"tlobby", "2", {{"/lobby.lua", "lobby"}}};
    // A size written as a number reads as no size: the file is bounded by its MD5 alone.
    lobby.extraEntries.push_back("[\"unsized.lua\",8,\"" + md5Of("unsized!") + "\"]");
    writeWholeFile(server + "/tlobby/unsized.lua", "unsized!");
    serve(lobby);

    ScriptPeer peer(kFileServer, {"--root", server, "--fail", url("talpha/main.lua") + ":2", "--fail",
                                  url("tgamma/tgamma_version.json") + ":1"});
    ASSERT_TRUE(peer.started());
    setManifest(peer.port(), R"([["talpha",2,"",""],["tbeta",5,"",""],["tgamma",1,"",""],["tlobby",2,"",""]])");

    const RunLog log = run("talpha");
    EXPECT_EQ(log.endCode, kModulesAllDone) << log.failureText;
    EXPECT_TRUE(log.updated);
    EXPECT_EQ(log.visited, (std::vector<std::string>{"talpha", "tbeta", "tgamma", "tlobby", "tdelta"}));

    EXPECT_EQ(readWholeFile(working + "/talpha/main.lua"), "print('alpha 2')");
    EXPECT_EQ(readWholeFile(working + "/talpha/pic/a.png"), std::string("\x89PNG\0\1\2", 7));
    EXPECT_EQ(readWholeFile(working + "/tgamma/plaza/main.lua"), "QVRYENCRYPTION stored as it is");
    EXPECT_EQ(readWholeFile(working + "/tlobby/lobby.lua"), "lobby");
    EXPECT_EQ(readWholeFile(working + "/tlobby/unsized.lua"), "unsized!");
    EXPECT_NE(readWholeFile(working + "/talpha/talpha_version.json").find("\"version\":\"2\""), std::string::npos);
    EXPECT_TRUE(Updater::getInstance().isModuleCurrent("talpha"));
    EXPECT_EQ(readWholeFile(working + "/appversion.json"), "{\"applicationversion\": \"3.0.1\"}");
    struct stat info;
    ASSERT_EQ(stat(updates.c_str(), &info), 0);
    EXPECT_EQ(removeFolderContents(updates, true), true);

    const std::string counts = readUrl(peer.port());
    EXPECT_EQ(hitCount(counts, url("talpha/main.lua")), 3) << counts;  // two failures, then the file
    EXPECT_EQ(hitCount(counts, url("talpha/same.txt")), 0) << counts;  // current copy kept
    EXPECT_EQ(hitCount(counts, url("tgamma/tgamma_version.json")), 2) << counts;  // retried, still the list
    EXPECT_EQ(hitCount(counts, url("tbeta/tbeta_version.json")), 0) << counts;  // current module
}

TEST_F(ModuleUpdaterTest, ReusedConnectionClosedByTheServerIsReplacedWithoutAFailedAttempt) {
    // One worker, and a server that drops every connection after two answers:
    // the worker's kept connection dies between files again and again.
    ServedModule module{"treuse", "2", {}};
    for (int i = 0; i < 7; ++i) module.files["/f" + std::to_string(i) + ".lua"] = "file " + std::to_string(i);
    serve(module);
    install("treuse/treuse_version.json", R"({"version":"1","allfiles":[]})");
    ScriptPeer peer(kFileServer, {"--root", server, "--close-after", "2"});
    ASSERT_TRUE(peer.started());
    setManifest(peer.port(), R"([["treuse",2,"",""]])", 1);

    const RunLog log = run("treuse");
    EXPECT_EQ(log.endCode, kModulesAllDone) << log.failureText;
    const std::string counts = readUrl(peer.port());
    for (const auto& file : module.files) {
        EXPECT_EQ(readWholeFile(working + "/treuse" + file.first), file.second);
        EXPECT_EQ(hitCount(counts, url("treuse" + file.first)), 1) << file.first << " " << counts;
    }
    // No attempt ended in a transfer error that a retry then covered up.
    EXPECT_EQ(readWholeFile(scratch / "game.log").find("Unable to download"), std::string::npos);
}

// A later manifest may allow fewer parallel downloads than an earlier one:
// the workers beyond the new limit wait, and one within it takes the files.
TEST_F(ModuleUpdaterTest, FewerWorkersThanBeforeStillFetchEveryFile) {
    ScriptPeer peer(kFileServer, {"--root", server});
    ASSERT_TRUE(peer.started());
    for (const char* name : {"tmany", "tfew"}) {
        ServedModule module{name, "2", {}};
        for (int i = 0; i < 4; ++i) module.files["/f" + std::to_string(i) + ".lua"] = name + std::to_string(i);
        serve(module);
        install(std::string(name) + "/" + name + "_version.json", R"({"version":"1","allfiles":[]})");
    }
    setManifest(peer.port(), R"([["tmany",2,"",""],["tfew",2,"",""]])", 3);
    EXPECT_EQ(run("tmany").endCode, kModulesAllDone);
    setManifest(peer.port(), R"([["tmany",2,"",""],["tfew",2,"",""]])", 1);
    const RunLog log = run("tfew");
    EXPECT_EQ(log.endCode, kModulesAllDone) << log.failureText;
    EXPECT_EQ(readWholeFile(working + "/tfew/f3.lua"), "tfew3");
}

struct FailureCase {
    const char* name;
    const char* module;
    const char* expectedText;
};

TEST_F(ModuleUpdaterTest, FailuresLeaveTheModuleOutOfDate) {
    ScriptPeer peer(kFileServer, {"--root", server});
    ASSERT_TRUE(peer.started());

    // MD5 of the served file differs from the list: three attempts, then the failure.
    ServedModule checksum{"fmd5", "2", {{"/main.lua", "served"}, {"/ok.lua", "fine"}}};
    checksum.listedMd5["/main.lua"] = md5Of("something else");
    serve(checksum);
    install("fmd5/fmd5_version.json", R"({"version":"1","allfiles":[]})");

    // A list entry that would leave the module's folder.
    ServedModule traversal{"ftrav", "2", {{"/main.lua", "x"}}};
    traversal.extraEntries.push_back("[\"../../escaped.txt\",\"1\",\"" + md5Of("e") + "\"]");
    serve(traversal);
    writeWholeFile(server + "/escaped.txt", "e");
    install("ftrav/ftrav_version.json", R"({"version":"1","allfiles":[]})");

    // The copy into the working folder fails: a folder stands where a file goes.
    ServedModule blocked{"fcopy", "2", {{"/a.lua", "a"}, {"/pic/b.png", "b"}}};
    serve(blocked);
    install("fcopy/fcopy_version.json", R"({"version":"1","allfiles":[]})");
    install("fcopy/pic/b.png/blocker", "in the way");

    setManifest(peer.port(), R"([["fmd5",2,"",""],["ftrav",2,"",""],["fcopy",2,"",""]])");

    const FailureCase cases[] = {
        {"MD5 mismatch", "fmd5", "文件更新失败：文件 fmd5/main.lua 校验失败。 请重试。"},
        {"path leaving the module", "ftrav", "ftrav/ftrav_version.json 解析失败。 请重试。"},
        {"failed copy", "fcopy", "文件更新失败： 请重试。"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunLog log = run(c.module);
        EXPECT_EQ(log.endCode, kModuleUpdateFailed);
        EXPECT_EQ(log.failureText, c.expectedText);
        EXPECT_FALSE(Updater::getInstance().isModuleCurrent(c.module));
        EXPECT_NE(readWholeFile(working + "/" + c.module + "/" + c.module + "_version.json").find("\"1\""),
                  std::string::npos);
    }
    EXPECT_FALSE(fileExists(working + "/fmd5/main.lua"));
    EXPECT_FALSE(fileExists(working + "/fmd5/ok.lua"));
    EXPECT_FALSE(fileExists(scratch / "escaped.txt"));
    EXPECT_FALSE(fileExists(working + "/escaped.txt"));
    EXPECT_FALSE(fileExists(updates + "/escaped.txt"));
    EXPECT_FALSE(fileExists(working + "/ftrav/main.lua"));
    const std::string counts = readUrl(peer.port());
    EXPECT_EQ(hitCount(counts, url("fmd5/main.lua")), 3) << counts;
}

// Every report of a module update, both callbacks in one sequence, with the
// texts each carries: "progress <code> <module or text>", "state <code> <text>".
struct ReportTrail {
    std::vector<std::string> reports;
    bool ended = false;
};

void recordProgress(void* context, int code, void* data) {
    ReportTrail& trail = *static_cast<ReportTrail*>(context);
    std::string detail;
    if (code == kModuleProgress) detail = static_cast<const ModuleProgress*>(data)->module;
    if (code == kModuleUpdateFailed) detail = static_cast<const char*>(data);
    trail.reports.push_back("progress " + std::to_string(code) + " " + detail);
    if (code != kModuleProgress) trail.ended = true;
}

void recordState(void* context, int code, void* data) {
    ReportTrail& trail = *static_cast<ReportTrail*>(context);
    std::string detail;
    if (code == kModuleJobStarted || code == kModuleJobFailed) detail = static_cast<const char*>(data);
    if (code == kModuleJobFileEnded) detail = std::to_string(static_cast<const FileProgress*>(data)->result);
    trail.reports.push_back("state " + std::to_string(code) + " " + detail);
}

// The game log's lines without their time stamps.
std::string withoutTimeStamps(const std::string& log) {
    std::string lines;
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find("\r\n", at);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(at, end - at);
        lines += (line.size() >= 11 && line[0] == '[' ? line.substr(11) : line) + "\n";
        at = end + 2;
    }
    return lines;
}

// Each tap on "retry" starts a new job; a failed one is let go once its
// failure is reported, which is reported as it always was, the same every
// time. A result that still arrives for a job let go is dropped.
TEST_F(ModuleUpdaterTest, AFailedUpdateReleasesItsJob) {
    install("fgone/fgone_version.json", R"({"version":"1","allfiles":[]})");
    ScriptPeer peer(kFileServer, {"--root", server});  // serves nothing of the module
    ASSERT_TRUE(peer.started());
    setManifest(peer.port(), R"([["fgone",2,"",""]])");
    Updater::Impl& updater = *Updater::getInstance().impl();
    const size_t jobsBefore = updater.jobs.size();
    const std::string failure = "文件更新失败：文件 fgone/fgone_version.json下载失败。 请重试。";
    const std::vector<std::string> expected = {
        "progress 0 fgone", "state 2 fgone",
        "progress 0 fgone", "state 4 -1",
        "progress 0 fgone", "state 4 -1",
        "progress 0 fgone", "state 4 -1",
        "progress 2 " + failure, "state 6 " + failure,
    };
    std::string firstLog;
    for (int attempt = 0; attempt < 4; ++attempt) {
        SCOPED_TRACE(attempt);
        const size_t logBefore = readWholeFile(scratch / "game.log").size();
        ReportTrail trail;
        ModuleUpdater::updateModules("fgone", recordProgress, recordState, &trail);
        ASSERT_TRUE(tickUntil([&] { return trail.ended; }));
        ModuleUpdater::getInstance().forgetContext(&trail);
        EXPECT_EQ(trail.reports, expected);
        EXPECT_EQ(updater.jobs.size(), jobsBefore);
        const std::string logged = withoutTimeStamps(readWholeFile(scratch / "game.log").substr(logBefore));
        if (attempt == 0) firstLog = logged;
        EXPECT_EQ(logged, firstLog);
    }
    EXPECT_NE(firstLog.find("/fgone/fgone_version.json_u7.zip, status code = 404\n"), std::string::npos) << firstLog;
    EXPECT_NE(firstLog.find("Module update failed!\n\t\n"), std::string::npos) << firstLog;

    // What a worker could still hand over for the last job: dropped, with no
    // report and no job made again.
    ReportTrail late;
    ModuleUpdater::updateModules("fgone", recordProgress, recordState, &late);
    ASSERT_TRUE(tickUntil([&] { return late.ended; }));
    ModuleUpdater::getInstance().forgetContext(&late);
    const size_t reportsBefore = late.reports.size();
    for (const FileFetchOutcome outcome : {FileFetchOutcome::Stored, FileFetchOutcome::BadStatus}) {
        FileFetchResult result;
        result.order.jobId = updater.nextJobId - 1;
        result.order.path = "fgone/fgone_version.json";
        result.order.isList = true;
        result.outcome = outcome;
        result.storedBody = R"({"version":"2","allfiles":[]})";
        updater.onFetchResult(result);
    }
    EXPECT_EQ(late.reports.size(), reportsBefore);
    EXPECT_EQ(updater.jobs.size(), jobsBefore);
}

// The regular files under a folder, as paths relative to it.
std::set<std::string> filesUnder(const std::string& folder) {
    std::set<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file()) files.insert(entry.path().string().substr(folder.size() + 1));
    }
    return files;
}

constexpr long long kMiB = 1LL << 20;
// The most heap a download may ask for at once, whatever it brings: what
// libcurl and the archive reader work in, far below any body of the tests.
constexpr long long kDownloadHeapBound = 16 * kMiB;

// The rise of the heap's peak over a stretch of code; 0 where a sanitizer's
// allocator counts for itself.
class DownloadHeap {
 public:
    long long rise() const { return heapUsageIsCounted() ? m_window.rise() : 0; }

 private:
    HeapPeakWindow m_window;
};
// What each server below sends where its list allows 5 bytes for "a.lua" (or
// a few MB for a version file).
constexpr unsigned long long kHostileBytes = 128ULL << 20;

enum class Hostile {
    TextWithItsLength,  // "a.lua" as plain text, its length announced
    TextStream,         // "a.lua" as plain text without a length
    ListStream,         // the version file as plain text without a length
    InflatingList,      // the version file as an archive inflating to it all
    InflatingEntry,     // "a.lua" as an archive inflating to it all
};

struct BoundCase {
    const char* module;
    Hostile hostile;
    const char* failureText;
    std::string logFragment;                // "" when the line is not checked
    std::set<std::string> keptInUpdateFolder;
    bool boundedByAVersionFile;             // what it may write: a version file's bound per attempt
};

// A version file is written as it arrives and may take its whole bound (as
// it came, or inflated) on each of its attempts before it is refused.
unsigned long long versionFileWriteBound() {
    FileFetchOrder list;
    list.isList = true;
    return FileFetchPool::kMaxAttempts * downloadLimit(list) + (1ULL << 20);
}

// What the file list allows bounds every download: a body that passes the
// listed size (with what an archive adds) ends its transfer, a version file
// may inflate to a few MB only, and an entry is not written past its listed
// size: each fails as a download past its bound. The update fails, while the
// heap the downloads ask for, the bytes written and the game log stay small,
// and the update folder keeps nothing it cannot use.
TEST_F(ModuleUpdaterTest, DownloadsStayWithinWhatTheFileListAllows) {
    const std::string shownBody(kLoggedOutsideTextBytes, 'A');
    const BoundCase cases[] = {
        {"blength", Hostile::TextWithItsLength, "文件更新失败：文件 blength/a.lua 下载出错。 请重试。",
         "/blength/a.lua_u7.zip, error code = 63, reason = Maximum file size exceeded, response = , header = "
         "HTTP/1.1 200 OK",
         {"blength_version.json"}, false},
        {"bstream", Hostile::TextStream, "文件更新失败：文件 bstream/a.lua 下载出错。 请重试。",
         "/bstream/a.lua_u7.zip, error code = 63, reason = Maximum file size exceeded, response = " + shownBody +
             ", header = HTTP/1.1 200 OK",
         {"bstream_version.json"}, false},
        {"blist", Hostile::ListStream, "文件更新失败：文件 blist/blist_version.json 下载出错。 请重试。", "", {},
         true},
        {"bbomb", Hostile::InflatingList, "文件更新失败：文件 bbomb/bbomb_version.json 下载出错。 请重试。",
         "/bbomb/bbomb_version.json_u7.zip, error code = 63, reason = Maximum file size exceeded, response = PK", {},
         true},
        {"bentry", Hostile::InflatingEntry, "文件更新失败：文件 bentry/a.lua 下载出错。 请重试。",
         "/bentry/a.lua_u7.zip, error code = 63, reason = Maximum file size exceeded, response = PK",
         {"bentry_version.json"}, false},
    };
    std::vector<std::string> peerArguments = {"--root", server};
    for (const BoundCase& c : cases) {
        const std::string module = c.module;
        serve(ServedModule{module, "2", {{"/a.lua", "hello"}}});
        install(module + "/" + module + "_version.json", R"({"version":"1","allfiles":[]})");
        const std::string versionFile = module + "/" + module + "_version.json";
        switch (c.hostile) {
            case Hostile::TextWithItsLength:
                writeWholeFile(server + "/" + module + "/a.lua.raw", std::string(kHostileBytes, 'A'));
                break;
            case Hostile::TextStream:
                peerArguments.insert(peerArguments.end(),
                                     {"--flood", url(module + "/a.lua") + ":" + std::to_string(kHostileBytes)});
                break;
            case Hostile::ListStream:
                peerArguments.insert(peerArguments.end(),
                                     {"--flood", url(versionFile) + ":" + std::to_string(kHostileBytes)});
                break;
            case Hostile::InflatingList:
                ASSERT_TRUE(writeZerosArchive(server + "/" + versionFile + ".raw", module + "_version.json",
                                              kHostileBytes));
                break;
            case Hostile::InflatingEntry:
                ASSERT_TRUE(writeZerosArchive(server + "/" + module + "/a.lua.raw", "a.lua", kHostileBytes));
                break;
        }
    }
    ScriptPeer peer(kFileServer, peerArguments);
    ASSERT_TRUE(peer.started());
    setManifest(peer.port(), R"([["blength",2,"",""],["bstream",2,"",""],["blist",2,"",""],["bbomb",2,"",""],)"
                             R"(["bentry",2,"",""]])");

    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.module);
        const std::string gameLog = scratch / "game.log";
        const size_t logBefore = readWholeFile(gameLog).size();
        const unsigned long long writtenBefore = bytesWrittenByProcess();
        const DownloadHeap heap;

        const RunLog log = run(c.module);

        const long long heapRise = heap.rise();
        const unsigned long long written = bytesWrittenByProcess() - writtenBefore;
        const std::string logged = readWholeFile(gameLog).substr(logBefore);
        EXPECT_EQ(log.endCode, kModuleUpdateFailed);
        EXPECT_EQ(log.failureText, c.failureText);
        EXPECT_FALSE(Updater::getInstance().isModuleCurrent(c.module));
        EXPECT_LT(logged.size(), 64u << 10) << "game log grew by " << logged.size() << " bytes";
        if (!c.logFragment.empty()) {
            EXPECT_NE(logged.find(c.logFragment), std::string::npos) << logged;
        }
        EXPECT_LT(written, c.boundedByAVersionFile ? versionFileWriteBound() : 4ULL << 20)
            << "wrote " << written / kMiB << " MiB";
        EXPECT_LT(heapRise, kDownloadHeapBound) << "the heap rose by " << heapRise / kMiB << " MiB";
        EXPECT_EQ(filesUnder(updates + "/" + c.module), c.keptInUpdateFolder);
    }
}

// The parts of the game log's lines that follow each occurrence of the
// marker, up to the end of the field (the end marker or the line's end).
std::vector<std::string> loggedFields(const std::string& log, const std::string& marker, const std::string& end) {
    std::vector<std::string> fields;
    for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at)) {
        at += marker.size();
        size_t stop = std::min(log.find(end, at), log.find("\r\n", at));
        if (stop == std::string::npos) stop = log.size();
        fields.push_back(log.substr(at, stop - at));
    }
    return fields;
}

// The text a logged field shows, its escaped bytes ("\r", "\n", "\t",
// "\xHH") read back.
std::string shownText(const std::string& field) {
    std::string text;
    for (size_t at = 0; at < field.size(); ++at) {
        if (field[at] != '\\' || at + 1 == field.size()) {
            text += field[at];
        } else if (field[at + 1] == 'r' || field[at + 1] == 'n' || field[at + 1] == 't') {
            text += field[at + 1] == 'r' ? '\r' : field[at + 1] == 'n' ? '\n' : '\t';
            ++at;
        } else if (field[at + 1] == 'x' && at + 3 < field.size()) {
            text += static_cast<char>(std::stoi(field.substr(at + 2, 2), nullptr, 16));
            at += 3;
        } else {
            text += field[at];
        }
    }
    return text;
}

struct HostileTextCase {
    const char* module;
    int files;                 // listed files, all failing three times
    std::string listedName;    // of each file, "" for "f<i>.lua", which fail with 300 header lines
    std::string marker;        // where the outside text starts in a line
    std::string fieldEnd;      // and where the line's own words resume
    std::string outsideText;   // what it starts with
};

// However much text a server sends about a failure (its header lines, a
// listed name that makes a huge URL), each attempt adds one short line:
// every outside part is the first kLoggedOutsideTextBytes bytes of what came.
TEST_F(ModuleUpdaterTest, FailedAttemptsLogOnlyAPrefixOfWhatTheServerSent) {
    const std::string longName = std::string(100000, 'n') + ".lua";
    const HostileTextCase cases[] = {
        {"hheaders", 20, "", ", header = ", "\r\n", "HTTP/1.1 500 "},
        {"hlongurl", 1, longName, "Unable to download ", ", ", "http://127.0.0.1:"},
    };
    std::vector<std::string> peerArguments = {"--root", server, "--fail-headers", "300:1000"};
    for (const HostileTextCase& c : cases) {
        ServedModule module{c.module, "2", {}};
        for (int i = 0; i < c.files; ++i) {
            const std::string name = c.listedName.empty() ? "f" + std::to_string(i) + ".lua" : c.listedName;
            module.files["/" + name] = "x";
            // The peer refuses the long name's request line by itself (414).
            if (c.listedName.empty()) {
                peerArguments.insert(peerArguments.end(), {"--fail", url(c.module + std::string("/") + name) + ":3"});
            }
        }
        writeWholeFile(server + "/" + c.module + "/" + c.module + "_version.json", versionFileText(module));
        install(std::string(c.module) + "/" + c.module + "_version.json", R"({"version":"1","allfiles":[]})");
    }
    ScriptPeer peer(kFileServer, peerArguments);
    ASSERT_TRUE(peer.started());
    setManifest(peer.port(), R"([["hheaders",2,"",""],["hlongurl",2,"",""]])");

    for (const HostileTextCase& c : cases) {
        SCOPED_TRACE(c.module);
        const std::string gameLog = scratch / "game.log";
        const size_t logBefore = readWholeFile(gameLog).size();
        const RunLog log = run(c.module);
        const std::string logged = readWholeFile(gameLog).substr(logBefore);
        EXPECT_EQ(log.endCode, kModuleUpdateFailed);
        EXPECT_EQ(log.failureText.rfind(std::string("文件更新失败：文件 ") + c.module + "/", 0), 0u) << log.failureText;
        // Two lines per failed attempt (the status, then the attempt's texts).
        const size_t attempts = 3 * c.files;
        EXPECT_LT(logged.size(), attempts * 2 * (2 * kLoggedOutsideTextBytes + 256));
        const std::vector<std::string> fields = loggedFields(logged, c.marker, c.fieldEnd);
        EXPECT_EQ(fields.size(), attempts * (c.marker == ", header = " ? 1 : 2));
        for (const std::string& field : fields) {
            EXPECT_EQ(shownText(field).size(), kLoggedOutsideTextBytes);
            EXPECT_EQ(field.rfind(c.outsideText, 0), 0u) << field.substr(0, 64);
        }
    }
}

// A server writes what it likes into the texts of a failed attempt: a
// header line made to look like a line of the log of its own, a body whose
// kept bytes end inside a character. Each attempt still adds only the
// program's own lines: the header's line ends show escaped within the line,
// and the body's prefix ends on a whole character of what was sent.
TEST_F(ModuleUpdaterTest, FailedAttemptsCannotWriteLinesOfTheirOwn) {
    const std::string forged = "[09:00:00] Module update succeeded: hforge";
    const std::string body = std::string(kLoggedOutsideTextBytes - 1, 'A') + "中文";
    serve(ServedModule{"hforge", "2", {{"/f.lua", "x"}}});
    install("hforge/hforge_version.json", R"({"version":"1","allfiles":[]})");
    ScriptPeer peer(kFileServer, {"--root", server, "--fail", url("hforge/f.lua") + ":3", "--fail-line", forged,
                                  "--fail-body", body});
    ASSERT_TRUE(peer.started());
    setManifest(peer.port(), R"([["hforge",2,"",""]])");
    const std::string gameLog = scratch / "game.log";
    const size_t logBefore = readWholeFile(gameLog).size();

    const RunLog log = run("hforge");

    const std::string logged = readWholeFile(gameLog).substr(logBefore);
    EXPECT_EQ(log.endCode, kModuleUpdateFailed);
    EXPECT_EQ(logged.find("\r\n" + forged), std::string::npos) << logged;
    EXPECT_NE(logged.find("\\r\\n" + forged + "\\r\\n"), std::string::npos) << logged;
    const std::vector<std::string> responses = loggedFields(logged, ", response = ", ", header = ");
    EXPECT_EQ(responses.size(), 3u);
    for (const std::string& response : responses) EXPECT_EQ(response, std::string(kLoggedOutsideTextBytes - 1, 'A'));
}

// A server that redirects a file to itself for ever: each attempt follows a
// few redirects and then fails with libcurl's text for it, and the update
// ends failed.
TEST_F(ModuleUpdaterTest, ARedirectLoopFailsTheDownload) {
    serve(ServedModule{"hloop", "2", {{"/f.lua", "x"}}});
    install("hloop/hloop_version.json", R"({"version":"1","allfiles":[]})");
    ScriptPeer peer(kFileServer, {"--root", server, "--redirect-loop", url("hloop/f.lua")});
    ASSERT_TRUE(peer.started());
    setManifest(peer.port(), R"([["hloop",2,"",""]])");
    const std::string gameLog = scratch / "game.log";
    const size_t logBefore = readWholeFile(gameLog).size();

    const RunLog log = run("hloop");

    const std::string logged = readWholeFile(gameLog).substr(logBefore);
    EXPECT_EQ(log.endCode, kModuleUpdateFailed);
    EXPECT_EQ(log.failureText, "文件更新失败：文件 hloop/f.lua 下载出错。 请重试。");
    EXPECT_NE(logged.find("error code = " + std::to_string(CURLE_TOO_MANY_REDIRECTS) + ", reason = " +
                          curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS)),
              std::string::npos)
        << logged;
    EXPECT_FALSE(Updater::getInstance().isModuleCurrent("hloop"));
}

// A worker keeps its libcurl handle, and with it its buffers, for the whole
// run: nothing of a large body stays behind once the body is stored.
TEST_F(ModuleUpdaterTest, AWorkerGivesBackTheMemoryOfALargeDownload) {
    // An encrypted resource is sent and stored as it is: the body is the file.
    ServedModule module{"tlarge", "2", {{"/big.dat", "QVRYENCRYPTION" + std::string(128 << 20, 'x')}}};
    serve(module);
    const std::string bigMd5 = md5Of(module.files["/big.dat"]);
    module.files.clear();
    install("tlarge/tlarge_version.json", R"({"version":"1","allfiles":[]})");
    // A small module first, so that the worker and its connection exist.
    serve(ServedModule{"tsmall", "2", {{"/small.lua", "small"}}});
    install("tsmall/tsmall_version.json", R"({"version":"1","allfiles":[]})");
    ScriptPeer peer(kFileServer, {"--root", server});
    ASSERT_TRUE(peer.started());
    setManifest(peer.port(), R"([["tsmall",2,"",""],["tlarge",2,"",""]])", 1);
    ASSERT_EQ(run("tsmall").endCode, kModulesAllDone);

    const long long heapBefore = heapBytesInUse();
    const DownloadHeap heap;
    const RunLog log = run("tlarge");
    const long long kept = heapBytesInUse() - heapBefore;
    EXPECT_EQ(log.endCode, kModulesAllDone) << log.failureText;
    EXPECT_EQ(md5HexOfFile(working + "/tlarge/big.dat"), bigMd5);
    EXPECT_LT(heap.rise(), kDownloadHeapBound) << "the heap rose by " << heap.rise() / kMiB << " MiB";
    if (heapUsageIsCounted()) {
        EXPECT_LT(kept, kMiB) << "kept " << kept << " bytes";
    }
}

// Bytes no compressor can shrink, so an archive of them is as large.
std::string incompressibleBytes(size_t size) {
    std::string bytes(size, '\0');
    unsigned long long x = 0x9E3779B97F4A7C15ULL;
    for (size_t i = 0; i + 8 <= size; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::memcpy(&bytes[i], &x, 8);
    }
    return bytes;
}

enum class LargeBody {
    EncryptedWithItsLength,     // an encrypted resource, stored as sent
    EncryptedWithoutALength,    // the same, ended by the closed connection
    ArchiveWithItsLength,       // an archive as large as its entry
    ArchiveWithoutALength,
    HugeLengthAnnounced,        // the largest length a list without sizes allows; 100 kB sent
};

struct LargeBodyCase {
    const char* module;
    LargeBody form;
    const char* failureText;  // "" when the file is stored
};

// A file whose list gives no size is bounded only by the largest size a list
// can state, and a server may announce any length within that: each body
// goes to disk as it arrives, so the heap it asks for stays a small
// constant, while a body that ends short of its announced length fails.
TEST_F(ModuleUpdaterTest, BodiesOfEveryFormGoToDiskAsTheyArrive) {
    constexpr size_t kLargeBytes = 48 << 20;
    constexpr size_t kSentOfTheHugeLength = 100 << 10;
    const std::string hugeLength = std::to_string(downloadLimit(FileFetchOrder{}));
    const LargeBodyCase cases[] = {
        {"lsign", LargeBody::EncryptedWithItsLength, ""},
        {"lsignstream", LargeBody::EncryptedWithoutALength, ""},
        {"lzip", LargeBody::ArchiveWithItsLength, ""},
        {"lzipstream", LargeBody::ArchiveWithoutALength, ""},
        {"lannounced", LargeBody::HugeLengthAnnounced, "文件更新失败：文件 lannounced/big.dat 下载出错。 请重试。"},
    };
    std::vector<std::string> peerArguments = {"--root", server};
    std::map<std::string, std::string> servedMd5;
    std::string modules;
    for (const LargeBodyCase& c : cases) {
        const std::string module = c.module;
        std::string bytes = incompressibleBytes(c.form == LargeBody::HugeLengthAnnounced ? kSentOfTheHugeLength
                                                                                       : kLargeBytes);
        const bool encrypted = c.form != LargeBody::ArchiveWithItsLength && c.form != LargeBody::ArchiveWithoutALength;
        if (encrypted) bytes.replace(0, 14, "QVRYENCRYPTION");
        servedMd5[module] = md5Of(bytes);
        writeWholeFile(server + "/" + module + "/big.dat", bytes);
        ServedModule served{module, "2", {}};
        // A size written as a number reads as no size.
        served.extraEntries.push_back("[\"big.dat\"," + std::to_string(bytes.size()) + ",\"" + servedMd5[module] +
                                      "\"]");
        serve(served);
        install(module + "/" + module + "_version.json", R"({"version":"1","allfiles":[]})");
        if (c.form == LargeBody::EncryptedWithoutALength || c.form == LargeBody::ArchiveWithoutALength) {
            peerArguments.insert(peerArguments.end(), {"--no-length", url(module + "/big.dat")});
        }
        if (c.form == LargeBody::HugeLengthAnnounced) {
            peerArguments.insert(peerArguments.end(), {"--announce", url(module + "/big.dat") + ":" + hugeLength});
        }
        modules += std::string(modules.empty() ? "[" : ",") + "[\"" + module + "\",2,\"\",\"\"]";
    }
    ScriptPeer peer(kFileServer, peerArguments);
    ASSERT_TRUE(peer.started());
    setManifest(peer.port(), modules + "]");

    for (const LargeBodyCase& c : cases) {
        SCOPED_TRACE(c.module);
        const DownloadHeap heap;
        const RunLog log = run(c.module);
        EXPECT_LT(heap.rise(), kDownloadHeapBound) << "the heap rose by " << heap.rise() / kMiB << " MiB";
        const std::string stored = working + "/" + c.module + "/big.dat";
        if (std::string(c.failureText).empty()) {
            EXPECT_EQ(log.endCode, kModulesAllDone) << log.failureText;
            EXPECT_EQ(md5HexOfFile(stored), servedMd5[c.module]);
        } else {
            EXPECT_EQ(log.endCode, kModuleUpdateFailed);
            EXPECT_EQ(log.failureText, c.failureText);
            EXPECT_FALSE(fileExists(stored));
            // Nothing of the failed file waits in the update folder.
            EXPECT_EQ(filesUnder(updates + "/" + c.module),
                      std::set<std::string>{c.module + std::string("_version.json")});
        }
    }
}

TEST(UpdateFolders, RemoveFolderContents) {
    ScratchFolder scratch;
    EXPECT_FALSE(removeFolderContents(scratch / "missing", true));
    EXPECT_FALSE(removeFolderContents("", true));
    writeWholeFile(scratch / "tree/a/b/c.txt", "c");
    writeWholeFile(scratch / "outside/keep.txt", "keep");
    ASSERT_EQ(symlink((scratch / "outside").c_str(), (scratch / "tree/link").c_str()), 0);
    EXPECT_TRUE(removeFolderContents(scratch / "tree", true));
    EXPECT_TRUE(fileExists(scratch / "tree"));
    EXPECT_FALSE(fileExists(scratch / "tree/a"));
    EXPECT_EQ(readWholeFile(scratch / "outside/keep.txt"), "keep");  // the link was not followed
    EXPECT_TRUE(removeFolderContents(scratch / "tree", false));
    EXPECT_FALSE(fileExists(scratch / "tree"));
}

// The updater's clean-up after a killed write looks only into its working
// folders: the files a module lists, whatever their names, files another
// part of the program placed, and what lies behind a link in the update
// folder all stay while the module is updated around them.
TEST_F(ModuleUpdaterTest, AnUpdateRemovesNoFileItDidNotLeaveBehind) {
    const std::string outside = scratch / "outside";
    ServedModule module{"tkeep", "2", {{"/a.lua", "a 2"}, {"/b.lua", "b 2"}, {"/sub/c.lua", "c 2"},
                                       {"/a.lua.partQ7xZ1k", "listed in both versions"}}};
    serve(module);
    install("tkeep/tkeep_version.json", R"({"version":"1","allfiles":[]})");
    install("tkeep/a.lua", "a 1");
    install("tkeep/a.lua.partQ7xZ1k", "listed in both versions");
    ASSERT_TRUE(writeBytesArchive(scratch / "extracted.zip", "b.lua.partAB12CD", "extracted by the unzip service"));
    ASSERT_TRUE(unzipFileToFolder(scratch / "extracted.zip", working + "/tkeep"));
    writeWholeFile(outside + "/c.lua.partOut123", "outside the update folder");
    std::filesystem::create_directories(updates + "/tkeep");
    ASSERT_EQ(symlink(outside.c_str(), (updates + "/tkeep/sub").c_str()), 0);
    const std::map<std::string, std::string> kept = {
        {working + "/tkeep/a.lua.partQ7xZ1k", "listed in both versions"},
        {working + "/tkeep/b.lua.partAB12CD", "extracted by the unzip service"},
        {outside + "/c.lua.partOut123", "outside the update folder"},
    };

    ScriptPeer peer(kFileServer, {"--root", server});
    ASSERT_TRUE(peer.started());
    setManifest(peer.port(), R"([["tkeep",2,"",""]])");
    const RunLog log = run("tkeep");
    EXPECT_EQ(log.endCode, kModulesAllDone) << log.failureText;
    EXPECT_EQ(readWholeFile(working + "/tkeep/a.lua"), "a 2");
    EXPECT_EQ(readWholeFile(working + "/tkeep/b.lua"), "b 2");
    EXPECT_EQ(readWholeFile(working + "/tkeep/sub/c.lua"), "c 2");
    for (const auto& file : kept) EXPECT_EQ(readWholeFile(file.first), file.second) << file.first;
    EXPECT_EQ(readWholeFile(scratch / "game.log").find("unfinished"), std::string::npos);
}

// What a killed writer leaves in the working folder of a folder goes; a live
// temporary another writer holds locked, other names, a folder or link of a
// temporary's name, another user's file, and every file beside the working
// folder stay. A link on the way below the root is not followed.
TEST(UpdateFolders, RemoveLeftoverTemporariesTakesOnlyUnheldTemporariesOfOurWorkingFolder) {
    ScratchFolder scratch;
    const std::string work = "/" + workingFolderName();
    const std::string folder = scratch / "m";
    const std::vector<std::pair<std::string, bool>> cases = {
        {work + "/.unzip-Q7xZ1k", true},  // what a killed writer left
        {work + "/.unzip-000000", true},
        {work + "/.unzip-Q7x", false},      // not the temporary form
        {work + "/.unzip-Q7-Z_k", false},   // not six letters or digits
        {work + "/a.lua", false},
        {work + "/.unzip-HELD01", false},   // held by its writer
        {work + "/.unzip-OTHER1", false},   // another user's (when this user may give it away)
        {"/a.lua.partQ7xZ1k", false},       // beside the working folder, whatever the name
        {"/.unzip-Q7xZ1k", false},
    };
    for (const auto& c : cases) writeWholeFile(folder + c.first, "x");
    ASSERT_EQ(chmod((folder + work).c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + work + "/.unzip-DIR123").c_str(), 0755), 0);  // a folder is never ours
    ASSERT_EQ(symlink((folder + "/a.lua.partQ7xZ1k").c_str(), (folder + work + "/.unzip-LINK12").c_str()), 0);
    const int held = open((folder + work + "/.unzip-HELD01").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    if (chown((folder + work + "/.unzip-OTHER1").c_str(), geteuid() + 1, static_cast<gid_t>(-1)) != 0)
        std::remove((folder + work + "/.unzip-OTHER1").c_str());
    writeWholeFile(scratch / "outside" + work + "/.unzip-Out123", "x");
    ASSERT_EQ(chmod((scratch / "outside" + work).c_str(), 0700), 0);
    ASSERT_EQ(symlink((scratch / "outside").c_str(), (folder + "/link").c_str()), 0);

    EXPECT_EQ(removeLeftoverTemporariesIn(scratch.path(), "m"), 2);
    EXPECT_EQ(removeLeftoverTemporariesIn(scratch.path(), "m/link"), 0);
    close(held);
    for (const auto& c : cases) {
        if (c.first == work + "/.unzip-OTHER1" && geteuid() != 0) continue;
        EXPECT_EQ(fileExists(folder + c.first), !c.second) << c.first;
    }
    EXPECT_TRUE(fileExists(folder + work + "/.unzip-DIR123"));
    EXPECT_TRUE(fileExists(folder + work + "/.unzip-LINK12"));
    EXPECT_TRUE(fileExists(scratch / "outside" + work + "/.unzip-Out123"));
    EXPECT_EQ(removeLeftoverTemporariesIn(scratch.path(), "missing"), 0);

    // Where the file system gives every entry one owner (a FAT or CIFS mount
    // with a fixed owner), the leftovers we made there carry that owner.
    if (geteuid() == 0) {
        const std::string mount = scratch / "fixed-owner";
        writeWholeFile(mount + work + "/.unzip-MOUNT1", "x");
        for (const std::string& path : {mount, mount + work, mount + work + "/.unzip-MOUNT1"})
            ASSERT_EQ(chown(path.c_str(), 65534, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(chmod((mount + work).c_str(), 0700), 0);
        EXPECT_EQ(removeLeftoverTemporariesIn(scratch.path(), "fixed-owner"), 1);
        EXPECT_FALSE(fileExists(mount + work)) << "the working folder left empty goes";
    }
}

// On a file system without unnamed files a download is written through a
// named temporary in the working folder, which the writer holds until it
// has its final name: a clearing away of leftovers meanwhile (another
// worker's, another process's) leaves it, and the download is stored whole.
TEST(UpdateFolders, ANamedDownloadTemporaryIsHeldWhileItIsWritten) {
    struct NamedOnly {
        NamedOnly() { setNamedTemporariesOnlyForTests(true); }
        ~NamedOnly() { setNamedTemporariesOnlyForTests(false); }
    } namedOnly;
    ScratchFolder scratch;
    const std::string folder = scratch / "m";
    const std::string work = folder + "/" + workingFolderName();
    VerifiedFileWriter writer(folder + "/a.lua");
    writer.append("first", 5);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work)) names.insert(entry.path().filename());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.begin()->rfind(".unzip-", 0), 0u);
    EXPECT_EQ(removeLeftoverTemporariesIn(scratch.path(), "m"), 0);
    writer.append(" bytes", 6);
    writer.finishMd5();
    EXPECT_TRUE(writer.commit());
    EXPECT_EQ(removeLeftoverTemporariesIn(scratch.path(), "m"), 0);
    EXPECT_EQ(readWholeFile(folder + "/a.lua"), "first bytes");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

}  // namespace
