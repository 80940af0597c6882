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
// inflated a part at a time: first into `out`, then, once what is kept is
// there, into a small buffer that is only counted. Gzip members after the
// first are ignored.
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
    // The content's bytes inflated so far, kept or only counted.
    unsigned long long inflated() const { return m_out->size() + m_counted; }

    // Makes room for `length` kept bytes at once, so that inflating them
    // neither moves nor regrows the buffer; never for more than the input
    // left can inflate to, so a short stream stating a long content takes
    // no more than it can fill.
    void reserveFor(unsigned long long length) {
        const unsigned long long most =
            m_out->size() + static_cast<unsigned long long>(m_stream.avail_in) * kMostInflatedPerByte + kInflateChunk;
        m_out->reserve(static_cast<size_t>(std::min(length, most)));
    }

    // Inflates into `out` until it holds `count` bytes, the stream ends or
    // it cannot go on (damaged or truncated). Not after countTo.
    void fillTo(unsigned long long count) {
        while (m_status == Z_OK && m_counted == 0 && m_out->size() < count) {
            const size_t used = m_out->size();
            const size_t room = static_cast<size_t>(std::min<unsigned long long>(kInflateChunk, count - used));
            m_out->resize(used + room);
            inflateInto(m_out->data() + used, room);
            m_out->resize(used + room - m_stream.avail_out);
        }
    }

    // Inflates on without keeping until `count` bytes are inflated in all,
    // the stream ends or it cannot go on.
    void countTo(unsigned long long count) {
        while (m_status == Z_OK && inflated() < count) {
            m_scratch.resize(kInflateChunk);
            const size_t room = static_cast<size_t>(std::min<unsigned long long>(kInflateChunk, count - inflated()));
            inflateInto(m_scratch.data(), room);
            m_counted += room - m_stream.avail_out;
        }
    }

  private:
    void inflateInto(unsigned char* to, size_t room) {
        m_stream.next_out = to;
        m_stream.avail_out = static_cast<uInt>(room);
        m_status = inflate(&m_stream, Z_NO_FLUSH);
    }

    z_stream m_stream{};
    std::vector<unsigned char>* m_out;
    std::vector<unsigned char> m_scratch;
    unsigned long long m_counted = 0;
    int m_status = Z_OK;
    bool m_started = false;
};

const CCContentExtent kNoExtent = {ULLONG_MAX, ULLONG_MAX};

// Inflates the head `rule` reads and sets `extent` to what it gives;
// kNoExtent when there is no rule or the content ends before a whole head
// (what follows then refuses it or hands it on as it is).
bool readExtent(Inflation* inflation, const CCContentLengthRule* rule, size_t limit,
                const std::vector<unsigned char>& out, CCContentExtent* extent, std::string* error) {
    *extent = kNoExtent;
    if (rule == nullptr) return true;
    inflation->fillTo(std::min(rule->headBytes, limit + 1));
    if (out.size() < rule->headBytes) return true;
    return rule->extentOf(out.data(), out.size(), extent, error);
}

// Inflates the content as far as `extent` reaches: the bytes read are
// kept, the rest up to its length only counted, and one byte more tells a
// content that ends there from one that goes on (a tail, in a header's
// extent, that the readers ignore, as in a plain file; the rest of it is
// left uninflated). The stream of a content without such a byte is
// inflated to its end, so that its check is made; one that ends sooner
// gives a shorter content, which its reader then refuses as it would the
// plain file.
void inflateExtent(Inflation* inflation, const CCContentExtent& extent) {
    inflation->reserveFor(extent.read);
    inflation->fillTo(extent.read);
    inflation->countTo(extent.length + 1);
}

// Sets the content's length, up to where its extent ends, and keeps only
// what its reader reads.
void finish(const Inflation& inflation, const CCContentExtent& extent, std::vector<unsigned char>* out,
            size_t* contentLength) {
    *contentLength = static_cast<size_t>(std::min(inflation.inflated(), extent.length));
    if (out->size() > extent.read) out->resize(static_cast<size_t>(extent.read));
}

bool fail(std::string* error, const std::string& why) {
    *error = why;
    return false;
}

}  // namespace

