// ResponseBody; see ResponseBody.h.
#include "ResponseBody.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Stores a body in pieces and lets readers copy it while it grows. append fills the last piece,
// adds another when that is full, and publishes the new length last; copy takes the piece list and
// the length together in snapshot, then reads the bytes without the lock.
constexpr unsigned int kFirstPieceBytes = 32768;
constexpr unsigned int kLargestPieceBytes = 1 << 20;

}  // namespace

bool ResponseBody::append(const void* bytes, size_t count) {
    const unsigned int length = m_length.load(std::memory_order_relaxed);
    if (static_cast<unsigned long long>(length) + count > 0xFFFFFFFFULL) return false;
    const auto* from = static_cast<const unsigned char*>(bytes);
    size_t left = count;
    while (left > 0) {
        // Only this thread changes the list, so it reads it without the lock.
        if (m_pieces.empty() || m_tailUsed == m_pieces.back().capacity) {
            const unsigned int received = length + static_cast<unsigned int>(count - left);
            // With full pieces the sizes run 32,768, 32,768, 65,536, 131,072 and so on, until 1
            // MiB caps them.
            const unsigned int capacity = std::clamp(received, kFirstPieceBytes, kLargestPieceBytes);
            auto* piece = static_cast<unsigned char*>(std::malloc(capacity));
            if (!piece) return false;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pieces.push_back({piece, capacity});
            m_tailUsed = 0;
        }
        const Piece& tail = m_pieces.back();
        const size_t take = std::min<size_t>(left, tail.capacity - m_tailUsed);
        std::memcpy(tail.bytes + m_tailUsed, from, take);
        m_tailUsed += static_cast<unsigned int>(take);
        from += take;
        left -= take;
    }
    // The release store pairs with the acquire load in length(), so a reader that sees the new
    // length also sees the bytes below it.
    m_length.store(length + static_cast<unsigned int>(count), std::memory_order_release);
    return true;
}

void ResponseBody::countWithoutKeeping(size_t count) {
    m_length.fetch_add(static_cast<unsigned int>(count), std::memory_order_release);
}

void ResponseBody::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Piece& piece : m_pieces) std::free(piece.bytes);
    m_pieces.clear();
    m_tailUsed = 0;
    m_length.store(0, std::memory_order_release);
}

// The length is read under the lock too, so every byte below it lies in a
// piece of the list handed out.
std::vector<ResponseBody::Piece> ResponseBody::snapshot(unsigned int& length) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Bytes that were only counted raise the length without any piece, so a list without pieces
    // must report 0.
    length = m_pieces.empty() ? 0 : this->length();
    return m_pieces;
}

std::string ResponseBody::copy() const {
    unsigned int length = 0;
    const std::vector<Piece> pieces = snapshot(length);
    std::string bytes;
    bytes.reserve(length);
    for (const Piece& piece : pieces) {
        // The last pieces may be partly filled or not yet published: with a length of 40,000 and
        // two pieces of 32,768, this takes 32,768 and then 7,232.
        const unsigned int count = std::min(piece.capacity, length - static_cast<unsigned int>(bytes.size()));
        bytes.append(reinterpret_cast<const char*>(piece.bytes), count);
    }
    return bytes;
}
