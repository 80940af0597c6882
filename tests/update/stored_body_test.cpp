// Storing a downloaded file: the body goes to disk in the pieces it arrives
// in, and the first entry of the zip archive it comes in goes to its save
// file only whole, within its listed size and with the listed MD5. Each case
// runs in a child process that reads the body from a file a piece at a time
// and may grow its address space by 64 MiB only, so neither a large body nor
// an entry that inflates to far more than that may be held whole; the heap
// bytes the store asks for are counted and must stay a small constant. A case
// may also cap the size of any file the child writes, so an entry past its
// listed size must not be written on. A failure leaves neither the file nor a
// temporary beside it; a stored file gets the mode of any file the process
// creates. A last case lets the download workers meet a server announcing
// a body of 2 GiB under the same kind of cap.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "DownloadLimits.h"
#include "DownloadedBody.h"
#include "FileFetchPool.h"
#include "GameLog.h"
#include "HeapUsage.h"
#include "Md5Digest.h"
#include "OverlappedAppend.h"
#include "NoSpareThreads.h"
#include "TestFiles.h"
#include "UpdateTestSupport.h"
#include "VerifiedFileWriter.h"
#include "ZipFixtures.h"

namespace {

constexpr unsigned long long kGiB = 1ULL << 30;
constexpr unsigned long long kMiB = 1ULL << 20;
constexpr unsigned long long kAddressSpaceHeadroom = 64 * kMiB;
// The most heap storing a body may ask for, whatever its size: the pieces
// the archive reader and the inflater work in.
constexpr long long kStoreHeapBound = 16 * kMiB;
// The piece in which the child hands the body over, as libcurl would.
constexpr size_t kArrivingPiece = 16 << 10;
constexpr unsigned long long kLargeBodyBytes = 160 * kMiB;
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

// Sanitizers reserve address space of their own: no cap then.
void capAddressSpaceGrowth(unsigned long long headroom) {
    if (!heapUsageIsCounted()) return;
    const rlimit cap{addressSpaceBytes() + headroom, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &cap);
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Hands the file to the body in the pieces a transfer brings.
bool feedInPieces(const std::string& path, DownloadedBody& body) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::vector<char> piece(kArrivingPiece);
    size_t got;
    while ((got = std::fread(piece.data(), 1, piece.size(), file)) > 0) body.append(piece.data(), got);
    std::fclose(file);
    return true;
}

// The child's part: stores the body under umask 027, the address space cap
// and the file size cap (0: none), prints what came of it and ends.
[[noreturn]] void storeInCappedChild(const std::string& downloaded, const FileFetchOrder& order,
                                     unsigned long long fileSizeCap) {
    umask(027);
    capAddressSpaceGrowth(kAddressSpaceHeadroom);
    if (fileSizeCap > 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the cap fails instead
        const rlimit cap{fileSizeCap, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &cap);
    }
    FileFetchResult result;
    const HeapPeakWindow heap;
    {
        DownloadedBody body(order);
        if (!feedInPieces(downloaded, body)) std::_Exit(3);
        body.store(result);
    }
    const bool heapWithinBound = heap.rise() < kStoreHeapBound;
    std::fprintf(stderr, "outcome %d md5 %s list %s heap %s end\n", static_cast<int>(result.outcome),
                 result.computedMd5.empty() ? "-" : result.computedMd5.c_str(),
                 result.storedBody.empty() ? "-" : md5Of(result.storedBody).c_str(),
                 heapWithinBound ? "bounded" : std::to_string(heap.rise()).c_str());
    std::fflush(stderr);
    std::_Exit(0);
}

using BodyMd5 = std::function<std::string(const std::string& downloaded)>;

struct Case {
    const char* name;
    std::function<bool(const std::string& path)> makeBody;
    std::string listedMd5;
    long long listedSize;
    bool isList;
    unsigned long long fileSizeCap;  // 0: none
    FileFetchOutcome outcome;
    // The MD5 reported for a mismatch: of the entry, or of the whole
    // downloaded body when no whole entry came out of it.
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
    return [](const std::string& downloaded) { return md5HexOfFile(downloaded); };
}

// A body of `size` bytes that is no archive, beginning with `head`.
std::function<bool(const std::string&)> plainBody(const std::string& head, unsigned long long size) {
    return [head, size](const std::string& path) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) return false;
        std::string block(1 << 20, 'x');
        block.replace(0, head.size(), head);
        bool written = true;
        for (unsigned long long done = 0; done < size; done += block.size()) {
            written = written && std::fwrite(block.data(), 1, block.size(), file) == block.size();
            block.assign(block.size(), static_cast<char>('a' + done / block.size() % 26));
        }
        return std::fclose(file) == 0 && written;
    };
}

