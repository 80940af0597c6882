// Storing a downloaded file: the first entry of the zip archive it comes in
// goes to its save file only whole, within its listed size and with the
// listed MD5. Each case runs in a child process whose address space may grow
// by 64 MiB above its start (the downloaded body is already in it), so an
// entry that inflates to far more than that must pass through memory in
// pieces; a case may also cap the size of any file the child writes, so an
// entry past its listed size must not be written on. A failure leaves
// neither the file nor a temporary beside it; a stored file gets the mode of
// any file the process creates.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <set>
#include <string>

#include "PeakResidentMemory.h"
#include "TestFiles.h"
#include "ZipFixtures.h"
#include "FileFetchPool.h"
#include "Md5Digest.h"

namespace {

constexpr unsigned long long kGiB = 1ULL << 30;
constexpr unsigned long long kAddressSpaceHeadroom = 64ULL << 20;
// MD5 of 1 GiB of zero bytes.
const char kGibOfZerosMd5[] = "cd573cfaace07e7949bc0c46028904ff";

std::string md5Of(const std::string& bytes) {
    return md5HexOfBytes(bytes.data(), bytes.size());
}

unsigned long long addressSpaceBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 7, "VmSize:") == 0) return std::stoull(line.substr(7)) * 1024;
    }
    return 0;
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The child's part: stores the body under umask 027, the address space cap
// and the file size cap (0: none), prints what came of it and ends.
[[noreturn]] void storeInCappedChild(const std::string& body, const FileFetchOrder& order,
                                     unsigned long long fileSizeCap) {
    umask(027);
    // Sanitizers reserve address space of their own: no cap then.
    if (peakResidentIsMeaningful()) {
        const rlimit cap{addressSpaceBytes() + kAddressSpaceHeadroom, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &cap);
    }
    if (fileSizeCap > 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the cap fails instead
        const rlimit cap{fileSizeCap, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &cap);
    }
    FileFetchResult result;
    FileFetchPool::storeBody(body, order, result);
    std::fprintf(stderr, "outcome %d md5 %s list %s end\n", static_cast<int>(result.outcome),
                 result.computedMd5.empty() ? "-" : result.computedMd5.c_str(),
                 result.storedBody.empty() ? "-" : md5Of(result.storedBody).c_str());
    std::fflush(stderr);
    std::_Exit(0);
}

using BodyMd5 = std::function<std::string(const std::string& body)>;

struct Case {
    const char* name;
    std::function<bool(const std::string& path)> makeArchive;
    std::string listedMd5;
    long long listedSize;
    bool isList;
    unsigned long long fileSizeCap;  // 0: none
    FileFetchOutcome outcome;
    // The MD5 reported for a mismatch: of the entry, or of the whole
    // downloaded body when no whole entry came out of it within its bound.
    BodyMd5 computedMd5;
    unsigned long long storedSize;  // 0: the whole body's size
    BodyMd5 storedMd5;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const std::string kListText = R"({"version":"2","allfiles":[]})";

BodyMd5 none() {
    return [](const std::string&) { return std::string(); };
}

BodyMd5 fixed(const std::string& md5) {
    return [md5](const std::string&) { return md5; };
}

BodyMd5 ofTheBody() {
    return [](const std::string& body) { return md5Of(body); };
}

const Case kCases[] = {
    {"GibOfZerosIsStoredWithoutHoldingIt",
     [](const std::string& path) { return writeZerosArchive(path, "data/zeros.bin", kGiB); }, kGibOfZerosMd5, kGiB,
     false, 0, FileFetchOutcome::Stored, none(), kGiB, fixed(kGibOfZerosMd5)},
    {"EntryClaimingNearFourGibIsRefusedAsTheBody",
     [](const std::string& path) { return writeClaimingArchive(path, "claim.bin", "tiny"); }, md5Of("tiny"), 4, false,
     0, FileFetchOutcome::Md5Mismatch, ofTheBody(), 0, none()},
    {"WholeEntryWithAnotherMd5IsRefused",
     [](const std::string& path) { return writeBytesArchive(path, "hello.txt", "hello"); }, md5Of("other"), 5, false,
     0, FileFetchOutcome::Md5Mismatch, fixed(md5Of("hello")), 0, none()},
    {"EntryPastItsListedSizeIsRefusedAsTheBody",
     [](const std::string& path) { return writeZerosArchive(path, "hello.txt", kGiB); }, md5Of("hello"), 5, false,
     8 << 20, FileFetchOutcome::Md5Mismatch, ofTheBody(), 0, none()},
    {"FileListIsStoredAndHandedBack",
     [](const std::string& path) { return writeBytesArchive(path, "list.json", kListText); }, "", 0, true, 0,
     FileFetchOutcome::Stored, none(), kListText.size(), fixed(md5Of(kListText))},
    // Such a list is no list: the updater then refuses it and removes it.
    {"FileListPastItsBoundIsStoredAsTheBody",
     [](const std::string& path) { return writeZerosArchive(path, "list.json", kGiB); }, "", 0, true, 32 << 20,
     FileFetchOutcome::Stored, none(), 0, ofTheBody()},
};

class StoreDownloadedBody : public testing::TestWithParam<Case> {};

TEST_P(StoreDownloadedBody, InBoundedMemoryAndDisk) {
    const Case& c = GetParam();
    ScratchFolder scratch;
    ASSERT_TRUE(c.makeArchive(scratch / "download.zip"));
    const std::string body = readWholeFile(scratch / "download.zip");
    const std::string folder = scratch / "save/module";
    FileFetchOrder order;
    order.path = "module/file";
    order.saveFile = folder + "/file";
    order.md5 = c.listedMd5;
    order.listedSize = c.listedSize;
    order.isList = c.isList;

    const std::string expectedMd5 = c.computedMd5(body);
    const std::string storedMd5 = c.storedMd5(body);
    const std::string expectedLine = "outcome " + std::to_string(static_cast<int>(c.outcome)) + " md5 " +
                                     (expectedMd5.empty() ? "-" : expectedMd5) + " list " +
                                     (c.isList ? storedMd5 : std::string("-")) + " end";
    EXPECT_EXIT(storeInCappedChild(body, order, c.fileSizeCap), testing::ExitedWithCode(0), expectedLine);

    if (c.outcome == FileFetchOutcome::Stored) {
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"file"});
        std::error_code error;
        EXPECT_EQ(std::filesystem::file_size(order.saveFile, error), c.storedSize ? c.storedSize : body.size());
        EXPECT_EQ(md5HexOfFile(order.saveFile), storedMd5);
        struct stat info{};
        ASSERT_EQ(stat(order.saveFile.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0640u) << "not the mode of a file created under umask 027";
    } else {
        EXPECT_EQ(namesIn(folder), std::set<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Archives, StoreDownloadedBody, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
