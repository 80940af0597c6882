// CCSpriteFrameCache: frames by name, aliases, and sprite-sheet loading.
#include "CCSpriteFrameCache.h"

#include <cstdlib>
#include <vector>

#include "CCCommon.h"
#include "CCFileUtils.h"
#include "CCPlistReader.h"
#include "CCSpriteFrame.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"

namespace cocos2d {

namespace {

// Keeps sprite frames in a map by name, holding one retain on each, beside a map from alias to
// frame name and a set of sheet paths already loaded. Loading a sheet reads the property list,
// checks its layout and format, settles on a texture and only then turns the entries into frames.
// Lookups go through the frame map first and the alias map second. Removal gives back the retain,
// and several removal paths also forget loaded sheets so that those can be read again.
CCSpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

// The numbers of texts like "{{1,2},{3,4}}" in order.
std::vector<float> numbersIn(const std::string& text) {
    // Whatever cannot start a number is skipped, so braces, commas and spaces all act as
    // separators: "{{1,2},{3,4}}" yields 1, 2, 3, 4.
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float value = strtof(p, &end);
            // A lone sign or dot passes the test above but converts to nothing; without this step
            // the loop would stay on it forever.
            if (end == p) {
                ++p;
                continue;
            }
            numbers.push_back(value);
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

CCRect rectFrom(const std::string& text) {
    std::vector<float> n = numbersIn(text);
    // Text with fewer than four numbers, a missing key's empty text included, gives a default
    // rectangle; numbers past the fourth are ignored.
    return n.size() >= 4 ? CCRect(n[0], n[1], n[2], n[3]) : CCRect();
}

CCPoint pointFrom(const std::string& text) {
    std::vector<float> n = numbersIn(text);
    return n.size() >= 2 ? CCPoint(n[0], n[1]) : CCPoint();
}

CCSize sizeFrom(const std::string& text) {
    std::vector<float> n = numbersIn(text);
    return n.size() >= 2 ? CCSize(n[0], n[1]) : CCSize();
}

// The frame a sheet entry describes in the sheet's format; null for an
// unknown format.
CCSpriteFrame* frameFromEntry(const PlistValue& entry, int format, CCTexture2D* texture,
                              std::vector<std::string>* aliases) {
    // Format 0 spreads the geometry over separate scalar keys and has no rotation. Offsets go
    // through atof because they may be fractions, while the other values are read as integers.
    if (format == 0) {
        CCRect rect(static_cast<float>(entry.intFor("x")), static_cast<float>(entry.intFor("y")),
                    static_cast<float>(entry.intFor("width")), static_cast<float>(entry.intFor("height")));
        CCPoint offset(static_cast<float>(atof(entry.stringFor("offsetX").c_str())),
                       static_cast<float>(atof(entry.stringFor("offsetY").c_str())));
        // The sign is dropped, so an original width of -64 counts as 64.
        CCSize original(static_cast<float>(std::abs(entry.intFor("originalWidth"))),
                        static_cast<float>(std::abs(entry.intFor("originalHeight"))));
        return CCSpriteFrame::createWithTexture(texture, rect, false, offset, original);
    }
    if (format == 1 || format == 2) {
        // Only format 2 reads the rotation flag; in format 1 a "rotated" key has no effect.
        bool rotated = format == 2 && entry.boolFor("rotated");
        return CCSpriteFrame::createWithTexture(texture, rectFrom(entry.stringFor("frame")), rotated,
                                                pointFrom(entry.stringFor("offset")),
                                                sizeFrom(entry.stringFor("sourceSize")));
    }
    if (format == 3) {
        CCSize spriteSize = sizeFrom(entry.stringFor("spriteSize"));
        CCRect textureRect = rectFrom(entry.stringFor("textureRect"));
        // Aliases are only collected here; the caller enters them once it has a frame. An
        // "aliases" value that is not an array has an empty array member, so the loop adds
        // nothing.
        if (const PlistValue* list = entry.find("aliases")) {
            for (const PlistValue& alias : list->array) {
                if (alias.type == PlistValue::kString) aliases->push_back(alias.text);
            }
        }
        // The position comes from textureRect but the size from spriteSize, so the width and
        // height inside textureRect go unused.
        return CCSpriteFrame::createWithTexture(texture, CCRect(textureRect.origin.x, textureRect.origin.y,
                                                                spriteSize.width, spriteSize.height),
                                                entry.boolFor("textureRotated"),
                                                pointFrom(entry.stringFor("spriteOffset")),
                                                sizeFrom(entry.stringFor("spriteSourceSize")));
    }
    return nullptr;
}

std::string siblingPath(const std::string& sheetPath, const std::string& fileName) {
    // The folder is kept with its slash: "img/hero.plist" and "a.png" give "img/a.png". A sheet
    // path without a slash gives the bare file name.
    size_t slash = sheetPath.rfind('/');
    return slash == std::string::npos ? fileName : sheetPath.substr(0, slash + 1) + fileName;
}

}  // namespace

CCSpriteFrameCache* CCSpriteFrameCache::sharedSpriteFrameCache() {
    if (!s_sharedSpriteFrameCache) s_sharedSpriteFrameCache = new CCSpriteFrameCache();
    return s_sharedSpriteFrameCache;
}

// The pointer is nulled along with the release, so the next call for the shared cache builds a
// new, empty one.
void CCSpriteFrameCache::purgeSharedSpriteFrameCache() { CC_SAFE_RELEASE_NULL(s_sharedSpriteFrameCache); }

CCSpriteFrameCache::~CCSpriteFrameCache() {
    for (auto& entry : m_frames) entry.second->release();
}

bool CCSpriteFrameCache::init() {
    removeSpriteFrames();
    return true;
}

// Every check and the texture load come before the first insertion, so a false answer leaves
// frames and aliases as they were. When given, names receives just the frames this call added, not
// those already known.
bool CCSpriteFrameCache::addSpriteFramesFromSheet(const std::string& fullPath, CCTexture2D* texture,
                                                  const char* textureFileName, std::set<std::string>* names) {
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size);
    if (!data) {
        CCLog("cannot read sprite sheet %s", fullPath.c_str());
        return false;
    }
    PlistValue sheet = parsePlist(reinterpret_cast<const char*>(data), size);
    // The parsed tree holds its own copies of the text, so the file buffer can go at once, ahead
    // of the early returns below.
    delete[] data;
    const PlistValue* frames = sheet.find("frames");
    if (sheet.type != PlistValue::kDict || !frames || frames->type != PlistValue::kDict) {
        CCLog("%s is not a sprite sheet", fullPath.c_str());
        return false;
    }
    const PlistValue* metadata = sheet.find("metadata");
    // A sheet without metadata, or whose metadata lacks a format, is read as format 0.
    int format = metadata ? metadata->intFor("format", 0) : 0;
    if (format < 0 || format > 3) {
        CCLog("sprite sheet %s has the unknown format %d", fullPath.c_str(), format);
        return false;
    }
    // A texture passed in wins, then a file name passed in, which is used as given; a name from
    // the metadata is taken relative to the sheet's folder. Failing these, "img/hero.plist" leads
    // to "img/hero.png".
    if (!texture) {
        std::string texturePath;
        if (textureFileName) {
            texturePath = textureFileName;
        } else if (metadata && !metadata->stringFor("textureFileName").empty()) {
            texturePath = siblingPath(fullPath, metadata->stringFor("textureFileName"));
        } else {
            size_t dot = fullPath.rfind('.');
            texturePath = (dot == std::string::npos ? fullPath : fullPath.substr(0, dot)) + ".png";
        }
        texture = CCTextureCache::sharedTextureCache()->addImage(texturePath.c_str());
        if (!texture) {
            CCLog("cannot load the texture %s of sprite sheet %s", texturePath.c_str(), fullPath.c_str());
            return false;
        }
    }
    for (const auto& item : frames->dict) {
        if (m_frames.count(item.first)) continue;  // a frame already known keeps its picture
        std::vector<std::string> aliases;
        CCSpriteFrame* frame = frameFromEntry(item.second, format, texture, &aliases);
        if (!frame) continue;
        // An alias that already exists is redirected to the newer frame. Entries skipped above as
        // known do not touch the aliases.
        for (const std::string& alias : aliases) m_aliases[alias] = item.first;
        // This is the map's own reference, matched by one release wherever an entry leaves the
        // map.
        frame->retain();
        m_frames[item.first] = frame;
        if (names) names->insert(item.first);
    }
    return true;
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist) {
    if (!plist) return;
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    // The resolved path is the key, so different spellings that resolve to the same file count as
    // one sheet.
    if (m_loadedFileNames.count(fullPath)) return;
    // A sheet is recorded only after success, so a failed load is tried again on the next call.
    if (addSpriteFramesFromSheet(fullPath, nullptr, nullptr, nullptr)) m_loadedFileNames.insert(fullPath);
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist, const char* textureFileName) {
    if (!plist || !textureFileName) return;
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    // This form neither consults nor updates the list of loaded sheets: each call reads the sheet
    // again, though names already present keep their frames.
    addSpriteFramesFromSheet(fullPath, nullptr, textureFileName, nullptr);
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist, CCTexture2D* texture) {
    if (!plist || !texture) return;
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    addSpriteFramesFromSheet(fullPath, texture, nullptr, nullptr);
}

void CCSpriteFrameCache::addSpriteFrame(CCSpriteFrame* frame, const char* frameName) {
    if (!frame || !frameName) return;
    // Retaining before the old frame is released matters when the same frame is added again under
    // its name: the other order could destroy it in between.
    frame->retain();
    auto found = m_frames.find(frameName);
    if (found != m_frames.end()) {
        found->second->release();
        found->second = frame;
    } else {
        m_frames[frameName] = frame;
    }
}

void CCSpriteFrameCache::removeSpriteFrames() {
    for (auto& entry : m_frames) entry.second->release();
    m_frames.clear();
    m_aliases.clear();
    m_loadedFileNames.clear();
}

void CCSpriteFrameCache::removeUnusedSpriteFrames() {
    bool removed = false;
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 is the map's own reference; a frame that a sprite also retains has at least
        // 2 and stays.
        if (it->second->retainCount() == 1) {
            it->second->release();
            it = m_frames.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    // Sheets whose frames went may be loaded again.
    if (removed) m_loadedFileNames.clear();
}

void CCSpriteFrameCache::removeSpriteFrameByName(const char* name) {
    if (!name) return;
    std::string key = name;
    auto alias = m_aliases.find(key);
    // A name that is an alias removes the frame behind it, not just the alias. Other aliases of
    // that frame stay and look up to null until a frame of that name returns.
    if (alias != m_aliases.end()) {
        key = alias->second;
        m_aliases.erase(alias);
    }
    auto found = m_frames.find(key);
    if (found != m_frames.end()) {
        found->second->release();
        m_frames.erase(found);
    }
    // Frames do not record which sheet they came from, so the whole list is forgotten and any
    // sheet may be loaded again to restore the frame.
    m_loadedFileNames.clear();
}

void CCSpriteFrameCache::removeSpriteFramesFromFile(const char* plist) {
    if (!plist) return;
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size);
    // The names to remove come from reading the sheet again, so if the file cannot be read nothing
    // is removed.
    if (!data) return;
    PlistValue sheet = parsePlist(reinterpret_cast<const char*>(data), size);
    delete[] data;
    if (const PlistValue* frames = sheet.find("frames")) {
        for (const auto& item : frames->dict) removeSpriteFrameByName(item.first.c_str());
    }
    m_loadedFileNames.erase(fullPath);
}

void CCSpriteFrameCache::removeSpriteFramesFromTexture(CCTexture2D* texture) {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        if (it->second->getTexture() == texture) {
            it->second->release();
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
}

CCSpriteFrame* CCSpriteFrameCache::spriteFrameByName(const char* name) {
    if (!name) return nullptr;
    auto found = m_frames.find(name);
    // The caller gets the pointer without an added retain and must retain it to keep it beyond a
    // removal from the cache.
    if (found != m_frames.end()) return found->second;
    auto alias = m_aliases.find(name);
    if (alias == m_aliases.end()) return nullptr;
    found = m_frames.find(alias->second);
    // An alias can outlive its frame, so its target is looked up afresh and may be absent.
    return found == m_frames.end() ? nullptr : found->second;
}

}  // namespace cocos2d
