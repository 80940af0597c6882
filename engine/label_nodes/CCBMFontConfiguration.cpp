// The text form of ".fnt": one record per line, a keyword then key=value
// fields ("char id=65 x=2 y=3 width=10 ..."); page names are quoted.
#include "CCBMFontConfiguration.h"

#include <cstdlib>
#include <memory>
#include <sstream>

#include "CCCommon.h"
#include "CCFileUtils.h"

namespace cocos2d {

namespace {

// Far beyond any real page or glyph; keeps hostile numbers out of the layout.
const long kMaxMetric = 16384;

typedef std::map<std::string, std::string> Fields;

// Cuts one line into its keyword and fields. In "char id=65 x=2" the keyword ends at position 4,
// the key "id" starts at 5, the equals sign is at 7 and the value "65" runs up to the blank at 10,
// where the next round starts. A repeated key keeps its last value, and a blank line gives an
// empty keyword.
Fields fieldsOf(const std::string& line, std::string* keyword) {
    Fields fields;
    size_t pos = line.find_first_not_of(" \t");
    size_t end = line.find_first_of(" \t", pos);
    *keyword = pos == std::string::npos ? "" : line.substr(pos, end - pos);
    pos = end;
    while (pos != std::string::npos && pos < line.size()) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) break;
        size_t equals = line.find('=', pos);
        size_t blank = line.find_first_of(" \t", pos);
        // A word with no equals sign of its own is skipped; without this check it would swallow
        // the following field's key. If no blank follows either, pos becomes npos and the loop
        // ends.
        if (equals == std::string::npos || (blank != std::string::npos && blank < equals)) {
            pos = blank;
            continue;
        }
        std::string key = line.substr(pos, equals - pos);
        size_t valueStart = equals + 1;
        std::string value;
        // A quoted value may contain blanks, as file names do. When the closing quote is missing,
        // the rest of the line is the value.
        if (valueStart < line.size() && line[valueStart] == '"') {
            size_t close = line.find('"', valueStart + 1);
            value = line.substr(valueStart + 1, close == std::string::npos ? std::string::npos : close - valueStart - 1);
            pos = close == std::string::npos ? std::string::npos : close + 1;
        } else {
            size_t valueEnd = line.find_first_of(" \t", valueStart);
            value = line.substr(valueStart, valueEnd == std::string::npos ? std::string::npos : valueEnd - valueStart);
            pos = valueEnd;
        }
        fields[key] = value;
    }
    return fields;
}

// Gives the fallback only for a missing key; text that isn't a number reads as 0. The clamp to
// 16384 either way also lets parse narrow the result to short without loss.
long number(const Fields& fields, const char* key, long fallback = 0) {
    auto found = fields.find(key);
    if (found == fields.end()) return fallback;
    long value = std::strtol(found->second.c_str(), nullptr, 10);
    if (value > kMaxMetric) return kMaxMetric;
    if (value < -kMaxMetric) return -kMaxMetric;
    return value;
}

// Character ids are code points; anything else is not a character.
long characterId(const Fields& fields, const char* key) {
    // This doesn't go through number(), whose clamp would turn the id 20320 into 16384 and so into
    // another character.
    auto found = fields.find(key);
    if (found == fields.end()) return -1;
    long value = std::strtol(found->second.c_str(), nullptr, 10);
    return value >= 0 && value <= 0x10FFFF ? value : -1;
}

// Puts the first character in the upper 32 bits, so the pair (65, 86) and the pair (86, 65) have
// different keys. The cast must come before the shift, as shifting a 32-bit value by 32 is
// undefined.
uint64_t kerningKey(unsigned int first, unsigned int second) {
    return (static_cast<uint64_t>(first) << 32) | second;
}

// Maps the file name as the caller gave it to its configuration; each entry owns one reference.
std::map<std::string, CCBMFontConfiguration*>& configurations() {
    static std::map<std::string, CCBMFontConfiguration*> cache;
    return cache;
}

}  // namespace

CCBMFontConfiguration* CCBMFontConfiguration::create(const char* fntFile) {
    CCBMFontConfiguration* configuration = new CCBMFontConfiguration();
    if (configuration->initWithFNTfile(fntFile)) {
        configuration->autorelease();
        return configuration;
    }
    delete configuration;
    return nullptr;
}

bool CCBMFontConfiguration::initWithFNTfile(const char* fntFile) {
    if (!fntFile || !*fntFile) return false;
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string fullPath = files->fullPathForFilename(fntFile);
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(files->getFileData(fullPath.c_str(), "rb", &size));
    if (!data || size == 0) {
        CCLog("cocos2d: Error loading font file %s", fntFile);
        return false;
    }
    if (size >= 3 && data[0] == 'B' && data[1] == 'M' && data[2] == 'F') {
        CCLog("cocos2d: binary font files are not read: %s", fntFile);
        return false;
    }
    // The file data carries no terminating zero, so the string is built with the explicit size.
    std::string text(reinterpret_cast<const char*>(data.get()), size);
    return parse(text, fullPath.c_str());
}

