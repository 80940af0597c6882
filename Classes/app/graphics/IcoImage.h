// Reading a Windows icon file (".ico") for the window icon. The file comes
// from a script module, so it is parsed as hostile input: every offset and
// size is checked against the bytes, and anything unexpected is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IcoImage {
    enum class Kind { kNone, kRgba, kPng };
    Kind kind = Kind::kNone;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // kRgba: width * height * 4 bytes, top row first
    std::vector<uint8_t> png;   // kPng: the embedded PNG file, decoded by the caller
};

// Picks the largest image of the icon file. Supports 32-bit uncompressed
// entries and PNG entries; returns kind kNone for anything else or a
// malformed file.
IcoImage readLargestIcoImage(const std::vector<uint8_t>& file);
