/*
 * Decodes bit-packed records into SWFData structures. Each record reader wraps the bytes between
 * cursor and end in a BitStream, pulls the fields in order into a local record, and copies that
 * out and moves the cursor only if the stream is still good. The stream's failure flag is sticky,
 * so one check after the last field covers the whole record. The two free bit functions do the
 * actual extraction; the byte, text and file helpers stand alone and share no state.
 */
#include "SWFBitReaders.h"

#include "CCCommon.h"
#include "CCFileUtils.h"

namespace swfbits {

namespace {

// A bit position over a bounded buffer; reads past the end mark it failed.
class BitStream {
 public:
  BitStream(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  // A failed read answers 0 and leaves the offset alone, so callers can go on reading fields and
  // test ok() once at the end.
  uint32_t bits(uint32_t count) {
    if (!fits(count)) return 0;
    uint32_t value = readBits(m_data, m_size, m_offset, count);
    m_offset += count;
    return value;
  }
  int32_t signedBits(uint32_t count) {
    if (!fits(count)) return 0;
    int32_t value = readSignedBits(m_data, m_size, m_offset, count);
    m_offset += count;
    return value;
  }
  bool ok() const { return m_ok; }
  size_t bytesSpanned() const { return (m_offset + 7) / 8; }

 private:
  // The sum is taken in 64 bits so a large offset cannot wrap. Two bytes hold 16 bits: at offset
  // 12 a request for 5 needs 17 and fails, and after that even a request for 1 bit is refused.
  bool fits(uint32_t count) {
    if (static_cast<uint64_t>(m_offset) + count > static_cast<uint64_t>(m_size) * 8) m_ok = false;
    return m_ok;
  }
  const uint8_t* m_data;
  size_t m_size;
  uint32_t m_offset = 0;
  bool m_ok = true;
};

// A null or reversed range counts as empty, so a negative distance never turns into a huge size.
size_t bytesBefore(const uint8_t* cursor, const uint8_t* end) {
  return cursor != nullptr && end > cursor ? static_cast<size_t>(end - cursor) : 0;
}

size_t finish(const BitStream& in, const uint8_t*& cursor) {
  if (!in.ok()) return 0;
  // A partly used last byte counts as consumed: a RECT with 11-bit fields takes 5 + 4 * 11 = 49
  // bits, so the cursor moves 7 bytes.
  const size_t bytes = in.bytesSpanned();
  cursor += bytes;
  return bytes;
}

}  // namespace

uint32_t readBits(const uint8_t* data, size_t size, uint32_t bitOffset, uint32_t count) {
  if (count == 0 || count > 32 || data == nullptr) return 0;
  if (static_cast<uint64_t>(bitOffset) + count > static_cast<uint64_t>(size) * 8) return 0;
  uint64_t value = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t bit = bitOffset + i;
    value = (value << 1) | ((data[bit / 8] >> (7 - bit % 8)) & 1u);
  }
  return static_cast<uint32_t>(value);
}

int32_t readSignedBits(const uint8_t* data, size_t size, uint32_t bitOffset, uint32_t count) {
  const uint32_t value = readBits(data, size, bitOffset, count);
  // Zero must leave here because the shift below would be by count - 1; 32 bits already fill the
  // result and need no extension.
  if (count == 0 || count >= 32) return static_cast<int32_t>(value);
  const uint32_t sign = 1u << (count - 1);
  // Flipping the sign bit and subtracting it extends the sign: the 5 bits 11101 read as 29, 29 ^
  // 16 is 13, and 13 - 16 gives -3.
  return static_cast<int32_t>((value ^ sign) - sign);
}

size_t readRect(const uint8_t*& cursor, const uint8_t* end, SWFData::Rect& rect) {
  BitStream in(cursor, bytesBefore(cursor, end));
  const uint32_t width = in.bits(5);
  SWFData::Rect read;
  read.bits = static_cast<int32_t>(width);
  read.xMin = in.signedBits(width);
  read.xMax = in.signedBits(width);
  read.yMin = in.signedBits(width);
  read.yMax = in.signedBits(width);
  if (!in.ok()) return 0;
  rect = read;
  return finish(in, cursor);
}

size_t readMatrix(const uint8_t*& cursor, const uint8_t* end, SWFData::Matrix& matrix) {
  BitStream in(cursor, bytesBefore(cursor, end));
  SWFData::Matrix read;
  read.hasScale = in.bits(1) != 0;
  // Without the flag no width field follows either, and the scale keeps its default of 1.0.
  if (read.hasScale) {
    read.scaleBits = static_cast<uint8_t>(in.bits(5));
    read.scaleX = fixed16ToDouble(in.signedBits(read.scaleBits));
    read.scaleY = fixed16ToDouble(in.signedBits(read.scaleBits));
  }
  read.hasRotate = in.bits(1) != 0;
  if (read.hasRotate) {
    read.rotateBits = static_cast<uint8_t>(in.bits(5));
    read.rotateSkew0 = fixed16ToDouble(in.signedBits(read.rotateBits));
    read.rotateSkew1 = fixed16ToDouble(in.signedBits(read.rotateBits));
  }
  read.translateBits = static_cast<uint8_t>(in.bits(5));
  read.translateX = in.signedBits(read.translateBits);
  read.translateY = in.signedBits(read.translateBits);
  if (!in.ok()) return 0;
  matrix = read;
  return finish(in, cursor);
}

size_t readColorTransform(const uint8_t*& cursor, const uint8_t* end, SWFData::ColorTransform& cx) {
  BitStream in(cursor, bytesBefore(cursor, end));
  SWFData::ColorTransform read;
  read.hasAddTerms = in.bits(1) != 0;
  read.hasMultTerms = in.bits(1) != 0;
  read.bits = static_cast<uint8_t>(in.bits(4));
  if (read.hasMultTerms) {
    // The width field has 4 bits, so a term is at most 15 bits wide and the narrowing loses
    // nothing. Multiply terms come first although the add flag does.
    for (int16_t& term : read.multTerms) term = static_cast<int16_t>(in.signedBits(read.bits));
  }
  if (read.hasAddTerms) {
    for (int16_t& term : read.addTerms) term = static_cast<int16_t>(in.signedBits(read.bits));
  }
  if (!in.ok()) return 0;
  cx = read;
  return finish(in, cursor);
}

uint32_t byteSwap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

uint16_t byteSwap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

float fixed8ToFloat(int16_t value) { return value / 256.0f; }

double fixed16ToDouble(int32_t value) { return value / 65536.0; }

bool readCString(const uint8_t*& cursor, const uint8_t* end, std::string& out) {
  for (const uint8_t* p = cursor; p < end; ++p) {
    if (*p == 0) {
      out.assign(reinterpret_cast<const char*>(cursor), static_cast<size_t>(p - cursor));
      cursor = p + 1;
      return true;
    }
  }
  return false;
}

void alignToBytes(const uint8_t*& cursor, uint32_t& bitCount) {
  cursor += (bitCount + 7) / 8;
  bitCount = 0;
}

std::string bitsText(const uint8_t* bytes, size_t count) {
  std::string text;
  // Nine characters per byte, eight digits and a blank, plus two for the line ending.
  text.reserve(count * 9 + 2);
  for (size_t i = 0; i < count; ++i) {
    for (int bit = 7; bit >= 0; --bit) text.push_back(((bytes[i] >> bit) & 1) ? '1' : '0');
    text.push_back(' ');
  }
  text += "\r\n";
  return text;
}

void dumpBits(const uint8_t* bytes, size_t count) { cocos2d::CCLog("%s", bitsText(bytes, count).c_str()); }

std::vector<uint8_t> readFileBytes(const char* path) {
  std::vector<uint8_t> bytes;
  unsigned long size = 0;
  unsigned char* data = cocos2d::CCFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
  if (data == nullptr) return bytes;
  bytes.assign(data, data + size);
  // The engine hands over a new[] buffer that the caller must free, hence the copy before this.
  delete[] data;
  return bytes;
}

}  // namespace swfbits
