// GBK to UTF-8 for the launch text, which the lobby launcher passes in GBK.
#pragma once

#include <string>

// Converts GBK text to UTF-8. Returns an empty string when the text holds an
// invalid GBK byte pair (lead byte 0x80 or 0xFF; trail byte below 0x40, 0x7F
// or 0xFF; a lead byte at the very end) or a pair that has no character.
std::string gbkToUtf8(const std::string& gbk);
