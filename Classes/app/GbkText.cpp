// Checks the byte pairs first (so the rule for invalid pairs is ours, not the
// converter's), then lets glibc's iconv do the table work.
#include "GbkText.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

bool hasOnlyValidPairs(const std::string& gbk) {
    for (size_t i = 0; i < gbk.size(); ++i) {
        const unsigned char lead = static_cast<unsigned char>(gbk[i]);
        if (lead < 0x80) {
            continue;
        }
        if (lead == 0x80 || lead == 0xFF || i + 1 >= gbk.size()) {
            return false;
        }
        const unsigned char trail = static_cast<unsigned char>(gbk[++i]);
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string gbkToUtf8(const std::string& gbk) {
    if (!hasOnlyValidPairs(gbk)) {
        return std::string();
    }
    iconv_t converter = iconv_open("UTF-8", "GBK");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::string();
    }
    std::vector<char> input(gbk.begin(), gbk.end());
    std::vector<char> output(gbk.size() * 2 + 4);  // at most 3 UTF-8 bytes per 2 GBK bytes
    char* in = input.data();
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1)) {
        return std::string();
    }
    return std::string(output.data(), output.size() - outLeft);
}
