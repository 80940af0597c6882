// The parts of window sizing that need no window: file reading and arithmetic.
#include "WindowSizing.h"

#include <rapidjson/document.h>

#include <cstdint>

namespace {

// Leaves out as it was when the member is missing, zero, negative, out of int range or not an
// integer; 1366.0 and "1366" are both refused.
void readPositiveInt(const rapidjson::Value& object, const char* key, int& out) {
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd() && member->value.IsInt() && member->value.GetInt() > 0) {
        out = member->value.GetInt();
    }
}

int scaled(int value, int numerator, int denominator) {
    // The product is formed in 64 bits, as two large sizes could overflow an int before the
    // division brings the value down.
    return static_cast<int>(static_cast<int64_t>(value) * numerator / denominator);
}

}  // namespace

void readModuleWindowConfig(const std::string& jsonText, ModuleWindowConfig& config) {
    rapidjson::Document document;
    document.Parse(jsonText.c_str(), jsonText.size());
    if (document.HasParseError() || !document.IsObject()) {
        return;
    }
    readPositiveInt(document, "win32Width", config.width);
    readPositiveInt(document, "win32Height", config.height);
    const auto landscape = document.FindMember("landscapeMode");
    // Unlike the sizes, this is set for every parsed object: missing, null and true mean
    // landscape, anything else means portrait.
    config.landscape = landscape == document.MemberEnd() || landscape->value.IsNull() || landscape->value.IsTrue();
    const auto name = document.FindMember("name");
    if (name != document.MemberEnd() && name->value.IsString()) {
        config.hasTitle = true;
        config.title.assign(name->value.GetString(), name->value.GetStringLength());
    }
}

FrameSize fitFrameSizeToScreen(FrameSize requested, FrameSize available, FrameSize overhead) {
    FrameSize size = requested;
    const int maxWidth = available.width - overhead.width;
    // With 1366 x 768 requested, 1280 x 720 available and an overhead of 0 x 30, the width becomes
    // 1280 and the height 768 * 1280 / 1366 = 719. That exceeds 690, so the second step gives 1228
    // x 690. An available size of 0 x 0 skips both steps.
    if (size.width > maxWidth && size.width > 0 && maxWidth > 0) {
        // The height goes first because the ratio needs the width before it is cut.
        size.height = scaled(size.height, maxWidth, size.width);
        size.width = maxWidth;
    }
    const int maxHeight = available.height - overhead.height;
    if (size.height > maxHeight && size.height > 0 && maxHeight > 0) {
        size.width = scaled(size.width, maxHeight, size.height);
        size.height = maxHeight;
    }
    return size;
}

FrameSize requestedModuleSize(const ModuleWindowConfig& config, int userWidth, int userHeight) {
    // The config's own size is not used here; only its orientation counts. A portrait module given
    // 1366 x 768 asks for 768 x 1366.
    FrameSize size{userWidth, userHeight};
    if (!config.landscape) {
        size = FrameSize{size.height, size.width};
    }
    return size;
}
