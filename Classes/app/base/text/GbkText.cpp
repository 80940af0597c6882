// GbkText; see GbkText.h. The GBK table is generated (tools/gen_gbk_table.py)
// rather than taken from iconv at run time: glibc's GB 18030 converter maps
// six codes outside the basic plane, where the scripts expect the
// private-use characters of the original mapping.
#include "GbkText.h"

#include <iconv.h>

#include <cstring>
#include <vector>

#include "GbkTable.inc"

namespace {

void appendUtf8(unsigned codePoint, std::string* out) {
    if (codePoint < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    }
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
}

}  // namespace

std::string gbkToUtf8(const std::string& gbk) {
    const size_t length = std::strlen(gbk.c_str());
    std::string out;
    out.reserve(length * 3 / 2 + 1);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char lead = static_cast<unsigned char>(gbk[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            continue;
        }
        // c_str() ends in a zero, so reading one past the last byte is safe
        // and gives a trail below 0x40.
        const unsigned char trail = static_cast<unsigned char>(gbk.c_str()[i + 1]);
        if (lead == 0x80 || lead == 0xFF || trail < 0x40 || trail == 0x7F || trail == 0xFF) return std::string();
        const size_t index = (lead - 0x81) * 190 + (trail - 0x40) - (trail > 0x7F ? 1 : 0);
        appendUtf8(kGbkTwoByteTable[index], &out);
        ++i;
    }
    return out;
}

std::string utf8ToGbk(const std::string& utf8) {
    const size_t length = std::strlen(utf8.c_str());
    if (length == 0) return std::string();
    iconv_t converter = iconv_open("GBK", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::string();
    std::vector<char> input(utf8.c_str(), utf8.c_str() + length);
    std::vector<char> output(2 * length + 2, '\0');
    char* in = input.data();
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1) || inLeft != 0) return std::string();
    return std::string(output.data());
}
