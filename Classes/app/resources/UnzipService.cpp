// Zip extraction around minizip. Extraction into a folder overlaps inflating
// and disk writes: the calling thread reads one entry at a time into memory
// and queues it for three writer threads; the queue is bounded by the bytes
// it holds, so memory stays near that bound plus one entry however large the
// archive. The in-memory variant feeds minizip through a file-function table
// over the caller's buffer.
#include "UnzipService.h"

#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr int kWriterThreads = 3;
// Bytes queued for the writers before the extracting thread waits.
constexpr unsigned long long kPendingBytesLimit = 40000000ULL;
const char* const kInMemoryArchiveName = "inmemory.zip";

struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};
using MallocBuffer = std::unique_ptr<unsigned char, FreeDeleter>;

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Backslashes separate folders in paths written for the Windows client.
std::string withForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// One file waiting to be written; a job without a path tells a writer to end.
struct UnzipJob {
    MallocBuffer buffer;
    unsigned int size = 0;
    std::string path;
    bool stop = false;
};

// The writer threads of one extraction and the queue between them and the
// extracting thread.
class UnzipWriterPool {
 public:
    // Throws when a thread cannot be started (the started ones are ended first).
    UnzipWriterPool() {
        try {
            for (int i = 0; i < kWriterThreads; ++i) m_threads.emplace_back([this] { writerLoop(); });
        } catch (...) {
            stop();
            throw;
        }
    }
    ~UnzipWriterPool() { stop(); }
    UnzipWriterPool(const UnzipWriterPool&) = delete;
    UnzipWriterPool& operator=(const UnzipWriterPool&) = delete;

    // Waits while the queue holds the limit or more; a single job larger
    // than the limit goes in as soon as the queue is below it.
    void queue(UnzipJob job) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_spaceFreed.wait(lock, [this] { return m_pendingBytes < kPendingBytesLimit; });
        m_pendingBytes += job.size;
        m_jobs.push_back(std::move(job));
        m_jobReady.notify_one();
    }

    // Queues one stop job per writer after everything already queued, so
    // all data is written first, and waits for the writers to end.
    void stop() {
        if (m_threads.empty()) return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (size_t i = 0; i < m_threads.size(); ++i) {
                UnzipJob job;
                job.stop = true;
                m_jobs.push_back(std::move(job));
            }
        }
        m_jobReady.notify_all();
        for (std::thread& t : m_threads) t.join();
        m_threads.clear();
    }

    bool anyWriteFailed() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_writeFailed;
    }

 private:
    void writerLoop() {
        for (;;) {
            UnzipJob job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_jobReady.wait(lock, [this] { return !m_jobs.empty(); });
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
                if (job.stop) return;
                m_pendingBytes -= job.size;
            }
            m_spaceFreed.notify_one();
            if (!writeJob(job)) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_writeFailed = true;
            }
        }
    }

    // A file that cannot be written whole is removed rather than left short.
    static bool writeJob(const UnzipJob& job) {
        FILE* file = std::fopen(job.path.c_str(), "wb");
        if (!file) return false;
        bool ok = job.size == 0 || std::fwrite(job.buffer.get(), 1, job.size, file) == job.size;
        ok = std::fflush(file) == 0 && ok;
        ok = std::fclose(file) == 0 && ok;
        if (!ok) std::remove(job.path.c_str());
        return ok;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_jobReady;
    std::condition_variable m_spaceFreed;
    std::deque<UnzipJob> m_jobs;
    unsigned long long m_pendingBytes = 0;
    bool m_writeFailed = false;
    std::vector<std::thread> m_threads;
};

// Called for each file entry whose data is open; answers whether the entry
// was handled.
using EntryCallback = std::function<bool(const std::string& path, unzFile zip, const unz_file_info64& info)>;
// Called for each folder entry with its full path.
using FolderCallback = std::function<void(const std::string& path)>;

// The first buffer of an entry; it doubles as data arrives, up to the size
// the entry announces.
constexpr unsigned int kFirstEntryBuffer = 64 * 1024;

// Reads the open entry whole into a new buffer. Fails on a short read, a
// read error, a CRC mismatch (reported when the entry is closed) or a size
// that cannot be allocated; nothing of such an entry is handed on. The
// announced size is only a header field: the buffer grows with the data that
// really arrives, so a tiny archive announcing gigabytes costs no more memory
// than it inflates to.
bool readOpenEntry(unzFile zip, const unz_file_info64& info, MallocBuffer& buffer, unsigned int& size) {
    if (info.uncompressed_size > 0xFFFFFFFFULL) return false;
    size = static_cast<unsigned int>(info.uncompressed_size);
    unsigned int capacity = std::min(size, kFirstEntryBuffer);
    buffer.reset(static_cast<unsigned char*>(std::malloc(capacity ? capacity : 1)));
    if (!buffer) return false;
    unsigned int done = 0;
    while (done < size) {
        if (done == capacity) {
            capacity = static_cast<unsigned int>(std::min<unsigned long long>(size, 2ULL * capacity));
            unsigned char* grown = static_cast<unsigned char*>(std::realloc(buffer.get(), capacity));
            if (grown == nullptr) return false;
            buffer.release();
            buffer.reset(grown);
        }
        const unsigned int chunk = std::min<unsigned int>(capacity - done, 1u << 30);
        const int got = unzReadCurrentFile(zip, buffer.get() + done, chunk);
        if (got <= 0) return false;
        done += static_cast<unsigned int>(got);
    }
    // Data beyond the announced size means the header lied.
    unsigned char extra;
    if (unzReadCurrentFile(zip, &extra, 1) != 0) return false;
    return unzCloseCurrentFile(zip) == UNZ_OK;
}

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
    const std::string path = withForwardSlashes(folder + name);
    if (isSeparator(name.back())) {
        onFolder(path);
        return true;
    }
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