const Case kCases[] = {
    {"GibOfZerosIsStoredWithoutHoldingIt",
     [](const std::string& path) { return writeZerosArchive(path, "data/zeros.bin", kGiB); }, kGibOfZerosMd5, kGiB,
     false, 0, FileFetchOutcome::Stored, none(), kGiB, fixed(kGibOfZerosMd5)},
    {"LargeEncryptedResourceIsStoredAsSent", plainBody("QVRYENCRYPTION", kLargeBodyBytes), "", 0, false, 0,
     FileFetchOutcome::Stored, none(), 0, ofTheBody()},
    {"LargeBodyThatIsNoArchiveIsStoredAsSent", plainBody("plain", kLargeBodyBytes), "", 0, false, 0,
     FileFetchOutcome::Stored, none(), 0, ofTheBody()},
    // An entry is taken at its word: one claiming more than its listed size
    // is past its bound before a byte of it is inflated.
    {"EntryClaimingNearFourGibFailsAsADownloadPastItsBound",
     [](const std::string& path) { return writeClaimingArchive(path, "claim.bin", "tiny"); }, md5Of("tiny"), 4, false,
     0, FileFetchOutcome::TransferFailed, none(), 0, none()},
    // One claiming less than it holds is cut at its claim, as broken: the
    // body itself is then the stored form.
    {"EntryHoldingMoreThanItClaimsIsRefusedAsTheBody",
     [](const std::string& path) { return writeClaimingArchive(path, "claim.bin", "more than four", 4); },
     md5Of("more than four"), 14, false, 0, FileFetchOutcome::Md5Mismatch, ofTheBody(), 0, none()},
    {"WholeEntryWithAnotherMd5IsRefused",
     [](const std::string& path) { return writeBytesArchive(path, "hello.txt", "hello"); }, md5Of("other"), 5, false,
     0, FileFetchOutcome::Md5Mismatch, fixed(md5Of("hello")), 0, none()},
    // Past its bound, the file fails as a download past its bound does, and
    // nothing of the entry is written (the file size cap would refuse it).
    {"EntryPastItsListedSizeFailsAsADownloadPastItsBound",
     [](const std::string& path) { return writeZerosArchive(path, "hello.txt", kGiB); }, md5Of("hello"), 5, false,
     8 << 20, FileFetchOutcome::TransferFailed, none(), 0, none()},
    // A body that cannot be written whole cannot be read back as the
    // archive it is: it cannot be saved, whatever its MD5 would have been.
    {"BodyThatCannotBeWrittenCannotBeSaved",
     [](const std::string& path) { return writeZerosArchive(path, "data/zeros.bin", kGiB); }, kGibOfZerosMd5, kGiB,
     false, 1 << 20, FileFetchOutcome::SaveFailed, none(), 0, none()},
    {"FileListIsStoredAndHandedBack",
     [](const std::string& path) { return writeBytesArchive(path, "list.json", kListText); }, "", 0, true, 0,
     FileFetchOutcome::Stored, none(), kListText.size(), fixed(md5Of(kListText))},
    {"FileListSentAsItIsIsStoredAndHandedBack",
     [](const std::string& path) { return writeWholeFile(path, kListText), true; }, "", 0, true, 0,
     FileFetchOutcome::Stored, none(), kListText.size(), fixed(md5Of(kListText))},
    {"FileListPastItsBoundFailsAsADownloadPastItsBound",
     [](const std::string& path) { return writeZerosArchive(path, "list.json", kGiB); }, "", 0, true, 32 << 20,
     FileFetchOutcome::TransferFailed, none(), 0, none()},
};

