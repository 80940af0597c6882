// Screenshots for the scripts: the frame buffer as a sprite covering the
// design area, or the running scene drawn once and saved as a picture file
// under the writable folder (format by extension, ".png" or ".jpg").
#pragma once

#include <string>
#include <vector>

extern "C" {
#include "lua.h"
}

namespace cocos2d {
class CCSprite;
}

// The view's frame as RGBA rows, bottom row first (as GL gives them); empty
// without a view.
std::vector<unsigned char> readFramePixels(int* width, int* height);

cocos2d::CCSprite* getScreenshotSprite();

// Writes the file; the path is answered whether or not that worked.
std::string saveScreenshot(const char* fileName, bool* saved);

// saveScreenshot(fileName) -> path, success (a failure is also logged).
int saveScreenshotLua(lua_State* L);
