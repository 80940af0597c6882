// Crash reports from a real fault: a copy of the helper program runs from a
// scratch folder (its executable folder is where the report goes), faults on
// the main thread inside a Lua call or on a worker thread, and the files it
// leaves are read back byte for byte; the minidump through a small reader.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <thread>
#include <vector>

#include "BugReportInfo.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

// ---- a minimal minidump reader ----

class MinidumpReader {
 public:
    explicit MinidumpReader(std::string bytes) : m_bytes(std::move(bytes)) {}

    // An end equal to the file size still counts as inside, so an empty range at the very end of
    // the file passes.
    bool has(uint64_t offset, uint64_t size) const { return offset + size <= m_bytes.size(); }
    // Values are put together low byte first whatever the host's byte order: the bytes 4D 44 give
    // 0x444D. The wider readers build on this one, so they share its rule that bytes past the end
    // read as zero.
    uint16_t u16(uint64_t at) const { return static_cast<uint16_t>(byte(at) | byte(at + 1) << 8); }
    uint32_t u32(uint64_t at) const { return u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16; }
    uint64_t u64(uint64_t at) const { return u32(at) | static_cast<uint64_t>(u32(at + 4)) << 32; }

    // The counted UTF-16 string at the offset (ASCII only in these tests).
    std::string string(uint32_t at) const {
        // A bad offset gives a marker text instead of an exception, so it shows up as the actual
        // value in a failed comparison.
        if (!has(at, 4)) return "<outside>";
        const uint32_t length = u32(at);
        // The length counts bytes and leaves out the two-byte terminator, which must still lie
        // inside the file and be zero. For "/a" the length is 4 and the terminator sits at `at +
        // 8`.
        if (!has(at + 4, length + 2) || u16(at + 4 + length) != 0) return "<malformed>";
        std::string text;
        for (uint32_t i = 0; i < length; i += 2) text += static_cast<char>(u16(at + 4 + i));
        return text;
    }

    // The members stand in the order of a directory entry after its type, size before offset,
    // because streams() fills them by position.
    struct Location {
        uint32_t size = 0;
        uint32_t rva = 0;
    };
    // Stream type -> location, from the directory.
    std::map<uint32_t, Location> streams() const {
        std::map<uint32_t, Location> found;
        const uint32_t count = u32(8);
        const uint32_t directory = u32(12);
        // The bounds test ends the loop at the first entry that is not wholly inside the file, so
        // a damaged count cannot make it run on. A type listed twice keeps its later entry.
        for (uint32_t i = 0; i < count && has(directory + i * 12, 12); ++i) {
            const uint32_t at = directory + i * 12;
            found[u32(at)] = {u32(at + 4), u32(at + 8)};
        }
        return found;
    }
    size_t size() const { return m_bytes.size(); }

 private:
    // Without the cast, a byte of 0x80 or more would be sign-extended where char is signed and
    // would spoil the upper bits of every wider value. Reading past the end gives 0, so a
    // truncated dump fails a comparison rather than reading foreign memory.
    uint32_t byte(uint64_t at) const { return at < m_bytes.size() ? static_cast<unsigned char>(m_bytes[at]) : 0; }
    std::string m_bytes;
};

constexpr uint32_t kThreadList = 3, kModuleList = 4, kException = 6, kSystemInfo = 7;

// ---- running the helper ----

struct HelperRun {
    // The status is the raw value from waitpid and needs the W... macros. It stays 0 when the
    // helper could not be started, which WIFSIGNALED answers with false.
    pid_t pid = -1;
    int status = 0;
};