class StoreDownloadedBody : public testing::TestWithParam<Case> {};

TEST_P(StoreDownloadedBody, InBoundedMemoryAndDisk) {
    const Case& c = GetParam();
    ScratchFolder scratch;
    const std::string downloaded = scratch / "download.body";
    ASSERT_TRUE(c.makeBody(downloaded));
    const std::string folder = scratch / "save/module";
    FileFetchOrder order;
    order.path = "module/file";
    order.saveFile = folder + "/file";
    order.md5 = c.listedMd5;
    order.listedSize = c.listedSize;
    order.isList = c.isList;

    const std::string expectedMd5 = c.computedMd5(downloaded);
    const std::string storedMd5 = c.storedMd5(downloaded);
    const std::string expectedLine = "outcome " + std::to_string(static_cast<int>(c.outcome)) + " md5 " +
                                     (expectedMd5.empty() ? "-" : expectedMd5) + " list " +
                                     (c.isList && !storedMd5.empty() ? storedMd5 : std::string("-")) +
                                     " heap bounded end";
    EXPECT_EXIT(storeInCappedChild(downloaded, order, c.fileSizeCap), testing::ExitedWithCode(0), expectedLine);

    if (c.outcome == FileFetchOutcome::Stored) {
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"file"});
        std::error_code error;
        EXPECT_EQ(std::filesystem::file_size(order.saveFile, error),
                  c.storedSize ? c.storedSize : std::filesystem::file_size(downloaded, error));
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

// Bytes that show where each one came from.
std::string numberedBytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return bytes;
}

// Whatever the pieces the bytes arrive in, the writer gets them all, in
// order, on the thread that writes them while the next arrive, and the heap
// holds a few buffers of fixed size however many bytes pass.
TEST(OverlappedAppend, HandsEveryByteOnInOrderWithinAFewBuffers) {
    struct Pieces {
        size_t total;
        size_t piece;
    };
    const Pieces cases[] = {{0, 1}, {100, 7}, {512 << 10, 512 << 10}, {(5 << 20) + 3, 1000}, {(5 << 20) + 3, 3 << 20},
                            {40 << 20, 16 << 10}};
    for (const Pieces& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " bytes in pieces of " + std::to_string(c.piece));
        ScratchFolder scratch;
        const std::string bytes = numberedBytes(c.total);
        VerifiedFileWriter file(scratch / "file");
        const HeapPeakWindow heap;
        {
            OverlappedAppend appending(file);
            for (size_t at = 0; at < bytes.size(); at += c.piece) {
                appending.append(bytes.data() + at, std::min(c.piece, bytes.size() - at));
            }
            appending.finish();
        }
        if (heapUsageIsCounted()) {
            EXPECT_LT(heap.rise(), 4 * static_cast<long long>(kMiB));
        }
        EXPECT_EQ(file.finishMd5(), md5Of(bytes));
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(readWholeFile(scratch / "file"), bytes);
    }
}

// Where the file system makes no unnamed files, the temporaries have names
// beside the save file, and only the stored file stays.
TEST(StoreDownloadedBodyThroughNamedTemporaries, ReadsTheArchiveBackAndLeavesOnlyTheFile) {
    struct NamedOnly {
        NamedOnly() { setNamedTemporariesOnlyForTests(true); }
        ~NamedOnly() { setNamedTemporariesOnlyForTests(false); }
    } namedOnly;
    ScratchFolder scratch;
    ASSERT_TRUE(writeBytesArchive(scratch / "download.zip", "hello.txt", "hello"));
    FileFetchOrder order;
    order.saveFile = scratch / "save/file";
    order.md5 = md5Of("hello");
    order.listedSize = 5;
    FileFetchResult result;
    {
        DownloadedBody body(order);
        ASSERT_TRUE(feedInPieces(scratch / "download.zip", body));
        body.store(result);
    }
    EXPECT_EQ(result.outcome, FileFetchOutcome::Stored);
    EXPECT_EQ(readWholeFile(order.saveFile), "hello");
    EXPECT_EQ(namesIn(scratch / "save"), std::set<std::string>{"file"});
}

