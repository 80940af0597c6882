// links: update
// A downloaded body stored the way the updater's download workers store it:
// written to disk in the pieces it arrives in, then an encrypted resource as
// it is, else the first entry of the zip archive it should be, inflated from
// the bytes on disk into a second temporary within its listed size, else the
// body itself; put in place only with the listed MD5. The first byte chooses
// a file list or a file, where the listed MD5 comes from (none, the first
// entry's, the body's, or sixteen bytes of the input) and whether the listed
// size is that of the first entry or two bytes of the input, and the size of
// the pieces the body arrives in (its high four bits n: the whole body when
// 0, else 2^(n-1) bytes); the rest is the body.
// Afterwards the folder holds the stored file or nothing, and a stored file
// has the listed MD5 (and is the list handed back).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "DownloadedBody.h"
#include "FileFetchPool.h"
#include "FuzzInput.h"
#include "FuzzScratch.h"
#include "GameLog.h"
#include "Md5Digest.h"
#include "UnzipService.h"

namespace {

std::string g_folder;

enum Md5Source { kNoMd5 = 0, kEntryMd5 = 1, kBodyMd5 = 2, kInputMd5 = 3 };

// The first entry whole, or the body when there is none (what is stored
// when nothing limits it).
std::string firstEntryOr(const std::string& body) {
    unsigned char* entry = nullptr;
    unsigned int size = 0;
    if (!unzipFirstEntryFromMemory(reinterpret_cast<const unsigned char*>(body.data()),
                                   static_cast<unsigned int>(body.size()), &entry, &size))
        return body;
    const std::string taken(reinterpret_cast<const char*>(entry), size);
    std::free(entry);
    return taken;
}

std::string hexOf(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string contentsOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setGameLogPath("/dev/null");
    g_folder = makeFuzzScratch("stored_download") + "save";
    std::filesystem::create_directories(g_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint8_t choice = input.byte();
    FileFetchOrder order;
    order.path = "fuzzmod/file";
    order.saveFile = g_folder + "/file";
    order.isList = (choice & 1) != 0;
    const int md5Source = (choice >> 1) & 3;
    const bool sizeFromInput = (choice & 8) != 0;
    const std::string inputMd5 = md5Source == kInputMd5 ? hexOf(input.take(16)) : std::string();
    const long long inputSize = sizeFromInput ? input.u16() : 0;
    const std::string body = input.rest();
    const int pieceBits = choice >> 4;
    const size_t piece = pieceBits == 0 ? std::max<size_t>(body.size(), 1) : size_t{1} << (pieceBits - 1);

    const std::string unbounded = firstEntryOr(body);
    order.listedSize = sizeFromInput ? inputSize : static_cast<long long>(unbounded.size());
    switch (md5Source) {
        case kEntryMd5: order.md5 = md5HexOfBytes(unbounded.data(), unbounded.size()); break;
        case kBodyMd5: order.md5 = md5HexOfBytes(body.data(), body.size()); break;
        case kInputMd5: order.md5 = inputMd5; break;
        default: break;
    }

    FileFetchResult result;
    {
        DownloadedBody downloaded(order);
        for (size_t at = 0; at < body.size(); at += piece) {
            downloaded.append(body.data() + at, std::min(piece, body.size() - at));
        }
        downloaded.store(result);
    }

    const std::set<std::string> names = namesIn(g_folder);
    if (result.outcome == FileFetchOutcome::Stored) {
        check(names == std::set<std::string>{"file"});
        const std::string stored = contentsOf(order.saveFile);
        check(order.md5.empty() || md5HexOfBytes(stored.data(), stored.size()) == order.md5);
        check(!order.isList || stored == result.storedBody);
    } else {
        check(names.empty());
    }
    std::error_code error;
    std::filesystem::remove(order.saveFile, error);
    return 0;
}
