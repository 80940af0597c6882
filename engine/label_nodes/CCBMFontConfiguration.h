// A bitmap font described by a text ".fnt" file: the line height, the page
// picture and, per character, its rectangle on the page, offsets, advance
// and the kerning between pairs. Configurations are cached per file for the
// life of the cache (purged with the other caches). The file is outside
// input: malformed lines are skipped, numbers are kept within bounds.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "CCGeometry.h"
#include "CCObject.h"

namespace cocos2d {

struct ccBMFontDef {
    unsigned int charID = 0;
    CCRect rect;  // on the page, in pixels
    short xOffset = 0;
    short yOffset = 0;
    short xAdvance = 0;
};

struct ccBMFontPadding {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class CCBMFontConfiguration : public CCObject {
public:
    static CCBMFontConfiguration* create(const char* fntFile);
    bool initWithFNTfile(const char* fntFile);

    // Null when the font has no such character.
    const ccBMFontDef* definitionFor(unsigned int charID) const;
    int kerningAmount(unsigned int first, unsigned int second) const;
    // The page picture, resolved against the .fnt file's folder.
    const std::string& getAtlasName() const { return m_sAtlasName; }
    unsigned int getCommonHeight() const { return m_nCommonHeight; }
    const ccBMFontPadding& getPadding() const { return m_tPadding; }
    size_t characterCount() const { return m_fontDefs.size(); }

private:
    bool parse(const std::string& text, const char* fntFile);

    unsigned int m_nCommonHeight = 0;
    ccBMFontPadding m_tPadding;
    std::string m_sAtlasName;
    std::map<unsigned int, ccBMFontDef> m_fontDefs;
    std::map<uint64_t, int> m_kerning;
};

// The cached configuration of a file, loaded on first use; null when the
// file cannot be read or describes no font.
CCBMFontConfiguration* FNTConfigLoadFile(const char* fntFile);
void FNTConfigRemoveCache();

}  // namespace cocos2d
