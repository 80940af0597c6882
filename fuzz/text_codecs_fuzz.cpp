// links: app
// The scripts' text codecs on any bytes: GBK to UTF-8 and back, the URL
// codec in its string forms and in its buffer forms with small buffers, and
// hexadecimal text to bytes. What one direction makes, the other must read
// back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "GbkText.h"
#include "HexText.h"
#include "UrlCodec.h"

namespace {

// iconv's GBK writes the euro sign as the single byte 0x80, a lead byte the
// table decoder refuses by contract (the table's own euro is 0xA2E3): such a
// text cannot come back.
bool holdsSingleByteEuro(const std::string& gbk) {
    for (size_t i = 0; i < gbk.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(gbk[i]);
        if (c == 0x80) return true;
        if (c > 0x80) ++i;
    }
    return false;
}

void checkGbk(const std::string& text) {
    const std::string utf8 = gbkToUtf8(text);
    // Whatever GBK decodes to must encode back to GBK that decodes the same.
    if (!utf8.empty()) {
        const std::string gbk = utf8ToGbk(utf8);
        if (!gbk.empty() && !holdsSingleByteEuro(gbk) && gbkToUtf8(gbk) != utf8) std::abort();
    }
    const std::string gbk = utf8ToGbk(text);
    if (!gbk.empty()) gbkToUtf8(gbk);
}

void checkUrl(const std::string& text, size_t capacity) {
    const std::string encoded = urlEncode(text.c_str());
    if (urlDecode(encoded.c_str()) != text.c_str()) std::abort();
    urlDecode(text.c_str());
    // The buffer forms must stay inside the buffer and terminate it.
    std::vector<char> buffer(capacity + 1, '\x7f');
    using BufferCodec = int (*)(const char*, char*, size_t);
    const BufferCodec codecs[] = {&urlEncode, &urlDecode};
    for (BufferCodec code : codecs) {
        std::fill(buffer.begin(), buffer.end(), '\x7f');
        const int result = code(text.c_str(), buffer.data(), capacity);
        if (buffer[capacity] != '\x7f') std::abort();
        if (capacity > 0 && result != kUrlCodecNullArgument && std::memchr(buffer.data(), 0, capacity) == nullptr)
            std::abort();
    }
}

void checkHex(const std::string& text) {
    const std::string bytes = bytesFromHex(text.data(), text.size());
    if (bytes.size() != text.size() / 2) std::abort();
    if (bytesFromHex(upperHex(text.data(), text.size()).c_str(), 2 * text.size()) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const size_t capacity = input.byte() % 64;
    const std::string text = input.rest();
    checkGbk(text);
    checkUrl(text, capacity);
    checkHex(text);
    return 0;
}
