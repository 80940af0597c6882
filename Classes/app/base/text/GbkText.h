// The two text encodings that the server protocol and the scripts mix: GBK
// (as the two-byte area of GB 18030) and UTF-8.
#pragma once

#include <string>

// GBK to UTF-8, up to the first zero byte, by table look-up (the scripts
// convert every server text with it). Returns an empty string when the text
// holds an invalid byte pair: lead byte 0x80 or 0xFF; trail byte below 0x40
// (a zero or the end of the text included), 0x7F or 0xFF. Four-byte GB 18030
// sequences have a trail byte below 0x40 and fail the same way.
std::string gbkToUtf8(const std::string& gbk);

// UTF-8 to GBK through iconv. Returns an empty string for empty input, for
// invalid UTF-8 and for a character without a GBK code.
std::string utf8ToGbk(const std::string& utf8);
