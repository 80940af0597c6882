// "module.config" is read with rapidjson; every key falls back to the value
// already in the record, so a module states only what differs. The gray
// picture uses a shader program of its own, cached under "GrayShaderCPP" and
// rebuilt with the scripts' programs when the GL context comes back.
#include "LoadingScreen.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>

#include "CCDirector.h"
#include "CCFileUtils.h"
#include "CCLayerColor.h"
#include "CCSprite.h"
#include "ScriptShaderPrograms.h"
#include "ccShaders.h"

using namespace cocos2d;

namespace {

const char kGrayProgramKey[] = "GrayShaderCPP";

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

void readText(const rapidjson::Value& object, const char* key, std::string& field) {
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd() && member->value.IsString()) {
        field.assign(member->value.GetString(), member->value.GetStringLength());
    }
}

void readBool(const rapidjson::Value& object, const char* key, bool& field) {
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd() && member->value.IsBool()) field = member->value.GetBool();
}

void readFloat(const rapidjson::Value& object, const char* key, float& field) {
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd() && member->value.IsNumber()) {
        field = static_cast<float>(member->value.GetDouble());
    }
}

// Numbers are cut to whole values; values beyond 32 bits are clamped rather
// than left to undefined conversion.
void readInt(const rapidjson::Value& object, const char* key, int& field) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsNumber()) return;
    const double value = member->value.GetDouble();
    if (value != value) return;
    field = static_cast<int>(std::max(-2147483648.0, std::min(2147483647.0, value)));
}

ccColor4B backgroundColour(int value) {
    const unsigned int c = static_cast<unsigned int>(value);
    return ccc4(255, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

}  // namespace

void applyLoadingScreenConfig(const std::string& jsonText, bool haveText, const std::string& spreader,
                              LoadingScreenConfig& config) {
    rapidjson::Document document;
    if (haveText) document.Parse(jsonText.c_str(), jsonText.size());
    if (haveText && !document.HasParseError() && document.IsObject()) {
        std::string spreaderForPic2;
        readText(document, "spreaderForPic2", spreaderForPic2);
        if (!spreaderForPic2.empty() && !spreader.empty() && spreaderForPic2.find(spreader) != std::string::npos) {
            readText(document, "loadingPic2", config.loadingPic);
        }
        if (config.loadingPic.empty()) readText(document, "loadingPic", config.loadingPic);
        readBool(document, "loadingPicGray", config.loadingPicGray);
        readFloat(document, "loadingPicX", config.loadingPicX);
        readFloat(document, "loadingPicY", config.loadingPicY);
        readInt(document, "loadingPicScaleType", config.loadingPicScaleType);
        readInt(document, "loadingTextSize", config.loadingTextSize);
        readInt(document, "loadingTextColor", config.loadingTextColor);
        readFloat(document, "loadingTextY", config.loadingTextY);
        readInt(document, "loadingBgColor", config.loadingBgColor);
        readText(document, "loadingBgPic", config.loadingBgPic);
        readBool(document, "loadingBgScale", config.loadingBgScale);
        readInt(document, "designWidth", config.designWidth);
        readInt(document, "designHeight", config.designHeight);
        readText(document, "designPolicy", config.designPolicy);
        readBool(document, "landscapeMode", config.landscape);
    }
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
        layer->addChild(backdrop, -1);
    }
    const CCPoint centre(window.width / 2, window.height / 2);
    if (!config.loadingBgPic.empty()) {
        if (CCSprite* background = CCSprite::create(config.loadingBgPic.c_str())) {
            background->setPosition(centre);
            background->setAnchorPoint(CCPoint(0.5f, 0.5f));
            const CCSize size = background->getContentSize();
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
            layer->addChild(picture);
        }
    }
}
