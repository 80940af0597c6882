// Small helpers shared by the fuzz targets: the input as text, and a reader
// that splits one input into several values (a choice byte, then the rest),
// so one target can drive an entry point with several arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_offset >= m_size; }
    size_t remaining() const { return m_size - m_offset; }

    // The next byte, or 0 when none is left.
    uint8_t byte() { return empty() ? 0 : m_data[m_offset++]; }

    // The next 16-bit number (little-endian), or what is left of it.
    uint16_t u16() {
        const uint16_t low = byte();
        return static_cast<uint16_t>(low | (byte() << 8));
    }

    // The next `count` bytes (fewer when fewer are left) as text.
    std::string take(size_t count) {
        if (count > remaining()) count = remaining();
        std::string text(reinterpret_cast<const char*>(m_data + m_offset), count);
        m_offset += count;
        return text;
    }

    std::string rest() { return take(remaining()); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

inline std::string textOf(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}
