// The prefix is cut on the text as it came, before anything is escaped, so
// a character is either shown whole or left out. A cut is moved back over at
// most three continuation bytes (a UTF-8 character is four bytes at most),
// so a text that is not UTF-8 at all is still cut near the bound. Escaping
// then shows every byte that could end, split or colour a line, or that is
// no part of a valid character, as a visible sequence. A backslash stays as
// it is: it separates folders in the paths the log shows, and a sender who
// writes "\n" as text still writes it within the line.
#include "OutsideLogText.h"

namespace {

bool isContinuationByte(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length of the valid UTF-8 character at `at` (shortest form, no
// surrogate, at most U+10FFFF), or 0 when the bytes there are none.
size_t validCharacterLength(const std::string& text, size_t at) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    size_t length;
    unsigned int lowestSecond = 0x80;
    unsigned int highestSecond = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) lowestSecond = 0xA0;   // shorter forms
        if (lead == 0xED) highestSecond = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) lowestSecond = 0x90;
        if (lead == 0xF4) highestSecond = 0x8F;  // past U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    const unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if (second < lowestSecond || second > highestSecond) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (!isContinuationByte(static_cast<unsigned char>(text[at + i]))) return 0;
    }
    return length;
}

void appendByteEscape(std::string& shown, unsigned char byte) {
    static const char kDigits[] = "0123456789abcdef";
    shown += "\\x";
    shown += kDigits[byte >> 4];
    shown += kDigits[byte & 15];
}

// One byte below 0x80: as it is, or escaped when it is a control byte.
void appendAsciiShown(std::string& shown, unsigned char byte) {
    switch (byte) {
        case '\r': shown += "\\r"; return;
        case '\n': shown += "\\n"; return;
        case '\t': shown += "\\t"; return;
        default: break;
    }
    if (byte < 0x20 || byte == 0x7F) {
        appendByteEscape(shown, byte);
    } else {
        shown += static_cast<char>(byte);
    }
}

std::string prefixOf(const std::string& text) {
    if (text.size() <= kLoggedOutsideTextBytes) return text;
    size_t end = kLoggedOutsideTextBytes;
    // text[end] is the first byte left out: while it continues a character,
    // that character began inside the prefix and goes out whole.
    for (int steps = 0; steps < 3 && end > 0 && isContinuationByte(text[end]); ++steps) --end;
    if (isContinuationByte(text[end])) end = kLoggedOutsideTextBytes;
    return text.substr(0, end);
}

std::string escapedForLog(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = validCharacterLength(text, at);
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        if (length == 1) {
            appendAsciiShown(shown, lead);
        } else if (length == 0 || (lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0)) {
            // Not a character, or one of the C1 controls (U+0080 to U+009F),
            // which some terminals act on: each byte shown by its value.
            const size_t bytes = length == 0 ? 1 : length;
            for (size_t i = 0; i < bytes; ++i) appendByteEscape(shown, static_cast<unsigned char>(text[at + i]));
            at += bytes;
            continue;
        } else {
            shown.append(text, at, length);
        }
        at += length;
    }
    return shown;
}

}  // namespace

std::string outsideTextForLog(const std::string& text) {
    return escapedForLog(prefixOf(text));
}
