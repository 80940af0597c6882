// A forward reader over a caller's buffer for the animation file: every
// read checks the bytes left first, so a short or hostile file can never
// make it read outside the buffer. A failed read leaves the cursor where it
// was and answers false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

class ByteCursor {
 public:
  ByteCursor(const uint8_t* begin, const uint8_t* end) : m_cursor(begin), m_end(begin ? end : begin) {}

  size_t remaining() const { return static_cast<size_t>(m_end - m_cursor); }
  const uint8_t* position() const { return m_cursor; }

  bool bytes(void* out, size_t count) {
    if (count > remaining()) return false;
    if (count) std::memcpy(out, m_cursor, count);
    m_cursor += count;
    return true;
  }
  bool skip(size_t count) {
    if (count > remaining()) return false;
    m_cursor += count;
    return true;
  }

  // Little-endian integers and IEEE 754 floats (this program runs only on
  // little-endian machines, as the file's writer did).
  template <typename T>
  bool value(T& out) {
    static_assert(std::is_trivially_copyable<T>::value, "plain values only");
    return bytes(&out, sizeof(T));
  }
  // One byte; any nonzero value is true.
  bool flag(bool& out) {
    uint8_t byte = 0;
    if (!value(byte)) return false;
    out = byte != 0;
    return true;
  }
  // A uint32 length that counts a terminating byte, then the bytes: the text
  // is the first length - 1 of them (empty for a length of 0 or 1).
  bool text(std::string& out) {
    const uint8_t* start = m_cursor;
    uint32_t length = 0;
    if (!value(length)) return false;
    if (length > remaining()) {
      m_cursor = start;
      return false;
    }
    if (length >= 2) {
      out.assign(reinterpret_cast<const char*>(m_cursor), length - 1);
    } else {
      out.clear();
    }
    m_cursor += length;
    return true;
  }

 private:
  const uint8_t* m_cursor;
  const uint8_t* m_end;
};
