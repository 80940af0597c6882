// Appending a download to its VerifiedFileWriter on a thread of its own, so
// that the disk write and the MD5 of one piece overlap the receiving of the
// next: a large file is on disk and checked about when its last byte has
// arrived, not one MD5 pass later. The bytes wait in a few buffers of fixed
// size; when all are full the receiving side waits, so memory stays that
// small constant whatever the body's size. A body that fits one buffer is
// appended on the caller's thread at finish(), and no thread is started.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class VerifiedFileWriter;

class OverlappedAppend {
 public:
    // The writer must outlive this object; nothing else appends to it until
    // finish() has returned.
    explicit OverlappedAppend(VerifiedFileWriter& file);
    // Drops what was not appended yet.
    ~OverlappedAppend();
    OverlappedAppend(const OverlappedAppend&) = delete;
    OverlappedAppend& operator=(const OverlappedAppend&) = delete;

    // Copies the bytes on their way to the writer.
    void append(const void* bytes, size_t size);
    // Returns once every byte given has been appended to the writer; nothing
    // more may be appended afterwards.
    void finish();

 private:
    using Buffer = std::vector<unsigned char>;

    Buffer takeFreeBuffer();
    void handOverFilling();
    void appendHandedOver();
    void stopThread();

    VerifiedFileWriter& m_file;
    Buffer m_filling;  // no capacity: none taken yet
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Buffer> m_handedOver;  // in order, for the thread
    std::vector<Buffer> m_free;
    int m_buffersMade = 0;
    bool m_ending = false;  // no more buffers come
    bool m_noThread = false;  // none could be started: everything is appended here
    std::thread m_thread;
};
