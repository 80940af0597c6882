// "module.config" is read with rapidjson, each member converted as the
// engine's dictionary access converts it (ConfigValues.h); every key falls
// back to the value already in the record, so a module states only what
// differs. The gray picture uses a shader program of its own, cached under
// "GrayShaderCPP" and rebuilt with the scripts' programs when the GL context
// comes back.
#include "LoadingScreen.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>

#include "CCDirector.h"
#include "CCFileUtils.h"
#include "CCLayerColor.h"
#include "CCSprite.h"
#include "ConfigValues.h"
#include "ScriptShaderPrograms.h"
#include "ccShaders.h"

using namespace cocos2d;

namespace {

const char kGrayProgramKey[] = "GrayShaderCPP";

// The weights add up to 1, so white stays white, while pure red (1, 0, 0) becomes the gray 0.299.
// Alpha is taken from the texture unchanged, so transparent parts of the picture stay transparent.
const char kGrayFragmentShader[] = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    vec4 sample = texture2D(CC_Texture0, v_texCoord);
    float gray = 0.299 * sample.r + 0.587 * sample.g + 0.114 * sample.b;
    gl_FragColor = vec4(gray, gray, gray, sample.a);
}
)";

// Red is fixed at 255 and the top byte of the value is ignored: 0x00102080 gives green 16, blue 32
// and opacity 128. The default 0 has opacity 0, so that colour is not seen. The unsigned cast
// keeps the shifts independent of the sign.
ccColor4B backgroundColour(int value) {
    const unsigned int c = static_cast<unsigned int>(value);
    return ccc4(255, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

}  // namespace

// Meant for one call per fresh record: the swap at the end works on whatever the record holds, so
// a second call that states no sizes would turn a portrait record's sizes round again.
void applyLoadingScreenConfig(const std::string& jsonText, bool haveText, const std::string& spreader,
                              LoadingScreenConfig& config) {
    rapidjson::Document document;
    if (haveText) document.Parse(jsonText.c_str(), jsonText.size());
    if (haveText && !document.HasParseError() && document.IsObject()) {
        std::string spreaderForPic2;
        readConfigText(document, "spreaderForPic2", spreaderForPic2);
        // An empty spreader is ruled out first because find("") succeeds at position 0 and would
        // match every list. The test is for a substring: "12" is found in "12,34" and also in
        // "512".
        if (!spreaderForPic2.empty() && !spreader.empty() && spreaderForPic2.find(spreader) != std::string::npos) {
            readConfigText(document, "loadingPic2", config.loadingPic);
        }
        // loadingPic2 wins because it was read first. This key fills in only a picture that is
        // still empty, so one the caller already put in the record is kept too.
        if (config.loadingPic.empty()) readConfigText(document, "loadingPic", config.loadingPic);
        readConfigBool(document, "loadingPicGray", config.loadingPicGray);
        readConfigFloat(document, "loadingPicX", config.loadingPicX);
        readConfigFloat(document, "loadingPicY", config.loadingPicY);
        readConfigInt(document, "loadingPicScaleType", config.loadingPicScaleType);
        readConfigInt(document, "loadingTextSize", config.loadingTextSize);
        readConfigInt(document, "loadingTextColor", config.loadingTextColor);
        readConfigFloat(document, "loadingTextY", config.loadingTextY);
        readConfigInt(document, "loadingBgColor", config.loadingBgColor);
        readConfigText(document, "loadingBgPic", config.loadingBgPic);
        readConfigBool(document, "loadingBgScale", config.loadingBgScale);
        readConfigInt(document, "designWidth", config.designWidth);
        readConfigInt(document, "designHeight", config.designHeight);
        readConfigText(document, "designPolicy", config.designPolicy);
        readConfigBool(document, "landscapeMode", config.landscape);
    }
    // Has to follow the reads of both sizes and of landscapeMode. With the default sizes,
    // landscapeMode false turns 1367 x 768 into 768 x 1367.
    if (!config.landscape) std::swap(config.designWidth, config.designHeight);
}

void readLoadingScreenConfig(const std::string& module, const std::string& spreader, LoadingScreenConfig& config) {
    const std::string path = module + "/module.config";
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string text;
    bool haveText = false;
    if (files->isFileExist(files->fullPathForFilename(path.c_str()))) {
        unsigned long size = 0;
        unsigned char* data = files->getFileData(path.c_str(), "rb", &size);
        if (data != nullptr) {
            text.assign(reinterpret_cast<const char*>(data), size);
            // The text is empty for a missing file and for an empty one alike, so this flag tells
            // whether there was anything to parse.
            haveText = true;
            delete[] data;
        }
    }
    applyLoadingScreenConfig(text, haveText, spreader, config);
}

void showLoadingScreen(CCLayer* layer, const LoadingScreenConfig& config) {
    if (layer == nullptr) return;
    const CCSize window = CCDirector::sharedDirector()->getWinSize();
    const ccColor4B colour = backgroundColour(config.loadingBgColor);
    if (CCLayerColor* colourLayer = dynamic_cast<CCLayerColor*>(layer)) {
        colourLayer->initWithColor(colour);
    } else if (CCLayerColor* backdrop = CCLayerColor::create(colour)) {
        // Order -1 puts the backdrop behind the two pictures, which are added at the default order
        // 0.
        layer->addChild(backdrop, -1);
    }
    const CCPoint centre(window.width / 2, window.height / 2);
    if (!config.loadingBgPic.empty()) {
        if (CCSprite* background = CCSprite::create(config.loadingBgPic.c_str())) {
            background->setPosition(centre);
            background->setAnchorPoint(CCPoint(0.5f, 0.5f));
            const CCSize size = background->getContentSize();
            // The size test keeps a zero size out of the divisions. Each axis gets its own factor,
            // so proportions may change: a 640 x 480 picture in a 1280 x 720 window is scaled by 2
            // and 1.5.
            if (config.loadingBgScale && size.width > 0 && size.height > 0) {
                background->setScaleX(window.width / size.width);
                background->setScaleY(window.height / size.height);
            }
            layer->addChild(background);
        }
    }
    if (!config.loadingPic.empty()) {
        if (CCSprite* picture = CCSprite::create(config.loadingPic.c_str())) {
            picture->setPosition(CCPoint(centre.x + config.loadingPicX, centre.y + config.loadingPicY));
            const CCSize size = picture->getContentSize();
            if (size.width > 0 && size.height > 0) {
                // With the same sizes, type 1 takes the smaller factor 1.5 for both axes, giving
                // 960 x 720 with the proportions kept; type 2 stretches to the full 1280 x 720.
                if (config.loadingPicScaleType == 1) {
                    picture->setScale(std::min(window.width / size.width, window.height / size.height));
                } else if (config.loadingPicScaleType == 2) {
                    picture->setScaleX(window.width / size.width);
                    picture->setScaleY(window.height / size.height);
                }
            }
            if (config.loadingPicGray) {
                setCCGLProgram(picture, kGrayProgramKey, ccPositionTextureColor_vert, kGrayFragmentShader);
            }
            // Added after the background at the same order, so it is drawn on top of it.
            layer->addChild(picture);
        }
    }
}
