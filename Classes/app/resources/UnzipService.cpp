// Zip extraction around minizip. Extraction into a folder overlaps inflating
// and disk writes: the calling thread inflates one entry at a time in chunks
// and hands the chunks to the writer thread that took that entry, which puts
// them into a temporary file beside the target and renames it into place
// once the entry proved whole. Chunks are recycled from a fixed set, so
// memory stays at that set however large the entries are or claim to be.
// Entries with the same name are renamed in archive order, so the last one
// wins whole, as with the common unzip tools. The in-memory variant feeds
// minizip through a file-function table over the caller's buffer.
#include "UnzipService.h"

#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ZipEntryInflater.h"

namespace {

constexpr int kWriterThreads = 3;
// Chunks in flight between the extracting thread and the writers: enough
// for each writer to have some queued while the next entry inflates.
constexpr size_t kChunksInFlight = 12;
const char* const kInMemoryArchiveName = "inmemory.zip";

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Backslashes separate folders in paths written for the Windows client.
std::string withForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

using ChunkBuffer = std::unique_ptr<unsigned char[]>;

struct Chunk {
    ChunkBuffer data;
    size_t size = 0;
};

// One file on its way to disk: the extracting thread appends the entry's
// chunks in order, the writer that took the entry drains them.
struct EntryStream {
    std::string path;
    std::deque<Chunk> chunks;
    bool complete = false;  // every chunk is in
    bool intact = false;    // the entry inflated to its announced size with a matching CRC
};
using EntryStreamPtr = std::shared_ptr<EntryStream>;

// The writer threads of one extraction, the entries waiting for them and the
// recycled chunk buffers.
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

    // Queues a new file for the writers; entries are taken in this order.
    EntryStreamPtr begin(const std::string& path) {
        auto stream = std::make_shared<EntryStream>();
        stream->path = path;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_renameTurns[path].push_back(stream.get());
        m_waiting.push_back(stream);
        m_changed.notify_all();
        return stream;
    }

    // A free chunk buffer; waits while every buffer is in flight.
    Chunk takeChunk() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_freeChunks.empty() || m_chunksMade < kChunksInFlight; });
        Chunk chunk;
        if (m_freeChunks.empty()) {
            ++m_chunksMade;
            lock.unlock();
            chunk.data.reset(new unsigned char[kZipChunkBytes]);
            return chunk;
        }
        chunk.data = std::move(m_freeChunks.back());
        m_freeChunks.pop_back();
        return chunk;
    }

    void giveBack(Chunk chunk) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_freeChunks.push_back(std::move(chunk.data));
        m_changed.notify_all();
    }

    void append(const EntryStreamPtr& stream, Chunk chunk) {
        std::lock_guard<std::mutex> lock(m_mutex);
        stream->chunks.push_back(std::move(chunk));
        m_changed.notify_all();
    }

    // No more chunks come for the stream; only an intact one is renamed into place.
    void end(const EntryStreamPtr& stream, bool intact) {
        std::lock_guard<std::mutex> lock(m_mutex);
        stream->complete = true;
        stream->intact = intact;
        m_changed.notify_all();
    }

    // Lets the writers finish every entry already begun, then waits for them.
    void stop() {
        if (m_threads.empty()) return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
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
            EntryStreamPtr stream;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_waiting.empty() || m_stopping; });
                if (m_waiting.empty()) return;
                stream = std::move(m_waiting.front());
                m_waiting.pop_front();
            }
            if (!writeStream(*stream)) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_writeFailed = true;
            }
        }
    }

    // Hands out the stream's next chunk; false once it is complete and drained.
    bool nextChunk(EntryStream& stream, Chunk& chunk) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&stream] { return !stream.chunks.empty() || stream.complete; });
        if (stream.chunks.empty()) return false;
        chunk = std::move(stream.chunks.front());
        stream.chunks.pop_front();
        return true;
    }

    // Writes the stream into a temporary file beside its target, then, when
    // the entry was whole and every byte reached the disk, renames it into
    // place after every earlier entry of the same name. A broken entry leaves
    // no trace, and whatever was there before stays.
    bool writeStream(EntryStream& stream) {
        // Named after nothing of the entry, so a name near the length limit
        // still leaves room for it.
        std::string temporary = stream.path.substr(0, stream.path.find_last_of('/') + 1) + ".unzip-XXXXXX";
        int fd = mkstemp(&temporary[0]);
        bool written = fd >= 0;
        Chunk chunk;
        while (nextChunk(stream, chunk)) {
            written = written && writeAll(fd, chunk.data.get(), chunk.size);
            giveBack(std::move(chunk));
        }
        if (fd >= 0) {
            written = fchmod(fd, 0644) == 0 && written;
            written = close(fd) == 0 && written;
        }
        bool placed = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            std::deque<const EntryStream*>& turns = m_renameTurns[stream.path];
            m_changed.wait(lock, [&] { return turns.front() == &stream; });
            placed = written && stream.intact && std::rename(temporary.c_str(), stream.path.c_str()) == 0;
            turns.pop_front();
            if (turns.empty()) m_renameTurns.erase(stream.path);
            m_changed.notify_all();
        }
        if (fd >= 0 && !placed) unlink(temporary.c_str());
        // A broken entry is the extracting thread's failure to report; a
        // whole entry that could not be placed is ours.
        return placed || !stream.intact;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<EntryStreamPtr> m_waiting;
    std::map<std::string, std::deque<const EntryStream*>> m_renameTurns;
    std::vector<ChunkBuffer> m_freeChunks;
    size_t m_chunksMade = 0;
    bool m_stopping = false;
    bool m_writeFailed = false;
    std::vector<std::thread> m_threads;
};

