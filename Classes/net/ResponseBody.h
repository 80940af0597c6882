// The body of an HTTP response as it arrives: one thread appends, and any
// thread may copy what has arrived so far at the same time.
//
// The bytes live in one malloc'd block that grows in 32,768-byte steps. New
// bytes go behind the published length, where no reader looks, and the
// length published afterwards hands them over, so appending takes no lock.
// A reader pins the current block for the time of its copy; growing
// reallocates the block in place when nobody has pinned it, and otherwise
// moves on to a fresh copy and leaves the pinned block to its last reader.
// So a reader never sees the block move, and the writer never waits for a
// reader's copy: a body read often while it arrives costs at most one extra
// copy per read, not a stall per growth.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

class ResponseBody {
 public:
    // Appending thread: false when the length would pass 32 bits or memory
    // cannot be had (nothing is appended then). One NUL byte always follows
    // the data.
    bool append(const void* bytes, size_t count);
    // Appending thread: counts bytes kept elsewhere, for progress alone.
    void countWithoutKeeping(size_t count);
    // Frees the bytes; only once no thread appends or reads any more.
    void clear();

    unsigned int length() const { return m_length.load(std::memory_order_acquire); }

    // Calls read(bytes, length) on the data received so far; bytes is null
    // when nothing is kept. The bytes stay valid and unchanged during the call.
    template <typename Read>
    auto read(Read read) const;

 private:
    struct Block {
        unsigned char* bytes = nullptr;
        ~Block();
    };

    bool grow(unsigned long long capacity, unsigned int length);
    std::shared_ptr<Block> pin(unsigned int& length) const;
    void unpin(std::shared_ptr<Block>& block) const;

    // Guards m_block itself and the count of its pins (its owners).
    mutable std::mutex m_mutex;
    std::shared_ptr<Block> m_block;
    unsigned int m_capacity = 0;  // the appending thread's alone
    std::atomic<unsigned int> m_length{0};
};

template <typename Read>
auto ResponseBody::read(Read read) const {
    unsigned int length = 0;
    std::shared_ptr<Block> block = pin(length);
    struct Unpin {
        const ResponseBody& body;
        std::shared_ptr<Block>& block;
        ~Unpin() { body.unpin(block); }
    } unpinAfterwards{*this, block};
    return read(block ? static_cast<const unsigned char*>(block->bytes) : nullptr, block ? length : 0u);
}
