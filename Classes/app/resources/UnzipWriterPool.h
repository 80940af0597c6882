// The writer threads of one extraction into a folder. The extracting thread
// inflates one entry at a time into chunks of a fixed set and hands them to
// the writer that takes the entry, which puts them into a temporary file and
// renames it into place once the entry proved whole (TemporaryFile.h).
// Entries of one target path are renamed in the order they were begun, so
// the last one wins whole. Every waiter has a condition of its own (the
// extracting thread waits for a free chunk, an idle writer for an entry, a
// busy writer for its entry's next chunk or its turn to rename), so a
// hand-over wakes only the thread it concerns.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using ChunkBuffer = std::unique_ptr<unsigned char[]>;

// A buffer of kZipChunkBytes and how many of its bytes are used.
struct Chunk {
    ChunkBuffer data;
    size_t size = 0;
};

struct EntryStream;
using EntryStreamPtr = std::shared_ptr<EntryStream>;

class UnzipWriterPool {
 public:
    // Throws when a thread cannot be started (the started ones are ended first).
    UnzipWriterPool();
    ~UnzipWriterPool();
    UnzipWriterPool(const UnzipWriterPool&) = delete;
    UnzipWriterPool& operator=(const UnzipWriterPool&) = delete;

    // A new file for the writers, which take it with its first chunk or its
    // end, whichever comes first; it then takes its turn among the entries
    // of the same path. The previous stream must have been handed over.
    EntryStreamPtr begin(const std::string& path);

    // A free, empty chunk; waits while every chunk of the set is in flight.
    Chunk takeChunk();
    // Returns a chunk to the set.
    void giveBack(Chunk chunk);

    // Adds the stream's next chunk.
    void append(const EntryStreamPtr& stream, Chunk chunk);
    // Adds the last chunk (it may be empty); no more come. Only an intact
    // stream is renamed into place.
    void end(const EntryStreamPtr& stream, Chunk last, bool intact);

    // Lets the writers finish every stream already handed over, then waits
    // for them. A begun stream must have been ended first.
    void stop();

    bool anyWriteFailed() const;

 private:
    void writerLoop();
    void handOver(const EntryStreamPtr& stream);
    bool nextChunk(EntryStream& stream, Chunk& chunk);
    void giveBackLocked(Chunk chunk);
    bool writeStream(EntryStream& stream);
    void waitForRenameTurn(EntryStream& stream);
    void leaveRenameTurn(EntryStream& stream);

    mutable std::mutex m_mutex;
    std::condition_variable m_chunkFreed;   // the extracting thread waits here
    std::condition_variable m_streamReady;  // idle writers wait here
    std::deque<EntryStreamPtr> m_ready;     // handed over, not yet taken by a writer
    std::map<std::string, std::deque<EntryStream*>> m_renameTurns;
    std::vector<ChunkBuffer> m_freeChunks;
    size_t m_chunksMade = 0;
    bool m_stopping = false;
    bool m_writeFailed = false;
    std::vector<std::thread> m_threads;
};