// Called for each file entry whose data is open; answers whether the entry
// was handled.
using EntryCallback = std::function<bool(const std::string& path, unzFile zip, const unz_file_info64& info)>;
// Called for each folder entry with its full path.
using FolderCallback = std::function<void(const std::string& path)>;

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

// Inflates the open entry chunk by chunk into a stream for the writers. The
// stream is ended on every way out, so its writer never waits for ever.
bool streamEntryToWriters(unzFile zip, const std::string& path, UnzipWriterPool& pool) {
    EntryStreamPtr stream = pool.begin(path);
    bool intact = false;
    try {
        ZipEntryInflater entry(zip);
        long long got;
        for (;;) {
            Chunk chunk = pool.takeChunk();
            got = entry.next(chunk.data.get(), kZipChunkBytes);
            if (got <= 0) {
                pool.giveBack(std::move(chunk));
                break;
            }
            chunk.size = static_cast<size_t>(got);
            pool.append(stream, std::move(chunk));
        }
        intact = entry.finish() && got == 0;
    } catch (...) {
        pool.end(stream, false);
        throw;
    }
    pool.end(stream, intact);
    return intact;
}

bool extractAllEntries(unzFile zip, const std::string& folder) {
    if (!zip) return false;
    bool ok = false;
    try {
        UnzipWriterPool pool;
        auto queueFile = [&pool](const std::string& path, unzFile z, const unz_file_info64&) {
            // Archives need not list folders before their files.
            createFolderPath(path.substr(0, path.find_last_of("/\\") + 1));
            return streamEntryToWriters(z, path, pool);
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
    std::string taken;
    bool found = false;
    auto takeNonEmpty = [&](const std::string&, unzFile z, const unz_file_info64& info) {
        if (info.uncompressed_size < 1) return true;  // keep looking
        found = readOpenEntryWhole(z, taken);
        return found;
    };
    // A folder entry of an in-memory archive names no place to create it in.
    forEachEntry(zip, std::string(), takeNonEmpty, [](const std::string&) {}, [&] { return found; });
    unzClose(zip);
    if (!found || taken.empty()) return false;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(taken.size()));
    if (!buffer) return false;
    std::memcpy(buffer, taken.data(), taken.size());
    *bufferOut = buffer;
    *sizeOut = static_cast<unsigned int>(taken.size());
    return true;
}

bool streamFirstEntryFromMemory(const unsigned char* data, size_t size,
                                const std::function<void(const unsigned char*, size_t)>& sink) {
    MemorySource source{data, size, 0};
    unzFile zip = openMemoryZip(source, kInMemoryArchiveName);
    if (!zip) return false;
    std::vector<unsigned char> chunk;
    bool whole = false;
    auto streamNonEmpty = [&](const std::string&, unzFile z, const unz_file_info64& info) {
        if (info.uncompressed_size < 1) return true;  // keep looking
        chunk.resize(kZipChunkBytes);
        ZipEntryInflater entry(z);
        long long got;
        while ((got = entry.next(chunk.data(), chunk.size())) > 0) sink(chunk.data(), static_cast<size_t>(got));
        whole = entry.finish() && got == 0;
        return whole;
    };
    forEachEntry(zip, std::string(), streamNonEmpty, [](const std::string&) {}, [&] { return whole; });
    unzClose(zip);
    return whole;
}
