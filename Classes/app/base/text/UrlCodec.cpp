// UrlCodec; see UrlCodec.h.
#include "UrlCodec.h"

#include <cstring>
#include <vector>

#include "HexText.h"

namespace {

bool standsForItself(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    // strchr also matches the terminating zero of the set, so zero has to be ruled out first.
    return c != 0 && std::strchr("-_.!~*'()", c) != nullptr;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Appends bytes while they fit with room for the terminator.
class BoundedOutput {
public:
    BoundedOutput(char* output, size_t capacity) : m_output(output), m_capacity(capacity) {}
    bool append(const char* bytes, size_t count) {
        // The extra 1 keeps a byte for the terminator: with capacity 4, three bytes fit and a
        // fourth sets the overflow. An append is whole or not at all, so a cut result never ends
        // in half an escape.
        if (m_size + count + 1 > m_capacity) {
            m_overflow = true;
            return false;
        }
        std::memcpy(m_output + m_size, bytes, count);
        m_size += count;
        return true;
    }
    int finish() {
        // append keeps m_size below any non-zero capacity, so this index is in range.
        if (m_capacity > 0) m_output[m_size] = '\0';
        return m_overflow ? kUrlCodecOverflow : kUrlCodecDone;
    }

private:
    char* m_output;
    size_t m_capacity;
    size_t m_size = 0;
    bool m_overflow = false;
};

}  // namespace

int urlEncode(const char* text, char* output, size_t capacity) {
    if (!text || !output) return kUrlCodecNullArgument;
    BoundedOutput out(output, capacity);
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const std::string escaped = standsForItself(c) ? std::string(1, *p) : "%" + upperHex(&c, 1);
        if (!out.append(escaped.data(), escaped.size())) break;
    }
    return out.finish();
}

int urlDecode(const char* text, char* output, size_t capacity) {
    if (!text || !output) return kUrlCodecNullArgument;
    BoundedOutput out(output, capacity);
    for (const char* p = text; *p; ++p) {
        char c = *p;
        // The digit test fails on the terminating zero, so p[2] is read only when p[1] is not the
        // end; a text ending in "%" or "%4" is copied as it stands.
        if (c == '%' && isHexDigit(p[1]) && isHexDigit(p[2])) {
            c = static_cast<char>(16 * hexCharValue(p[1]) + hexCharValue(p[2]));
            // The loop's own step makes up the third character: "%41" gives 16 * 4 + 1 = 65, 'A',
            // and p moves on by 3.
            p += 2;
            if (c == '\0') break;
        } else if (c == '+') {
            c = ' ';
        }
        if (!out.append(&c, 1)) break;
    }
    return out.finish();
}

std::string urlEncode(const char* text) {
    if (!text) return std::string();
    std::vector<char> buffer(3 * std::strlen(text) + 10);
    urlEncode(text, buffer.data(), buffer.size());
    return buffer.data();
}

std::string urlDecode(const char* text) {
    if (!text) return std::string();
    std::vector<char> buffer(std::strlen(text) + 10);
    urlDecode(text, buffer.data(), buffer.size());
    return buffer.data();
}