bool CCBMFontConfiguration::parse(const std::string& text, const char* fntFile) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Files with Windows line ends leave a carriage return behind, which would otherwise stick
        // to the last value or to a lone keyword.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string keyword;
        Fields fields = fieldsOf(line, &keyword);
        if (keyword == "info") {
            // The values come in the order top, right, bottom, left, which isn't the order of the
            // struct's fields: "1,2,3,4" gives top 1 and left 4.
            std::istringstream padding(fields["padding"]);
            char comma;
            padding >> m_tPadding.top >> comma >> m_tPadding.right >> comma >> m_tPadding.bottom >> comma >>
                m_tPadding.left;
        } else if (keyword == "common") {
            long height = number(fields, "lineHeight");
            m_nCommonHeight = height > 0 ? static_cast<unsigned int>(height) : 0;
            if (number(fields, "pages", 1) > 1) CCLog("cocos2d: only the first page of %s is used", fntFile);
        } else if (keyword == "page") {
            // A page line without an id counts as page 0. The name is resolved against the .fnt
            // file, which is why initWithFNTfile passes the full path.
            if (number(fields, "id") == 0 && !fields["file"].empty()) {
                m_sAtlasName = CCFileUtils::sharedFileUtils()->fullPathFromRelativeFile(fields["file"].c_str(), fntFile);
            }
        } else if (keyword == "char") {
            long id = characterId(fields, "id");
            // Glyphs of other pages are dropped, because their rectangles would be cut from the
            // wrong picture.
            if (id < 0 || number(fields, "page") != 0) continue;
            ccBMFontDef def;
            def.charID = static_cast<unsigned int>(id);
            long width = number(fields, "width"), height = number(fields, "height");
            // A negative size becomes 0, while offsets and advance keep their sign. A glyph of
            // size 0 is still stored, since its advance can matter, as for a space.
            def.rect = CCRect(static_cast<float>(number(fields, "x")), static_cast<float>(number(fields, "y")),
                              static_cast<float>(width < 0 ? 0 : width), static_cast<float>(height < 0 ? 0 : height));
            def.xOffset = static_cast<short>(number(fields, "xoffset"));
            def.yOffset = static_cast<short>(number(fields, "yoffset"));
            def.xAdvance = static_cast<short>(number(fields, "xadvance"));
            m_fontDefs[def.charID] = def;
        } else if (keyword == "kerning") {
            long first = characterId(fields, "first"), second = characterId(fields, "second");
            if (first >= 0 && second >= 0) {
                m_kerning[kerningKey(static_cast<unsigned>(first), static_cast<unsigned>(second))] =
                    static_cast<int>(number(fields, "amount"));
            }
        }
    }
    // A page picture and at least one character are required; a missing line height or kerning
    // table isn't an error.
    if (m_sAtlasName.empty() || m_fontDefs.empty()) {
        CCLog("cocos2d: %s describes no font", fntFile);
        return false;
    }
    return true;
}

const ccBMFontDef* CCBMFontConfiguration::definitionFor(unsigned int charID) const {
    auto found = m_fontDefs.find(charID);
    // The pointer leads into the map and is valid only as long as the configuration lives, so
    // callers retain the configuration if they keep it.
    return found == m_fontDefs.end() ? nullptr : &found->second;
}

int CCBMFontConfiguration::kerningAmount(unsigned int first, unsigned int second) const {
    auto found = m_kerning.find(kerningKey(first, second));
    return found == m_kerning.end() ? 0 : found->second;
}

CCBMFontConfiguration* FNTConfigLoadFile(const char* fntFile) {
    if (!fntFile || !*fntFile) return nullptr;
    auto& cache = configurations();
    auto found = cache.find(fntFile);
    // The cache keeps ownership. A caller that needs the configuration beyond FNTConfigRemoveCache
    // must retain it.
    if (found != cache.end()) return found->second;
    CCBMFontConfiguration* configuration = CCBMFontConfiguration::create(fntFile);
    // A failure isn't remembered, so the next call for the same name tries the file again.
    if (!configuration) return nullptr;
    // This is the cache's own reference; the one from create goes with the autorelease pool.
    configuration->retain();
    cache[fntFile] = configuration;
    return configuration;
}

void FNTConfigRemoveCache() {
    auto& cache = configurations();
    // Drops only the cache's references, so configurations retained elsewhere live on and a later
    // load makes a new object.
    for (auto& entry : cache) entry.second->release();
    cache.clear();
}

}  // namespace cocos2d