class CrashReportTest : public ::testing::Test {
 protected:
    void SetUp() override {
        exeFolder = scratch / "bin";
        fs::create_directories(exeFolder);
        helper = exeFolder + "/crash_report_helper";
        // With its default options copy_file throws if the target exists, so a leftover helper
        // fails the test instead of being run.
        fs::copy_file(CRASH_REPORT_HELPER, helper);
        // The reporter stand-in notes the folder it was started from.
        writeWholeFile(exeFolder + "/QVBugReport.exe", "#!/bin/sh\npwd > reporter-started.txt\n");
        chmod((exeFolder + "/QVBugReport.exe").c_str(), 0755);
        // This lies below the folder that run() passes as XDG_DATA_HOME; the two must change
        // together.
        dumpFolder = scratch / "data/VeldraGame/dump";
    }

    // Runs the helper in `mode`, from `workFolder` when one is given.
    HelperRun run(const std::string& mode, const std::string& workFolder = std::string()) {
        // The inherited value is dropped in the loop because with two entries of one name it would
        // be unclear which the helper sees. The 14 is the length of the name with its equals sign,
        // so longer names that merely begin alike are kept.
        std::vector<std::string> environment{"XDG_DATA_HOME=" + (scratch / "data")};
        for (char** variable = environ; *variable != nullptr; ++variable) {
            if (std::strncmp(*variable, "XDG_DATA_HOME=", 14) != 0) environment.push_back(*variable);
        }
        std::vector<char*> envp;
        // The pointers are taken only once the vector is complete: a later push_back could move
        // the strings and leave the earlier pointers dangling.
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        // argv wants writable characters, and `mode` is const.
        std::string modeArg = mode;
        char* argv[] = {helper.data(), modeArg.data(), nullptr};
        HelperRun result;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The folder changes in the child only, before the helper starts; the test process stays
        // where it is.
        if (!workFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str());
        const int spawned = posix_spawn(&result.pid, helper.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns its error number directly. With no child there is nothing to wait
        // for.
        if (spawned != 0) return result;
        // A guard only: a helper that hangs is killed and shows as SIGKILL.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // WNOHANG makes waitpid answer 0 while the helper still runs, which leaves room to look at
        // the deadline between polls.
        while (waitpid(result.pid, &result.status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(result.pid, SIGKILL);
                // The blocking wait collects the killed child, so no zombie stays behind, and
                // stores the SIGKILL status for the caller.
                waitpid(result.pid, &result.status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return result;
    }

    std::string report(const std::string& name) const { return readWholeFile(exeFolder + "/QVBugReport/" + name); }

    // The reporter runs on after the helper has ended.
    std::string reporterStartFolder() const {
        const std::string marker = exeFolder + "/reporter-started.txt";
        // Waits at most 200 times 50 ms, ten seconds. Empty content counts as not ready, since the
        // shell creates the file before pwd writes to it. After the last try the caller gets
        // whatever is there, and its comparison fails.
        for (int i = 0; i < 200 && readWholeFile(marker).empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return readWholeFile(marker);
    }

    ScratchFolder scratch;
    std::string exeFolder;
    std::string helper;
    std::string dumpFolder;
};

std::string fromUtf16(const std::string& bytes) {
    std::string text;
    // A lone last byte is dropped silently and a non-ASCII unit becomes '?', so a check of the
    // exact final bytes has to look at the raw file.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned unit = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return text;
}

// Checks the dump's structure and returns the faulting thread's id.
uint32_t checkMinidump(const MinidumpReader& dump, const std::string& exePath) {
    EXPECT_EQ(dump.u32(0), 0x504D444Du);  // "MDMP"
    // Only the low half is the format's own version; the high half is left to the writer.
    EXPECT_EQ(dump.u32(4) & 0xFFFF, 0xA793u);
    const auto streams = dump.streams();
    for (uint32_t type : {kThreadList, kModuleList, kException, kSystemInfo}) {
        EXPECT_EQ(streams.count(type), 1u) << "stream " << type;
    }
    for (const auto& stream : streams) EXPECT_TRUE(dump.has(stream.second.rva, stream.second.size)) << stream.first;

    // at() throws for an absent stream, so no offset below is computed from a stream that is not
    // there.
    const uint32_t system = streams.at(kSystemInfo).rva;
#if defined(__x86_64__)
    EXPECT_EQ(dump.u16(system), 9u);  // AMD64
#endif
    EXPECT_EQ(dump.u32(system + 20), 0x8201u);  // Linux
    // The field holds the file offset of a string, not the text, hence the two reads.
    EXPECT_NE(dump.string(dump.u32(system + 24)).find("Linux"), std::string::npos);

    // The thread id comes first and the exception record starts at 8 with its code, here the
    // signal number. The record takes 152 bytes, so the size and offset of the register context
    // follow at 160 and 164.
    const uint32_t exception = streams.at(kException).rva;
    const uint32_t threadId = dump.u32(exception);
    EXPECT_EQ(dump.u32(exception + 8), static_cast<uint32_t>(SIGSEGV));
    const uint32_t contextSize = dump.u32(exception + 160);
    const uint32_t contextRva = dump.u32(exception + 164);
    EXPECT_EQ(contextSize, 1232u);
    EXPECT_TRUE(dump.has(contextRva, contextSize));

    const uint32_t threads = streams.at(kThreadList).rva;
    // Exactly one thread is expected, the faulting one. Its entry starts right after the 4-byte
    // count, which is why 4 is added to each field offset below.
    EXPECT_EQ(dump.u32(threads), 1u);
    EXPECT_EQ(dump.u32(threads + 4), threadId);
    const uint64_t stackStart = dump.u64(threads + 4 + 24);
    const uint32_t stackSize = dump.u32(threads + 4 + 32);
    EXPECT_GT(stackSize, 0u);
    EXPECT_TRUE(dump.has(dump.u32(threads + 4 + 36), stackSize));
    // The thread entry and the exception stream must point at the same saved registers.
    EXPECT_EQ(dump.u32(threads + 4 + 44), contextRva);
#if defined(__x86_64__)
    const uint64_t rsp = dump.u64(contextRva + 152);
    const uint64_t rip = dump.u64(contextRva + 248);
    // The saved stack pointer must fall inside the saved stack memory, whose end is exclusive;
    // otherwise a debugger could not walk the stack from it.
    EXPECT_LE(stackStart, rsp);
    EXPECT_LT(rsp, stackStart + stackSize);
    EXPECT_NE(rip, 0u);
#endif

    const uint32_t modules = streams.at(kModuleList).rva;
    const uint32_t moduleCount = dump.u32(modules);
    EXPECT_GE(moduleCount, 2u);
    // A 4-byte count and then 108 bytes for each module: two modules make 220 bytes.
    EXPECT_EQ(streams.at(kModuleList).size, 4 + 108 * moduleCount);
    // The executable itself must be the first module.
    EXPECT_EQ(dump.string(dump.u32(modules + 4 + 20)), exePath);
    bool hasLibc = false;
    for (uint32_t i = 0; i < moduleCount; ++i) {
        const uint32_t at = modules + 4 + 108 * i;
        EXPECT_GT(dump.u32(at + 8), 0u);  // size of image
        const std::string name = dump.string(dump.u32(at + 20));
        // This also catches the reader's "<outside>" and "<malformed>" markers, as they do not
        // begin with a slash.
        EXPECT_EQ(name.front(), '/') << name;
        hasLibc = hasLibc || name.find("/libc.so") != std::string::npos;
    }
    EXPECT_TRUE(hasLibc);
    return threadId;
}

TEST_F(CrashReportTest, FaultInsideALuaCallLeavesTheFullReport) {
    const HelperRun crashed = run("lua");
    ASSERT_TRUE(WIFSIGNALED(crashed.status)) << "status " << crashed.status;
    // The helper must still die of the original signal after the report is written.
    EXPECT_EQ(WTERMSIG(crashed.status), SIGSEGV);

    // On Linux the main thread's id equals the process id, which shows that the fault was recorded
    // for that thread.
    EXPECT_EQ(checkMinidump(MinidumpReader(report("dump.dmp")), helper), static_cast<uint32_t>(crashed.pid));
    // The explicit length keeps the final zero byte, at which a plain C string would end.
    EXPECT_EQ(report("userid.dat"), std::string("\x87\xD6\x12\x00", 4));

    const std::string modules = fromUtf16(report("modules.dat"));
    // rfind with position 0 tests only the beginning, so the executable's path must be the very
    // first line.
    EXPECT_EQ(modules.rfind(helper + "\r\n", 0), 0u);
    const size_t stackAt = modules.find("stack traceback:");
    ASSERT_NE(stackAt, std::string::npos);
    // The search starts at the traceback, so a match among the module lines does not count.
    EXPECT_NE(modules.find("deepInScript", stackAt), std::string::npos);
    EXPECT_EQ(modules.substr(modules.size() - 2), "\r\n");
    // Decoding hides a stray odd byte, so the last line end is checked in the raw UTF-16 bytes as
    // well.
    EXPECT_EQ(report("modules.dat").substr(report("modules.dat").size() - 4), std::string("\r\0\n\0", 4));

    const std::string copy = readWholeFile(exeFolder + "/VeldraGame/game.log.bak");
    EXPECT_EQ(copy.rfind("Fatal error in native code occurred :\r\nstack traceback:", 0), 0u) << copy;
    const std::string log = readWholeFile(exeFolder + "/VeldraGame/game.log");
    // A dot stops at a line end while `[^]` matches anything. So any number of lines may stand
    // between steps 1 and 2, but steps 3, 4 and 5 must each be on the line right after the one
    // before.
    EXPECT_TRUE(std::regex_search(log, std::regex("Fatal error in native code occurred :\r\n.*>>>>1\r\n[^]*"
                                                  ">>>>2\r\n.*>>>>3\r\n.*>>>>4\r\n.*>>>>5\r\n")))
        << log;

    EXPECT_EQ(reporterStartFolder(), exeFolder + "\n");
}

TEST_F(CrashReportTest, FaultOnAWorkerThreadHasNoScriptStack) {
    const HelperRun crashed = run("thread");
    ASSERT_TRUE(WIFSIGNALED(crashed.status)) << "status " << crashed.status;
    EXPECT_EQ(WTERMSIG(crashed.status), SIGSEGV);

    const uint32_t threadId = checkMinidump(MinidumpReader(report("dump.dmp")), helper);
    // A worker's thread id differs from the process id, so the report must name the thread that
    // faulted and not the main one.
    EXPECT_NE(threadId, static_cast<uint32_t>(crashed.pid));
    EXPECT_EQ(report("userid.dat"), std::string(4, '\0'));
    const std::string modules = fromUtf16(report("modules.dat"));
    EXPECT_EQ(modules.rfind(helper + "\r\n", 0), 0u);
    EXPECT_EQ(modules.substr(modules.size() - 4), "\r\n\r\n");  // last module, then the empty stack
    // Compared whole, so a traceback after the heading would fail here.
    EXPECT_EQ(readWholeFile(exeFolder + "/VeldraGame/game.log.bak"), "Fatal error in native code occurred :\r\n");
}

TEST_F(CrashReportTest, NextStartEmptiesTheDumpFolderButKeepsTheReport) {
    ASSERT_TRUE(WIFSIGNALED(run("thread").status));
    const std::string dump = report("dump.dmp");
    writeWholeFile(dumpFolder + "/info.json", "{}");
    writeWholeFile(dumpFolder + "/old/deeper.txt", "x");
    writeWholeFile(scratch / "outside/keep.txt", "keep");
    // If the emptying went through the link, it would delete keep.txt outside the dump folder.
    fs::create_directory_symlink(scratch / "outside", dumpFolder + "/link");

    const HelperRun next = run("install");
    ASSERT_TRUE(WIFEXITED(next.status));
    EXPECT_TRUE(fs::is_directory(dumpFolder));
    EXPECT_TRUE(fs::is_empty(dumpFolder));
    EXPECT_EQ(readWholeFile(scratch / "outside/keep.txt"), "keep");  // the link was not followed
    EXPECT_EQ(report("dump.dmp"), dump);
}

// Once the process is ending, the objects a report needs are being
// destroyed: a fault after that takes the default action at once, with no
// report, instead of a handler reading what is gone.
TEST_F(CrashReportTest, FaultAfterTheProgramEndedTakesTheDefaultAction) {
    const std::string workFolder = scratch / "work";
    fs::create_directories(workFolder);
    // The helper starts in an empty folder of its own, so any file written under a relative path
    // can be noticed there.
    const HelperRun late = run("late", workFolder);
    ASSERT_TRUE(WIFSIGNALED(late.status));
    EXPECT_EQ(WTERMSIG(late.status), SIGABRT);
    EXPECT_FALSE(fs::exists(exeFolder + "/QVBugReport/dump.dmp"));
    // A handler reading destroyed paths writes its files under names made of
    // whatever the freed memory holds, relative to the working folder.
    EXPECT_TRUE(fs::is_empty(workFolder));
}

TEST_F(CrashReportTest, ScriptsBugReportWritesTheRecordIntoTheDumpFolder) {
    const HelperRun reported = run("report");
    ASSERT_TRUE(WIFEXITED(reported.status));
    EXPECT_EQ(WEXITSTATUS(reported.status), 0);
    rapidjson::Document record;
    record.Parse(readWholeFile(dumpFolder + "/info.json").c_str());
    ASSERT_TRUE(record.IsObject());
    // The quotes and the line break must survive the escaping in the file and come back unchanged
    // after parsing.
    EXPECT_STREQ(record["luastack"].GetString(), "line \"one\"\nline two");
    EXPECT_FALSE(fileExists(exeFolder + "/QVBugReport"));
}

// ---- the information record in this process ----

TEST(BugReportInfoTest, RecordHasItsMembersInOrderAndSurvivesAnyStackText) {
    DeviceAttributesCache& cache = deviceAttributesCache();
    // The cache is shared by the whole process, so its content is saved here. It is put back
    // before the first assertion, because a failing ASSERT returns at once and would leave the
    // test values for later tests.
    const DeviceAttributesCache saved = cache;
    cache.resolution = "1920*1080";
    cache.deviceType = "sdk";
    const std::string text = buildInfoJson("abc \"quoted\"\n\\ end");
    cache = saved;

    rapidjson::Document record;
    record.Parse(text.c_str());
    ASSERT_TRUE(record.IsObject()) << text;
    const char* const order[] = {"platform", "luastack",    "localtime",    "provider", "resolution",
                                 "os",       "network_type", "device_type", "appname",  "appversion"};
    // This must stop the test on a mismatch: the loop below indexes `order` once per member and
    // would run past its end if there were more.
    ASSERT_EQ(record.MemberCount(), std::size(order));
    size_t i = 0;
    for (const auto& member : record.GetObject()) {
        EXPECT_STREQ(member.name.GetString(), order[i++]);
        EXPECT_TRUE(member.value.IsString());
    }
    EXPECT_STREQ(record["platform"].GetString(), "win32");
    EXPECT_STREQ(record["luastack"].GetString(), "abc \"quoted\"\n\\ end");
    EXPECT_TRUE(std::regex_match(record["localtime"].GetString(),
                                 std::regex("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}")));
    EXPECT_STREQ(record["resolution"].GetString(), "1920*1080");
    EXPECT_STREQ(record["device_type"].GetString(), "sdk");
    EXPECT_STREQ(record["appname"].GetString(), "veldragame");
    EXPECT_EQ(text.rfind("{\"platform\":\"win32\",\"luastack\":\"abc", 0), 0u);  // compact
}

}  // namespace
