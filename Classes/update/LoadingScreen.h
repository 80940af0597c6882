// A module's loading screen: what its "module.config" says about the picture,
// the status text and the design resolution, and the layer built from it.
// Shared by the update start scene and the module-switch scene.
#pragma once

#include <string>

namespace cocos2d {
class CCLayer;
}

struct LoadingScreenConfig {
    std::string loadingPic;
    bool loadingPicGray = false;
    float loadingPicX = 0;
    float loadingPicY = 0;
    int loadingPicScaleType = 0;  // 1 fit inside the window, 2 fill it, other unscaled
    int loadingTextSize = 32;
    int loadingTextColor = -1;    // 0xRRGGBB in the low 24 bits
    float loadingTextY = 500.0f;
    int loadingBgColor = 0;       // green, blue and opacity in bits 16-23, 8-15, 0-7
    std::string loadingBgPic;
    bool loadingBgScale = true;
    int designWidth = 1367;
    int designHeight = 768;
    std::string designPolicy = "fixedWidth";
    bool landscape = true;
};

// Applies a "module.config" text to the record. A text that does not parse
// as a JSON object changes nothing but the portrait swap, which always
// applies: when the record is not landscape, design width and height swap.
void applyLoadingScreenConfig(const std::string& jsonText, bool haveText, const std::string& spreader,
                              LoadingScreenConfig& config);

// Reads module + "/module.config" through the file utilities (decryption and
// decompression included) and applies it; a missing file keeps the values.
void readLoadingScreenConfig(const std::string& module, const std::string& spreader, LoadingScreenConfig& config);

// Builds the loading screen on the layer: its colour (a colour layer takes it
// itself; any other layer gets a colour layer behind everything), the
// background picture and the loading picture.
void showLoadingScreen(cocos2d::CCLayer* layer, const LoadingScreenConfig& config);
