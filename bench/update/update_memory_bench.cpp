// Peak resident memory of the module updater's file download for a file of
// 1 GiB of zeros (about 1 MB as the zip archive the update file server
// sends), through the download workers as the updater uses them: libcurl
// from the loopback file server straight to disk, then the stored form
// inflated from the bytes on disk into the save file with its MD5 checked.
// The process's high-water mark (VmHWM) is reset before the download, so the
// figure is the rise above where it started. Goal: at most 16 MiB above the
// start (no body is ever held whole).
// Exits non-zero when the file is not stored or the goal is missed; the
// archive and the stored file live in a temporary folder removed at the end.
#include <cstdio>
#include <filesystem>
#include <string>

#include "GameLog.h"
#include "PeakResidentMemory.h"
#include "UpdateTestSupport.h"
#include "ZipFixtures.h"
#include "FileFetchPool.h"

namespace {

constexpr long long kMiB = 1LL << 20;
constexpr unsigned long long kEntryBytes = 1ULL << 30;
// MD5 of 1 GiB of zero bytes.
const char kGibOfZerosMd5[] = "cd573cfaace07e7949bc0c46028904ff";
const char kVersion[] = "m1";

}  // namespace

int main() {
    setGameLogPath("/dev/null");
    if (!resetPeakResident() || peakResidentBytes() == 0) {
        std::fprintf(stderr, "update_memory_bench: this kernel gives no resettable VmHWM\n");
        return 2;
    }
    ScratchFolder scratch;
    // Served as it is (".raw"): the archive the server would make of the file.
    const std::string archive = scratch / "server/mod/zeros.bin.raw";
    std::filesystem::create_directories(scratch / "server/mod");
    if (!writeZerosArchive(archive, "zeros.bin", kEntryBytes)) {
        std::fprintf(stderr, "update_memory_bench: the archive could not be made\n");
        return 2;
    }
    const long long bodyBytes = static_cast<long long>(std::filesystem::file_size(archive));
    ScriptPeer server("tests/update/peer/file_server.py", {"--root", scratch / "server"});
    if (!server.started()) {
        std::fprintf(stderr, "update_memory_bench: the file server did not start\n");
        return 2;
    }

    bool ended = false;
    FileFetchOutcome outcome = FileFetchOutcome::TransferFailed;
    FileFetchPool pool([&](const FileFetchResult& result) {
        ended = true;
        outcome = result.outcome;
    });
    pool.setWorkerLimit(1);
    FileFetchOrder order;
    order.path = "mod/zeros.bin";
    order.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/" + kVersion + "/FullFiles/mod/zeros.bin_" +
                kVersion + ".zip";
    order.md5 = kGibOfZerosMd5;
    order.listedSize = static_cast<long long>(kEntryBytes);
    order.saveFile = scratch / "VeldraUpdate/mod/zeros.bin";
    order.failedAttempts = FileFetchPool::kMaxAttempts - 1;  // one attempt only

    resetPeakResident();
    const long long start = peakResidentBytes();
    pool.submit(order);
    const bool finished = tickUntil([&] { return ended; }, 600000);
    const long long rise = peakResidentBytes() - start;

    std::error_code error;
    const bool stored = finished && outcome == FileFetchOutcome::Stored &&
                        std::filesystem::file_size(order.saveFile, error) == kEntryBytes;
    const long long limit = 16 * kMiB;
    const bool met = stored && rise <= limit;
    std::printf("update download of a 1 GiB entry (archive %lld kB): %s\n", bodyBytes / 1000,
                stored ? "stored" : "NOT stored");
    std::printf("  peak resident rise   %8.1f MiB\n", static_cast<double>(rise) / kMiB);
    std::printf("  goal                 %8.1f MiB: %s\n",
                static_cast<double>(limit) / kMiB, met ? "met" : "NOT met");
    return met ? 0 : 1;
}
