// See UnzipWriterPool.h. One mutex guards the queues, the turns and the
// chunk set; the conditions only decide whom a change wakes. A notify with
// nobody waiting costs no system call, so the hand-overs of a small entry
// (announced, handed over whole with its end, written, its chunk returned)
// wake at most one writer and, when the set ran dry, the extracting thread.
#include "UnzipWriterPool.h"

#include <sys/stat.h>

#include "TemporaryFile.h"
#include "ZipEntryInflater.h"

namespace {

constexpr int kWriterThreads = 3;
// Chunks in flight between the extracting thread and the writers: enough
// for each writer to have some queued while the next entry inflates.
constexpr size_t kChunksInFlight = 12;

// A file that is replaced keeps its permission bits; set-user and set-group
// bits stay behind, as writing into the file would drop them. A new one has
// the mode of any new file.
bool takeModeOfExisting(TemporaryFile& file, const std::string& target) {
    struct stat existing;
    if (lstat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) return true;
    return file.setPermissions(existing.st_mode & 0777);
}

}  // namespace

// One file on its way to disk: the extracting thread appends the entry's
// chunks in order, the writer that took the entry drains them.
struct EntryStream {
    std::string path;
    std::deque<Chunk> chunks;
    std::condition_variable changed;  // its writer waits here for chunks and its rename turn
    bool handedOver = false;          // queued for the writers
    bool complete = false;            // every chunk is in
    bool intact = false;              // the entry inflated to its announced size with a matching CRC
};

UnzipWriterPool::UnzipWriterPool() {
    try {
        for (int i = 0; i < kWriterThreads; ++i) m_threads.emplace_back([this] { writerLoop(); });
    } catch (...) {
        stop();
        throw;
    }
}

UnzipWriterPool::~UnzipWriterPool() {
    stop();
}

EntryStreamPtr UnzipWriterPool::begin(const std::string& path) {
    auto stream = std::make_shared<EntryStream>();
    stream->path = path;
    return stream;
}

Chunk UnzipWriterPool::takeChunk() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_chunkFreed.wait(lock, [this] { return !m_freeChunks.empty() || m_chunksMade < kChunksInFlight; });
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

void UnzipWriterPool::giveBack(Chunk chunk) {
    std::lock_guard<std::mutex> lock(m_mutex);
    giveBackLocked(std::move(chunk));
}

void UnzipWriterPool::giveBackLocked(Chunk chunk) {
    if (!chunk.data) return;
    m_freeChunks.push_back(std::move(chunk.data));
    m_chunkFreed.notify_one();
}

void UnzipWriterPool::append(const EntryStreamPtr& stream, Chunk chunk) {
    std::lock_guard<std::mutex> lock(m_mutex);
    stream->chunks.push_back(std::move(chunk));
    handOver(stream);
}

void UnzipWriterPool::end(const EntryStreamPtr& stream, Chunk last, bool intact) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (last.size > 0 && intact) {
        stream->chunks.push_back(std::move(last));
    } else {
        giveBackLocked(std::move(last));
    }
    stream->complete = true;
    stream->intact = intact;
    handOver(stream);
}

// Queues the stream for an idle writer the first time, afterwards wakes the
// writer that took it. Streams are handed over in the order they were begun
// (the next one begins only after this one's first hand-over), so their
// rename turns are taken here.
void UnzipWriterPool::handOver(const EntryStreamPtr& stream) {
    if (stream->handedOver) {
        stream->changed.notify_one();
        return;
    }
    stream->handedOver = true;
    m_renameTurns[stream->path].push_back(stream.get());
    m_ready.push_back(stream);
    m_streamReady.notify_one();
}

void UnzipWriterPool::stop() {
    if (m_threads.empty()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_streamReady.notify_all();
    for (std::thread& t : m_threads) t.join();
    m_threads.clear();
}

bool UnzipWriterPool::anyWriteFailed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writeFailed;
}

void UnzipWriterPool::writerLoop() {
    for (;;) {
        EntryStreamPtr stream;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_streamReady.wait(lock, [this] { return !m_ready.empty() || m_stopping; });
            if (m_ready.empty()) return;
            stream = std::move(m_ready.front());
            m_ready.pop_front();
        }
        if (!writeStream(*stream)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_writeFailed = true;
        }
    }
}

// Returns the chunk just written (if any) to the set and hands out the
// stream's next one; false once the stream is complete and drained.
bool UnzipWriterPool::nextChunk(EntryStream& stream, Chunk& chunk) {
    std::unique_lock<std::mutex> lock(m_mutex);
    giveBackLocked(std::move(chunk));
    stream.changed.wait(lock, [&stream] { return !stream.chunks.empty() || stream.complete; });
    if (stream.chunks.empty()) return false;
    chunk = std::move(stream.chunks.front());
    stream.chunks.pop_front();
    return true;
}

// Writes the stream into a temporary file beside its target, then, when the
// entry was whole and every byte reached the file, renames it into place
// after every earlier entry of the same path. A broken entry leaves no
// trace, and whatever was there before stays.
bool UnzipWriterPool::writeStream(EntryStream& stream) {
    TemporaryFile file(stream.path);
    bool written = file.created() && takeModeOfExisting(file, stream.path);
    Chunk chunk;
    while (nextChunk(stream, chunk)) written = written && file.write(chunk.data.get(), chunk.size);
    written = file.closeWriting() && written;
    waitForRenameTurn(stream);
    const bool placed = written && stream.intact && file.place();
    leaveRenameTurn(stream);
    // A broken entry is the extracting thread's failure to report; a whole
    // entry that could not be placed is ours.
    return placed || !stream.intact;
}

void UnzipWriterPool::waitForRenameTurn(EntryStream& stream) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::deque<EntryStream*>& turns = m_renameTurns[stream.path];
    stream.changed.wait(lock, [&] { return turns.front() == &stream; });
}

void UnzipWriterPool::leaveRenameTurn(EntryStream& stream) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto turns = m_renameTurns.find(stream.path);
    turns->second.pop_front();
    if (turns->second.empty()) {
        m_renameTurns.erase(turns);
    } else {
        turns->second.front()->changed.notify_one();
    }
}
