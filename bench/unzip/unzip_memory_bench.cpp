// Peak resident memory of the archive paths, measured with the process's own
// high-water mark (VmHWM), reset before each case so that each figure is the
// rise above where that case started:
//   1. unzipFileToFolder on an archive of about 1 MB holding one 1 GiB entry;
//   2. unzipFileToFolder on a 100 MB archive of 1000 entries;
//   3. getFileDataFromZip on a tiny archive whose entry announces 4 GiB.
// Cases 1 and 2 must stay under 64 MiB above their start, case 3 must give
// nil under 8 MiB. The archives are made at run time in a temporary folder
// that is removed at the end. Exits non-zero when a limit is passed.
#include <zip.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "GameLog.h"
#include "PeakResidentMemory.h"
#include "ScriptFileFunctions.h"
#include "UnzipService.h"

namespace {

constexpr long long kMiB = 1LL << 20;

// Writes one entry from `produce`, which fills the buffer and answers how
// many bytes it wrote (0: the entry is done).
bool addEntry(zipFile zip, const std::string& name, const std::function<size_t(std::vector<char>&)>& produce) {
    zip_fileinfo info{};
    if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 1) != ZIP_OK)
        return false;
    std::vector<char> buffer(1 << 20);
    bool ok = true;
    for (size_t n; ok && (n = produce(buffer)) > 0;)
        ok = zipWriteInFileInZip(zip, buffer.data(), static_cast<unsigned>(n)) == ZIP_OK;
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

bool makeSingleEntryArchive(const std::string& path) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    long long left = 1024 * kMiB;
    const bool ok = addEntry(zip, "one/huge.bin", [&left](std::vector<char>& buffer) {
        const size_t n = static_cast<size_t>(std::min<long long>(left, static_cast<long long>(buffer.size())));
        std::fill(buffer.begin(), buffer.begin() + static_cast<long>(n), 0);
        left -= static_cast<long long>(n);
        return n;
    });
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// 1000 entries of 100,000 bytes that do not compress, in ten folders.
bool makeManyEntryArchive(const std::string& path) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    bool ok = true;
    for (int i = 0; ok && i < 1000; ++i) {
        size_t left = 100000;
        ok = addEntry(zip, "d" + std::to_string(i % 10) + "/f" + std::to_string(i) + ".bin",
                      [&](std::vector<char>& buffer) {
                          const size_t n = std::min(left, buffer.size());
                          for (size_t k = 0; k < n; ++k) {
                              state ^= state << 13;
                              state ^= state >> 7;
                              state ^= state << 17;
                              buffer[k] = static_cast<char>(state);
                          }
                          left -= n;
                          return n;
                      });
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// A one-entry archive whose headers announce 4 GiB - 1 for four bytes.
bool makeClaimingArchive(const std::string& path) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool once = true;
    const bool ok = addEntry(zip, "claim.bin", [&once](std::vector<char>& buffer) {
        if (!once) return size_t{0};
        once = false;
        buffer.assign({'t', 'i', 'n', 'y'});
        return size_t{4};
    });
    if (zipClose(zip, nullptr) != ZIP_OK || !ok) return false;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    for (const std::string& signature : {std::string("PK\x03\x04"), std::string("PK\x01\x02")}) {
        const size_t header = bytes.find(signature);
        if (header == std::string::npos) return false;
        const size_t field = header + (signature[2] == 3 ? 22 : 24);
        for (int i = 0; i < 4; ++i) bytes[field + i] = '\xFF';
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return true;
}

struct Figure {
    long long riseBytes;
    double seconds;
};

// Runs the work with the peak reset first; the rise of the peak above the
// resident size at the start.
Figure measure(const std::function<void()>& work) {
    resetPeakResident();
    const long long start = peakResidentBytes();
    const auto began = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    return {peakResidentBytes() - start, took.count()};
}

bool report(const char* what, const Figure& figure, long long limit, bool answerRight) {
    const bool ok = answerRight && figure.riseBytes < limit;
    std::printf("%-58s peak +%6.1f MiB (limit %lld MiB)  %6.2f s  %s\n", what,
                static_cast<double>(figure.riseBytes) / kMiB, limit / kMiB, figure.seconds, ok ? "ok" : "FAILED");
    return ok;
}

}  // namespace

int main() {
    setGameLogPath("/dev/null");
    if (!resetPeakResident() || peakResidentBytes() == 0) {
        std::fprintf(stderr, "unzip_memory_bench: this kernel gives no resettable VmHWM\n");
        return 2;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "veldra-unzip-bench-XXXXXX").string();
    if (!mkdtemp(&folder[0])) return 2;
    const std::string single = folder + "/single.zip";
    const std::string many = folder + "/many.zip";
    const std::string claim = folder + "/claim.zip";
    bool ok = makeSingleEntryArchive(single) && makeManyEntryArchive(many) && makeClaimingArchive(claim);
    if (!ok) std::fprintf(stderr, "unzip_memory_bench: the archives could not be made in %s\n", folder.c_str());

    if (ok) {
        const std::string out = folder + "/single";
        bool unzipped = false;
        const Figure figure = measure([&] { unzipped = unzipFileToFolder(single, out); });
        std::error_code error;
        unzipped = unzipped && std::filesystem::file_size(out + "/one/huge.bin", error) == 1024ULL * kMiB;
        const std::string what = "unzip 1 GiB single entry (archive " +
                                 std::to_string(std::filesystem::file_size(single) / 1000) + " kB)";
        ok = report(what.c_str(), figure, 64 * kMiB, unzipped) && ok;
        std::filesystem::remove_all(out, error);
    }
    if (ok) {
        const std::string out = folder + "/many";
        bool unzipped = false;
        const Figure figure = measure([&] { unzipped = unzipFileToFolder(many, out); });
        std::error_code error;
        unzipped = unzipped && std::filesystem::file_size(out + "/d9/f999.bin", error) == 100000;
        const std::string what = "unzip 1000 entries (archive " +
                                 std::to_string(std::filesystem::file_size(many) / 1000000) + " MB)";
        ok = report(what.c_str(), figure, 64 * kMiB, unzipped) && ok;
        std::filesystem::remove_all(out, error);
    }
    if (ok) {
        bool nil = false;
        const Figure figure = measure([&] { nil = !getFileDataFromZipLua(claim.c_str(), "claim.bin").present; });
        ok = report("getFileDataFromZip, entry announcing 4 GiB (nil)", figure, 8 * kMiB, nil) && ok;
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return ok ? 0 : 1;
}