// The child's part: one download through the workers under an address
// space cap far below the announced length; prints how it ended.
[[noreturn]] void fetchInCappedChild(const FileFetchOrder& order) {
    capAddressSpaceGrowth(512 * kMiB);
    FileFetchOutcome outcome = FileFetchOutcome::Stored;
    bool ended = false;
    {
        FileFetchPool pool([&](const FileFetchResult& result) {
            ended = true;
            outcome = result.outcome;
        });
        pool.submit(order);
        tickUntil([&] { return ended; });
    }
    std::fprintf(stderr, "ended %d outcome %d end\n", ended ? 1 : 0, static_cast<int>(outcome));
    std::fflush(stderr);
    std::_Exit(0);
}

// A server may announce any length up to the largest a list without sizes
// allows; the worker reserves nothing from it, so a cap far below it ends
// nothing: the body that stops short fails as a transfer.
TEST(DownloadAnnouncingMoreThanMemory, FailsAsATransferWithoutAborting) {
    ScratchFolder scratch;
    setGameLogPath(scratch / "game.log");
    const std::string request = "/v1/FullFiles/mod/big.dat_v1.zip";
    writeWholeFile(scratch / "server/mod/big.dat", "QVRYENCRYPTION" + std::string(100 << 10, 'x'));
    const std::string announced = std::to_string(downloadLimit(FileFetchOrder{}));
    ScriptPeer peer("tests/update/peer/file_server.py",
                    {"--root", scratch / "server", "--announce", request + ":" + announced});
    ASSERT_TRUE(peer.started());
    FileFetchOrder order;
    order.path = "mod/big.dat";
    order.url = "http://127.0.0.1:" + std::to_string(peer.port()) + request;
    order.saveFile = scratch / "VeldraUpdate/mod/big.dat";
    order.failedAttempts = FileFetchPool::kMaxAttempts - 1;  // one attempt only
    const std::string expectedLine =
        "ended 1 outcome " + std::to_string(static_cast<int>(FileFetchOutcome::TransferFailed)) + " end";
    EXPECT_EXIT(fetchInCappedChild(order), testing::ExitedWithCode(0), expectedLine);
    EXPECT_EQ(namesIn(scratch / "VeldraUpdate/mod"), std::set<std::string>{});
}

// The child's part: one download through the workers, as a user whose
// process limit leaves no thread to spare; prints how it ended.
[[noreturn]] void fetchWithoutSpareThreads(const FileFetchOrder& order) {
    if (!leaveNoSpareThreads()) std::_Exit(2);
    FileFetchResult ended;
    bool delivered = false;
    {
        FileFetchPool pool([&](const FileFetchResult& result) {
            delivered = !result.retried;
            ended = result;
        });
        pool.submit(order);
        tickUntil([&] { return delivered; });
    }
    std::fprintf(stderr, "ended %d outcome %d: %s\n", delivered ? 1 : 0, static_cast<int>(ended.outcome),
                 ended.curlError.c_str());
    std::fflush(stderr);
    std::_Exit(0);
}

// A download worker that cannot start (the user's process limit reached)
// fails its download with the system's text; the program goes on.
TEST(DownloadWithoutASpareThread, FailsWithItsText) {
    if (!mayLimitThreads()) GTEST_SKIP() << "only a privileged run can give the test's child a process limit";
    ScratchFolder scratch;
    FileFetchOrder order;
    order.path = "mod/a.lua";
    order.url = "http://127.0.0.1:1/v1/FullFiles/mod/a.lua_v1.zip";
    order.saveFile = scratch / "VeldraUpdate/mod/a.lua";
    const std::string expectedLine = "ended 1 outcome " +
                                     std::to_string(static_cast<int>(FileFetchOutcome::TransferFailed)) +
                                     ": no download thread could be started: ";
    EXPECT_EXIT(fetchWithoutSpareThreads(order), testing::ExitedWithCode(0), expectedLine);
}

}  // namespace
