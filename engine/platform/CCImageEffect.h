// Image-effect descriptions: wherever an image path is expected, a script
// may pass "/*<EFFECT>*/" followed by "|"-separated fields instead:
//
//   base path | "gray" | "highlight" | "darken"
//   base path | "clipping" | source path | x | y | w | h
//
// The base picture is decoded as usual and the effect changes its pixels
// before a texture is made; the texture cache keeps the whole description
// as the key, so each description has a texture of its own.
#pragma once

#include <string>
#include <vector>

namespace cocos2d {

// The 12 characters that start every effect description.
extern const char kImageEffectPrefix[];

// Whether path is a description (at least 14 characters, starting with the
// prefix). When it is, the rest is split at every "|" with empty fields
// dropped, and path becomes the first field (the rest itself when there is
// no field at all).
bool parseImageEffect(std::string& path, std::vector<std::string>& fields);

// Applies the effect the fields name to 8-bit pixels in place (4 bytes per
// pixel with alpha, else 3). A wrong field count, an unknown name, or a
// clipping whose source cannot be read or whose rectangle does not lie inside
// the source leaves the pixels as they are.
void applyImageEffect(unsigned char* pixels, int width, int height, bool hasAlpha, bool premultiplied,
                      const std::vector<std::string>& fields);

}  // namespace cocos2d
