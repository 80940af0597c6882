// HexText; see HexText.h.
#include "HexText.h"

std::string upperHex(const void* data, size_t size) {
    static const char kDigits[] = "0123456789ABCDEF";
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    std::string text(size * 2, '0');
    for (size_t i = 0; i < size; ++i) {
        // The high half comes first: byte 0x4F puts '4' at 2 * i and 'F' after it.
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return text;
}

int hexCharValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 0;
}

std::string bytesFromHex(const char* text, size_t size) {
    std::string bytes(size / 2, '\0');
    // Letters past F can exceed a byte: "ZZ" is 16 * 35 + 35 = 595 (0x253), kept as 0x53.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((16 * hexCharValue(text[2 * i]) + hexCharValue(text[2 * i + 1])) & 0xFF);
    return bytes;
}
