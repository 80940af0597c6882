// Animations described in dictionaries (a property-list file or a
// dictionary the script holds): under "animations", each entry names an
// animation with its "delayPerUnit" and its "frames", each frame naming a
// sprite frame of the sprite-frame cache under "spriteframe". The animations
// go into the engine's animation cache.
#pragma once

namespace cocos2d {
class CCDictionary;
class CCSpriteFrame;
}  // namespace cocos2d

void addAnimationsToCacheWithDict(cocos2d::CCDictionary* dictionary);
// Reads the file (through the search paths) as a property list.
void addAnimationsToCacheWithFile(const char* path);
// The sprite frame of the animation's frame at the index (from 0); null when
// the animation is not cached or has no such frame.
cocos2d::CCSpriteFrame* getSpriteFrameByAnimationIdx(const char* name, int index);
