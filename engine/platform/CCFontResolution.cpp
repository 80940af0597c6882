// Font resolution on fontconfig. The existence test lists the installed
// fonts (FcFontList) with an exact family pattern; a closest-match query
// would always answer with some font and make every name "exist".
#include "CCFontResolution.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <utility>

#include "CCFontConfig.h"

namespace cocos2d {

namespace {

const char* kPrimaryFallback = "Microsoft YaHei";
const char* kSecondaryFallback = "SimHei";
// SimHei's glyphs sit smaller in their em box than the primary font's.
const double kSecondaryFallbackOffset = 0.06;

}  // namespace

bool fontFamilyExists(const char* family) {
    if (!family || !*family) return false;
    ccLoadFontAliases();
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
    FcFontSet* fonts = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    bool found = fonts && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    if (objects) FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

std::string resolveFontName(const char* name, double* offset) {
    if (name && *name && fontFamilyExists(name)) {
        if (offset) *offset = 0.0;
        return name;
    }
    if (fontFamilyExists(kPrimaryFallback)) {
        if (offset) *offset = 0.0;
        return kPrimaryFallback;
    }
    if (fontFamilyExists(kSecondaryFallback)) {
        if (offset) *offset = kSecondaryFallbackOffset;
        return kSecondaryFallback;
    }
    return kPrimaryFallback;
}

std::string getCachedFontName(const char* name, double* offset) {
    static std::map<std::string, std::pair<std::string, double>> s_resolved;
    std::string key = name ? name : "";
    auto found = s_resolved.find(key);
    if (found == s_resolved.end()) {
        double resolvedOffset = offset ? *offset : 0.0;
        std::string family = resolveFontName(name, &resolvedOffset);
        found = s_resolved.emplace(key, std::make_pair(family, resolvedOffset)).first;
    }
    if (offset) *offset = found->second.second;
    return found->second.first;
}

}  // namespace cocos2d
