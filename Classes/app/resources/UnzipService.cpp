// Zip extraction around minizip. Extraction into a folder overlaps inflating
// and disk writes: the calling thread inflates one entry at a time in chunks
// of a fixed set and hands them to a pool of writer threads
// (UnzipWriterPool.h), so memory stays at that set however large the entries
// are or claim to be. Entry names are joined to the folder in their normal
// form, so every spelling of one file is one target and the last entry of it
// wins whole, as with the common unzip tools. Each folder that receives files
// is created once per extraction and its working folders cleared of the
// temporaries an earlier, killed extraction left there; the working folders
// are removed again at the end once empty. Entries that would enter a working
// folder are refused. The first-entry variants feed minizip through a
// file-function table over archive bytes read in pieces (ArchiveBytes.h): the
// caller's buffer, or a file the caller reads back.
#include "UnzipService.h"

#include <sys/stat.h>
#include <unzip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "ArchiveBytes.h"
#include "GameLog.h"
#include "LeftoverTemporaries.h"
#include "UnzipWriterPool.h"
#include "WorkingFolders.h"
#include "ZipEntryInflater.h"
#include "ZipEntryName.h"

namespace {

const char* const kInMemoryArchiveName = "inmemory.zip";

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Backslashes separate folders in paths written for the Windows client.
std::string withForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Called for each file entry whose data is open; answers whether the entry
// was handled.
using EntryCallback = std::function<bool(const std::string& path, unzFile zip, const unz_file_info64& info)>;
// Called for each folder entry with its full path; answers whether the entry
// was handled.
using FolderCallback = std::function<bool(const std::string& path)>;

bool extractCurrentEntry(unzFile zip, const std::string& folder, const EntryCallback& onFile,
                         const FolderCallback& onFolder) {
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (info.size_filename == 0) return false;
    std::vector<char> nameBuffer(info.size_filename + 1, 0);
    if (unzGetCurrentFileInfo64(zip, &info, nameBuffer.data(), static_cast<uLong>(nameBuffer.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return false;
    const std::string name(nameBuffer.data());
    if (name.empty() || !isSafeEntryName(name)) return false;
    const std::string path = withForwardSlashes(folder + normalisedEntryName(name));
    if (isSeparator(name.back())) return onFolder(path);
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    bool ok = false;
    try {
        ok = onFile(path, zip, info);
    } catch (...) {
        ok = false;
    }
    unzCloseCurrentFile(zip);
    return ok;
}

// Runs extractCurrentEntry over every entry; true when there was at least
// one entry and each was handled.
bool forEachEntry(unzFile zip, const std::string& folder, const EntryCallback& onFile, const FolderCallback& onFolder,
                  const std::function<bool()>& done = [] { return false; }) {
    unz_global_info64 global;
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) return false;
    if (global.number_entry == 0) return false;
    if (unzGoToFirstFile(zip) != UNZ_OK) return false;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        if (!extractCurrentEntry(zip, folder, onFile, onFolder)) return false;
        if (done()) return true;
        if (i + 1 < global.number_entry && unzGoToNextFile(zip) != UNZ_OK) return false;
    }
    return true;
}

// Fills the chunk from the entry: 1 when it is full (more may follow), 0 at
// the entry's end, -1 when the entry is broken.
int fillChunk(ZipEntryInflater& entry, Chunk& chunk) {
    while (chunk.size < kZipChunkBytes) {
        const long long got = entry.next(chunk.data.get() + chunk.size, kZipChunkBytes - chunk.size);
        if (got <= 0) return static_cast<int>(got);
        chunk.size += static_cast<size_t>(got);
    }
    return 1;
}

// Inflates the open entry into full chunks for the writers; an entry that
// fits one chunk is handed over once, with its end. The stream is ended on
// every way out, so its writer never waits for ever.
bool streamEntryToWriters(unzFile zip, const std::string& path, UnzipWriterPool& pool) {
    EntryStreamPtr stream = pool.begin(path);
    Chunk chunk;
    bool intact = false;
    try {
        ZipEntryInflater entry(zip);
        chunk = pool.takeChunk();
        int filled;
        while ((filled = fillChunk(entry, chunk)) > 0) {
            pool.append(stream, std::move(chunk));
            chunk = pool.takeChunk();
        }
        intact = entry.finish() && filled == 0;
    } catch (...) {
        pool.end(stream, std::move(chunk), false);
        throw;
    }
    pool.end(stream, std::move(chunk), intact);
    return intact;
}

// Whether the entry's path (the folder joined to its normal name) reaches
// into a working folder below the target.
bool entersWorkingFolder(const std::string& path, const std::string& folder) {
    return pathEntersWorkingFolder(path.substr(folder.size()));
}

// Clears away what an earlier, killed extraction (or another writer) left in
// the working folders of a folder that receives files, with a log line each.
// Below the target folder no link is followed on the way there.
void removeLeftoversIn(const std::string& fileFolder, const std::string& folder) {
    const std::string target = withForwardSlashes(folder);
    const bool belowTarget = !target.empty() && target.back() == '/' && fileFolder.rfind(target, 0) == 0;
    const std::string root = belowTarget ? target : fileFolder;
    for (const std::string& removed : removeLeftoverTemporaries(root, fileFolder.substr(root.size())))
        appLog("Unzip: removed the leftover temporary file " + removed);
}

bool extractAllEntries(unzFile zip, const std::string& folder) {
    if (!zip) return false;
    bool ok = false;
    std::set<std::string> preparedFolders;
    try {
        UnzipWriterPool pool;
        auto queueFile = [&](const std::string& path, unzFile z, const unz_file_info64&) {
            if (entersWorkingFolder(path, folder)) return false;
            const std::string fileFolder = path.substr(0, path.find_last_of('/') + 1);
            if (preparedFolders.insert(fileFolder).second) {
                // Archives need not list folders before their files.
                createFolderPath(fileFolder);
                removeLeftoversIn(fileFolder, folder);
            }
            return streamEntryToWriters(z, path, pool);
        };
        auto makeFolder = [&](const std::string& path) {
            if (entersWorkingFolder(path, folder)) return false;
            createFolderPath(path);
            return true;
        };
        try {
            ok = forEachEntry(zip, folder, queueFile, makeFolder);
        } catch (...) {
            ok = false;
        }
        pool.stop();
        ok = ok && !pool.anyWriteFailed();
    } catch (...) {
        ok = false;  // no writer threads could be had
    }
    for (const std::string& prepared : preparedFolders) removeEmptyWorkingFolders(prepared);
    unzClose(zip);
    return ok;
}

// ---- minizip file functions over archive bytes read in pieces ----

struct ArchiveStream {
    const ArchiveBytes& bytes;
    ZPOS64_T position;
};

voidpf ZCALLBACK archiveOpen(voidpf opaque, const void*, int) {
    auto* stream = static_cast<ArchiveStream*>(opaque);
    return stream->bytes.size() > 0 ? stream : nullptr;
}

uLong ZCALLBACK archiveRead(voidpf, voidpf opened, void* buf, uLong n) {
    auto* stream = static_cast<ArchiveStream*>(opened);
    const long long got = stream->bytes.readAt(stream->position, buf, n);
    if (got <= 0) return 0;  // minizip takes a short read as the end or an error
    stream->position += static_cast<ZPOS64_T>(got);
    return static_cast<uLong>(got);
}

uLong ZCALLBACK archiveWrite(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK archiveTell(voidpf, voidpf opened) {
    return static_cast<ArchiveStream*>(opened)->position;
}

// Seeking to the end lands one past the last byte, where a file's end is.
long ZCALLBACK archiveSeek(voidpf, voidpf opened, ZPOS64_T offset, int origin) {
    auto* stream = static_cast<ArchiveStream*>(opened);
    const long long size = static_cast<long long>(stream->bytes.size());
    long long target;
    const long long signedOffset = static_cast<long long>(offset);
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: target = signedOffset; break;
        case ZLIB_FILEFUNC_SEEK_CUR: target = static_cast<long long>(stream->position) + signedOffset; break;
        case ZLIB_FILEFUNC_SEEK_END: target = size + signedOffset; break;
        default: return -1;
    }
    if (target < 0 || target > size) return -1;
    stream->position = static_cast<ZPOS64_T>(target);
    return 0;
}

int ZCALLBACK archiveClose(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK archiveError(voidpf, voidpf) {
    return 0;
}

unzFile openArchiveBytes(ArchiveStream& stream, const std::string& name) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = archiveOpen;
    functions.zread_file = archiveRead;
    functions.zwrite_file = archiveWrite;
    functions.ztell64_file = archiveTell;
    functions.zseek64_file = archiveSeek;
    functions.zclose_file = archiveClose;
    functions.zerror_file = archiveError;
    functions.opaque = &stream;
    return unzOpen2_64(name.c_str(), &functions);
}

// Hands the first non-empty file entry of the archive, opened, to `take`,
// whose answer is the result; false when there is no such entry.
bool withFirstNonEmptyEntry(const ArchiveBytes& archive, const std::function<bool(unzFile)>& take) {
    ArchiveStream stream{archive, 0};
    unzFile zip = openArchiveBytes(stream, kInMemoryArchiveName);
    if (!zip) return false;
    bool taken = false;
    auto takeNonEmpty = [&](const std::string&, unzFile z, const unz_file_info64& info) {
        if (info.uncompressed_size < 1) return true;  // keep looking
        taken = take(z);
        return taken;
    };
    // A folder entry of an in-memory archive names no place to create it in.
    forEachEntry(zip, std::string(), takeNonEmpty, [](const std::string&) { return true; }, [&] { return taken; });
    unzClose(zip);
    return taken;
}

}  // namespace

void createFolderPath(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i) {
        if (isSeparator(path[i])) mkdir(path.substr(0, i).c_str(), 0755);
    }
}

