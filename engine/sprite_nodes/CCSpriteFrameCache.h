// Named sprite frames. Frames are added one by one or from a sprite-sheet
// property list (the texture packer formats 0 to 3); frame names may have
// aliases. The list of loaded sheet files prevents loading a sheet twice.
// Besides the shared instance, subclasses may make caches of their own
// (constructor, then init).
#pragma once

#include <map>
#include <set>
#include <string>

#include "CCObject.h"

namespace cocos2d {

class CCSpriteFrame;
class CCTexture2D;

class CCSpriteFrameCache : public CCObject {
public:
    static CCSpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();

    virtual ~CCSpriteFrameCache();
    // Starts empty: no frames, aliases or loaded sheets.
    bool init();

    // Loads the sheet's frames; the texture is the sheet's "textureFileName"
    // metadata, or the sheet's name with ".png" in place of its extension.
    void addSpriteFramesWithFile(const char* plist);
    void addSpriteFramesWithFile(const char* plist, const char* textureFileName);
    void addSpriteFramesWithFile(const char* plist, CCTexture2D* texture);
    void addSpriteFrame(CCSpriteFrame* frame, const char* frameName);

    // All frames, all aliases and the list of loaded sheets.
    void removeSpriteFrames();
    // Frames that nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const char* name);
    void removeSpriteFramesFromFile(const char* plist);
    void removeSpriteFramesFromTexture(CCTexture2D* texture);

    // The frame of that name or alias; null when there is none.
    CCSpriteFrame* spriteFrameByName(const char* name);

protected:
    CCSpriteFrameCache() = default;

private:
    // Parses the sheet; answers false when it cannot be read as a sheet.
    bool addSpriteFramesFromSheet(const std::string& fullPath, CCTexture2D* texture, const char* textureFileName,
                                  std::set<std::string>* names);

    std::map<std::string, CCSpriteFrame*> m_frames;
    std::map<std::string, std::string> m_aliases;
    std::set<std::string> m_loadedFileNames;
};

}  // namespace cocos2d