bool ccInflateCCZBuffer(const unsigned char* data, size_t length, std::vector<unsigned char>* out,
                        size_t* contentLength, std::string* error, const CCContentLengthRule* rule) {
    if (length < kCCZHeaderBytes || bigEndian32(data) != 0x43435A21u /* "CCZ!" */) return fail(error, "not a ccz file");
    if (bigEndian16(data + 4) != kCCZCompressionZlib) return fail(error, "ccz compression type other than zlib");
    if (bigEndian16(data + 6) > kCCZNewestVersion) return fail(error, "ccz version newer than 2");
    const uint32_t inflatedLength = bigEndian32(data + 12);
    if (inflatedLength == 0 || inflatedLength > kCCMaxInflatedTextureBytes) {
        return fail(error, "ccz length " + std::to_string(inflatedLength) + " out of range");
    }
    Inflation inflation(data + kCCZHeaderBytes, length - kCCZHeaderBytes, 15, out);
    if (!inflation.started()) return fail(error, "cannot start zlib");
    CCContentExtent extent;
    if (!readExtent(&inflation, rule, inflatedLength, *out, &extent, error)) return false;
    // A ccz length past what the texture header gives is a tail its reader
    // ignores; the content is taken only up to the header's length. A
    // stream seen to its end must still have the length the ccz says.
    const bool headerEndsSooner = extent.length < inflatedLength;
    extent.length = std::min<unsigned long long>(extent.length, inflatedLength);
    extent.read = std::min(extent.read, extent.length);
    inflateExtent(&inflation, extent);
    const unsigned long long inflated = inflation.inflated();
    if (inflated > extent.length && !headerEndsSooner) {
        return fail(error, "inflates beyond " + std::to_string(inflatedLength) + " bytes");
    }
    if (inflated <= extent.length && !inflation.ended()) return fail(error, "damaged or truncated compressed data");
    if (inflation.ended() && inflated != inflatedLength) return fail(error, "ccz data shorter than its header says");
    finish(inflation, extent, out, contentLength);
    return true;
}

bool ccInflateGZipBuffer(const unsigned char* data, size_t length, std::vector<unsigned char>* out,
                         size_t* contentLength, std::string* error, const CCContentLengthRule* rule) {
    Inflation inflation(data, length, 15 + 16, out);
    if (!inflation.started()) return fail(error, "cannot start zlib");
    const size_t largest = kCCMaxInflatedTextureBytes;
    CCContentExtent extent;
    if (!readExtent(&inflation, rule, largest, *out, &extent, error)) return false;
    const bool headerGivesLength = extent.length != ULLONG_MAX;
    if (headerGivesLength && extent.length > largest) {
        return fail(error, "texture header gives " + std::to_string(extent.length) + " bytes, beyond the largest " +
                               std::to_string(largest));
    }
    if (!headerGivesLength) extent = CCContentExtent{largest, largest};
    extent.read = std::min(extent.read, extent.length);
    inflateExtent(&inflation, extent);
    const unsigned long long inflated = inflation.inflated();
    if (inflated > extent.length && !headerGivesLength) {
        return fail(error, "inflates beyond " + std::to_string(largest) + " bytes");
    }
    if (inflated <= extent.length && !inflation.ended()) return fail(error, "damaged or truncated compressed data");
    finish(inflation, extent, out, contentLength);
    return true;
}

bool ccUnwrapCompressedTexture(std::vector<unsigned char>* bytes, const CCContentLengthRule* rule,
                               size_t* contentLength, std::string* error) {
    std::vector<unsigned char> inflated;
    const unsigned char* data = bytes->data();
    const size_t length = bytes->size();
    *contentLength = length;
    if (length >= 4 && bigEndian32(data) == 0x43435A21u) {
        if (!ccInflateCCZBuffer(data, length, &inflated, contentLength, error, rule)) return false;
    } else if (length >= 2 && data[0] == 0x1F && data[1] == 0x8B) {
        if (!ccInflateGZipBuffer(data, length, &inflated, contentLength, error, rule)) return false;
    } else {
        return true;
    }
    bytes->swap(inflated);
    return true;
}

}  // namespace cocos2d