bool extractAllEntries(unzFile zip, const std::string& folder) {
    if (!zip) return false;
    bool ok = false;
    try {
        UnzipWriterPool pool;
        auto queueFile = [&pool](const std::string& path, unzFile z, const unz_file_info64& info) {
            UnzipJob job;
            if (!readOpenEntry(z, info, job.buffer, job.size)) return false;
            // Archives need not list folders before their files.
            createFolderPath(path.substr(0, path.find_last_of("/\\") + 1));
            job.path = path;
            pool.queue(std::move(job));
            return true;
        };
        try {
            ok = forEachEntry(zip, folder, queueFile, [](const std::string& path) { createFolderPath(path); });
        } catch (...) {
            ok = false;
        }
        pool.stop();
        ok = ok && !pool.anyWriteFailed();
    } catch (...) {
        ok = false;  // no writer threads could be had
    }
    unzClose(zip);
    return ok;
}

// ---- minizip file functions over a buffer in memory ----

struct MemorySource {
    const unsigned char* data;
    ZPOS64_T size;
    ZPOS64_T position;
};

voidpf ZCALLBACK memoryOpen(voidpf opaque, const void*, int) {
    auto* source = static_cast<MemorySource*>(opaque);
    return source->data && source->size ? source : nullptr;
}

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void* buf, uLong n) {
    auto* source = static_cast<MemorySource*>(stream);
    if (source->position >= source->size) return 0;
    const ZPOS64_T count = std::min<ZPOS64_T>(n, source->size - source->position);
    std::memcpy(buf, source->data + source->position, count);
    source->position += count;
    return static_cast<uLong>(count);
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream) {
    return static_cast<MemorySource*>(stream)->position;
}

// Seeking to the end lands one past the last byte, where a file's end is.
long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* source = static_cast<MemorySource*>(stream);
    long long target;
    const long long signedOffset = static_cast<long long>(offset);
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: target = signedOffset; break;
        case ZLIB_FILEFUNC_SEEK_CUR: target = static_cast<long long>(source->position) + signedOffset; break;
        case ZLIB_FILEFUNC_SEEK_END: target = static_cast<long long>(source->size) + signedOffset; break;
        default: return -1;
    }
    if (target < 0 || static_cast<ZPOS64_T>(target) > source->size) return -1;
    source->position = static_cast<ZPOS64_T>(target);
    return 0;
}

int ZCALLBACK memoryClose(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK memoryError(voidpf, voidpf) {
    return 0;
}

unzFile openMemoryZip(MemorySource& source, const std::string& name) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = memoryOpen;
    functions.zread_file = memoryRead;
    functions.zwrite_file = memoryWrite;
    functions.ztell64_file = memoryTell;
    functions.zseek64_file = memorySeek;
    functions.zclose_file = memoryClose;
    functions.zerror_file = memoryError;
    functions.opaque = &source;
    return unzOpen2_64(name.c_str(), &functions);
}

}  // namespace

bool isSafeEntryName(const std::string& name) {
    if (name.empty() || isSeparator(name[0])) return false;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !isSeparator(name[end])) ++end;
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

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
    MemorySource source{data, size, 0};
    return extractAllEntries(openMemoryZip(source, folder + kInMemoryArchiveName), folder);
}

bool unzipFirstEntryFromMemory(const unsigned char* data, unsigned int size, unsigned char** bufferOut,
                               unsigned int* sizeOut) {
    MemorySource source{data, size, 0};
    unzFile zip = openMemoryZip(source, kInMemoryArchiveName);
    if (!zip) return false;
    MallocBuffer taken;
    unsigned int takenSize = 0;
    auto takeNonEmpty = [&](const std::string&, unzFile z, const unz_file_info64& info) {
        if (info.uncompressed_size < 1) return true;  // keep looking
        MallocBuffer buffer;
        unsigned int bufferSize = 0;
        if (!readOpenEntry(z, info, buffer, bufferSize)) return false;
        taken = std::move(buffer);
        takenSize = bufferSize;
        return true;
    };
    // A folder entry of an in-memory archive names no place to create it in.
    forEachEntry(zip, std::string(), takeNonEmpty, [](const std::string&) {}, [&] { return taken != nullptr; });
    unzClose(zip);
    if (!taken || takenSize == 0) return false;
    *bufferOut = taken.release();
    *sizeOut = takenSize;
    return true;
}