bool unzipFileToFolder(const std::string& zipPath, const std::string& folder) {
    if (folder.empty()) return false;
    std::string target = withForwardSlashes(folder);
    if (!isSeparator(target.back())) target += '/';
    createFolderPath(target);
    return extractAllEntries(unzOpen64(zipPath.c_str()), target);
}

bool unzipMemoryToFolder(const unsigned char* data, unsigned int size, const std::string& folder) {
    const ArchiveBytesInMemory archive(data, data != nullptr ? size : 0);
    ArchiveStream stream{archive, 0};
    return extractAllEntries(openArchiveBytes(stream, folder + kInMemoryArchiveName), folder);
}

bool unzipFirstEntryFromMemory(const unsigned char* data, unsigned int size, unsigned char** bufferOut,
                               unsigned int* sizeOut) {
    std::string taken;
    const ArchiveBytesInMemory archive(data, data != nullptr ? size : 0);
    if (!withFirstNonEmptyEntry(archive, [&taken](unzFile z) { return readOpenEntryWhole(z, taken); }) ||
        taken.empty())
        return false;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(taken.size()));
    if (!buffer) return false;
    std::memcpy(buffer, taken.data(), taken.size());
    *bufferOut = buffer;
    *sizeOut = static_cast<unsigned int>(taken.size());
    return true;
}

FirstEntry streamFirstEntry(const ArchiveBytes& archive, unsigned long long limit,
                            const std::function<void(const unsigned char*, size_t)>& sink) {
    bool pastTheLimit = false;
    const bool whole = withFirstNonEmptyEntry(archive, [&](unzFile z) {
        ZipEntryInflater entry(z);
        if (entry.announcedSize() > limit) {
            pastTheLimit = true;
            return false;
        }
        std::vector<unsigned char> chunk(kZipChunkBytes);
        long long got;
        while ((got = entry.next(chunk.data(), chunk.size())) > 0) sink(chunk.data(), static_cast<size_t>(got));
        return entry.finish() && got == 0;
    });
    if (pastTheLimit) return FirstEntry::PastTheLimit;
    return whole ? FirstEntry::Whole : FirstEntry::NotWhole;
}
