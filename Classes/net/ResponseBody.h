// The body of an HTTP response as it arrives: one thread appends, and any
// thread may copy what has arrived so far at the same time.
//
// The bytes live in a list of malloc'd pieces that never move: the first
// holds 32,768 bytes, each further one as much as the body so far, up to
// 1 MiB. New bytes go behind the published length, where no reader looks,
// and the length published afterwards hands them over; only adding a piece
// to the list takes a lock, and a reader holds it just to copy the list. So
// the writer never waits for a reader's copy and never copies the body, and
// no reader sees bytes move.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

class ResponseBody {
 public:
    ~ResponseBody() { clear(); }

    // Appending thread: false when the length would pass 32 bits or memory
    // cannot be had (nothing is published then).
    bool append(const void* bytes, size_t count);
    // Appending thread: counts bytes kept elsewhere, for progress alone.
    void countWithoutKeeping(size_t count);
    // Frees the bytes; only once no thread appends or reads any more.
    void clear();

    unsigned int length() const { return m_length.load(std::memory_order_acquire); }

    // Calls each(bytes, count) on the data received so far, piece by piece
    // in order, until it answers false. Nothing is called when nothing is
    // kept (bytes only counted).
    template <typename Each>
    void forEachPiece(Each each) const;
    // The data received so far, byte for byte.
    std::string copy() const;

 private:
    struct Piece {
        unsigned char* bytes;
        unsigned int capacity;
    };

    // The pieces and how many bytes of them hold published data.
    std::vector<Piece> snapshot(unsigned int& length) const;

    // Guards m_pieces (the list, not the bytes).
    mutable std::mutex m_mutex;
    std::vector<Piece> m_pieces;
    unsigned int m_tailUsed = 0;  // the appending thread's alone
    std::atomic<unsigned int> m_length{0};
};

template <typename Each>
void ResponseBody::forEachPiece(Each each) const {
    unsigned int length = 0;
    for (const Piece& piece : snapshot(length)) {
        if (length == 0) return;
        const unsigned int count = piece.capacity < length ? piece.capacity : length;
        if (!each(static_cast<const unsigned char*>(piece.bytes), count)) return;
        length -= count;
    }
}
