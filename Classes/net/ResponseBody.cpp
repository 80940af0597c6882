// ResponseBody; see ResponseBody.h.
#include "ResponseBody.h"

#include <cstdlib>
#include <cstring>

namespace {

// The block grows in steps, not per delivery.
constexpr unsigned int kGrowStep = 32768;

}  // namespace

ResponseBody::Block::~Block() {
    std::free(bytes);
}

bool ResponseBody::append(const void* bytes, size_t count) {
    const unsigned int length = m_length.load(std::memory_order_relaxed);
    const unsigned long long needed = static_cast<unsigned long long>(length) + count + 1;
    if (needed > 0xFFFFFFFFULL) return false;
    if (needed > m_capacity) {
        unsigned long long capacity = m_capacity;
        while (capacity < needed) capacity += kGrowStep;
        if (capacity > 0xFFFFFFFFULL) capacity = 0xFFFFFFFFULL;
        if (!grow(capacity, length)) return false;
    }
    // Only this thread changes m_block, so it reads it without the lock.
    unsigned char* data = m_block->bytes;
    std::memcpy(data + length, bytes, count);
    data[length + count] = 0;
    m_length.store(length + static_cast<unsigned int>(count), std::memory_order_release);
    return true;
}

// Pins are taken and given back under the lock, so a block owned by nobody
// else cannot be pinned while it is reallocated.
bool ResponseBody::grow(unsigned long long capacity, unsigned int length) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_block) m_block = std::make_shared<Block>();
        if (m_block.use_count() == 1) {
            auto* grown = static_cast<unsigned char*>(std::realloc(m_block->bytes, capacity));
            if (!grown) return false;
            m_block->bytes = grown;
            m_capacity = static_cast<unsigned int>(capacity);
            return true;
        }
    }
    // A reader is copying from the block: continue in a copy of it. Readers
    // only read the block, and the bytes below the length never change.
    auto fresh = std::make_shared<Block>();
    fresh->bytes = static_cast<unsigned char*>(std::malloc(capacity));
    if (!fresh->bytes) return false;
    std::memcpy(fresh->bytes, m_block->bytes, length);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_block = std::move(fresh);
    m_capacity = static_cast<unsigned int>(capacity);
    return true;
}

void ResponseBody::countWithoutKeeping(size_t count) {
    m_length.fetch_add(static_cast<unsigned int>(count), std::memory_order_release);
}

void ResponseBody::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_block.reset();
    m_capacity = 0;
    m_length.store(0, std::memory_order_release);
}

std::shared_ptr<ResponseBody::Block> ResponseBody::pin(unsigned int& length) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    length = m_block ? this->length() : 0;
    return m_block;
}

void ResponseBody::unpin(std::shared_ptr<Block>& block) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    block.reset();
}
