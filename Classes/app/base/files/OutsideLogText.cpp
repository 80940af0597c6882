// A cut is moved back over at most three continuation bytes (a UTF-8
// character is four bytes at most), so a text that is not UTF-8 at all is
// still cut near the bound.
#include "OutsideLogText.h"

namespace {

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string outsideTextForLog(const std::string& text) {
    if (text.size() <= kLoggedOutsideTextBytes) return text;
    size_t end = kLoggedOutsideTextBytes;
    // text[end] is the first byte left out: while it continues a character,
    // that character began inside the prefix and goes out whole.
    for (int steps = 0; steps < 3 && end > 0 && isContinuationByte(text[end]); ++steps) --end;
    if (isContinuationByte(text[end])) end = kLoggedOutsideTextBytes;
    return text.substr(0, end);
}
