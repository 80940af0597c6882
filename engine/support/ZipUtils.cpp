// Inflating the ccz and gzip wrappers of texture files with zlib.
#include "ZipUtils.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace cocos2d {

namespace {

const size_t kCCZHeaderBytes = 16;
const uint16_t kCCZCompressionZlib = 0;
const uint16_t kCCZNewestVersion = 2;
const size_t kInflateChunk = 64 * 1024;
// Deflate codes a 258-byte match in as little as two bits: no stream
// inflates to more than about 1032 bytes for each byte of it.
const unsigned long long kMostInflatedPerByte = 1032;

uint32_t bigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

uint16_t bigEndian16(const unsigned char* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// One zlib stream (windowBits as zlib takes them: 15 for zlib, 31 for gzip)
// inflated into `out` a part at a time. Gzip members after the first are
// ignored.
class Inflation {
  public:
    Inflation(const unsigned char* data, size_t length, int windowBits, std::vector<unsigned char>* out)
        : m_out(out) {
        out->clear();
        m_status = inflateInit2(&m_stream, windowBits);
        m_started = m_status == Z_OK;
        m_stream.next_in = const_cast<Bytef*>(data);
        m_stream.avail_in = static_cast<uInt>(std::min<size_t>(length, UINT32_MAX));
    }
    ~Inflation() {
        if (m_started) inflateEnd(&m_stream);
    }
    Inflation(const Inflation&) = delete;
    Inflation& operator=(const Inflation&) = delete;

    bool started() const { return m_started; }
    bool ended() const { return m_status == Z_STREAM_END; }

    // Makes room for a content of `length` bytes at once, so that inflating
    // it neither moves nor regrows the buffer; never for more than the input
    // left can inflate to, so a short stream stating a long content takes
    // no more than it can fill.
    void reserveFor(unsigned long long length) {
        const unsigned long long most =
            m_out->size() + static_cast<unsigned long long>(m_stream.avail_in) * kMostInflatedPerByte + kInflateChunk;
        m_out->reserve(static_cast<size_t>(std::min(length, most)));
    }

    // Inflates until the content holds `count` bytes, the stream ends or it
    // cannot go on (damaged or truncated).
    void fillTo(size_t count) {
        while (m_status == Z_OK && m_out->size() < count) {
            const size_t used = m_out->size();
            const size_t room = std::min(kInflateChunk, count - used);
            m_out->resize(used + room);
            m_stream.next_out = m_out->data() + used;
            m_stream.avail_out = static_cast<uInt>(room);
            m_status = inflate(&m_stream, Z_NO_FLUSH);
            m_out->resize(used + room - m_stream.avail_out);
        }
    }

  private:
    z_stream m_stream{};
    std::vector<unsigned char>* m_out;
    int m_status = Z_OK;
    bool m_started = false;
};

// Inflates the rest of the stream, refusing it beyond `limit` bytes (one
// byte more is room enough to tell a stream that ends exactly there from one
// that goes on). `bound` says for the error where the limit comes from.
bool inflateRest(Inflation* inflation, size_t limit, const std::string& bound, const std::vector<unsigned char>& out,
                 std::string* error) {
    inflation->fillTo(limit + 1);
    if (out.size() > limit) {
        *error = "inflates beyond " + bound;
        return false;
    }
    if (!inflation->ended()) {
        *error = "damaged or truncated compressed data";
        return false;
    }
    return true;
}

// Inflates the head `rule` reads and sets `stated` to the length it gives;
// ULLONG_MAX when there is no rule or the content ends before a whole head
// (what follows then refuses it or hands it on as it is).
bool readStatedLength(Inflation* inflation, const CCContentLengthRule* rule, size_t limit,
                      const std::vector<unsigned char>& out, unsigned long long* stated, std::string* error) {
    *stated = ULLONG_MAX;
    if (rule == nullptr) return true;
    inflation->fillTo(std::min(rule->headBytes, limit + 1));
    if (out.size() < rule->headBytes) return true;
    return rule->lengthOf(out.data(), out.size(), stated, error);
}

// Inflates the content up to the `length` bytes its header gives. Content
// after that is a tail the readers ignore, as in a plain file: one byte of
// it is enough to tell it is there (the caller drops it with dropTail), and
// the rest is left uninflated. A stream without a tail is inflated to its
// end, so that its check is made; one that ends sooner gives a shorter
// content, which its reader then refuses as it would the plain file.
bool inflateTo(Inflation* inflation, unsigned long long length, const std::vector<unsigned char>& out,
               std::string* error) {
    inflation->reserveFor(length + 1);
    inflation->fillTo(static_cast<size_t>(length) + 1);
    if (out.size() <= length && !inflation->ended()) {
        *error = "damaged or truncated compressed data";
        return false;
    }
    return true;
}

void dropTail(std::vector<unsigned char>* out, unsigned long long length) {
    if (out->size() > length) out->resize(static_cast<size_t>(length));
}

}  // namespace

bool ccInflateCCZBuffer(const unsigned char* data, size_t length, std::vector<unsigned char>* out,
                        std::string* error, const CCContentLengthRule* rule) {
    if (length < kCCZHeaderBytes || bigEndian32(data) != 0x43435A21u /* "CCZ!" */) {
        *error = "not a ccz file";
        return false;
    }
    if (bigEndian16(data + 4) != kCCZCompressionZlib) {
        *error = "ccz compression type other than zlib";
        return false;
    }
    if (bigEndian16(data + 6) > kCCZNewestVersion) {
        *error = "ccz version newer than 2";
        return false;
    }
    const uint32_t inflatedLength = bigEndian32(data + 12);
    if (inflatedLength == 0 || inflatedLength > kCCMaxInflatedTextureBytes) {
        *error = "ccz length " + std::to_string(inflatedLength) + " out of range";
        return false;
    }
    Inflation inflation(data + kCCZHeaderBytes, length - kCCZHeaderBytes, 15, out);
    if (!inflation.started()) {
        *error = "cannot start zlib";
        return false;
    }
    unsigned long long stated = ULLONG_MAX;
    if (!readStatedLength(&inflation, rule, inflatedLength, *out, &stated, error)) return false;
    // A ccz length past what the texture header gives is a tail its reader
    // ignores; the content is taken only up to the header's length. A
    // stream seen to its end must still have the length the ccz says.
    if (stated < inflatedLength) {
        if (!inflateTo(&inflation, stated, *out, error)) return false;
        if (inflation.ended() && out->size() != inflatedLength) {
            *error = "ccz data shorter than its header says";
            return false;
        }
        dropTail(out, stated);
        return true;
    }
    inflation.reserveFor(inflatedLength + 1ULL);  // inflateRest asks for a byte more
    if (!inflateRest(&inflation, inflatedLength, std::to_string(inflatedLength) + " bytes", *out, error)) {
        return false;
    }
    if (out->size() != inflatedLength) {
        *error = "ccz data shorter than its header says";
        return false;
    }
    return true;
}

bool ccInflateGZipBuffer(const unsigned char* data, size_t length, std::vector<unsigned char>* out,
                         std::string* error, const CCContentLengthRule* rule) {
    Inflation inflation(data, length, 15 + 16, out);
    if (!inflation.started()) {
        *error = "cannot start zlib";
        return false;
    }
    const size_t largest = kCCMaxInflatedTextureBytes;
    unsigned long long stated = ULLONG_MAX;
    if (!readStatedLength(&inflation, rule, largest, *out, &stated, error)) return false;
    if (stated == ULLONG_MAX) return inflateRest(&inflation, largest, std::to_string(largest) + " bytes", *out, error);
    if (stated > largest) {
        *error = "texture header gives " + std::to_string(stated) + " bytes, beyond the largest " +
                 std::to_string(largest);
        return false;
    }
    if (!inflateTo(&inflation, stated, *out, error)) return false;
    dropTail(out, stated);
    return true;
}

bool ccUnwrapCompressedTexture(std::vector<unsigned char>* bytes, const CCContentLengthRule* rule,
                               std::string* error) {
    std::vector<unsigned char> inflated;
    const unsigned char* data = bytes->data();
    const size_t length = bytes->size();
    if (length >= 4 && bigEndian32(data) == 0x43435A21u) {
        if (!ccInflateCCZBuffer(data, length, &inflated, error, rule)) return false;
    } else if (length >= 2 && data[0] == 0x1F && data[1] == 0x8B) {
        if (!ccInflateGZipBuffer(data, length, &inflated, error, rule)) return false;
    } else {
        return true;
    }
    bytes->swap(inflated);
    return true;
}

}  // namespace cocos2d
