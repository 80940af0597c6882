/*
 * Turns animation descriptions into entries of the shared animation cache and looks up single
 * frames there. A file is parsed into a property-list tree, converted by objectFromPlist into
 * engine objects and passed to addAnimationsToCacheWithDict, so files and script dictionaries take
 * the same path. The sprite frames must be in their cache before the animations are added, because
 * names not found there are left out.
 */
#include "ScriptAnimationFunctions.h"

#include <string>

#include "CCAnimation.h"
#include "CCAnimationCache.h"
#include "CCArray.h"
#include "CCDictionary.h"
#include "CCFileUtils.h"
#include "CCPlistReader.h"
#include "CCSpriteFrame.h"
#include "CCSpriteFrameCache.h"
#include "CCString.h"

using namespace cocos2d;

namespace {

// The property-list tree as engine objects (autoreleased): dictionaries,
// arrays and strings (numbers and booleans are strings, as CCString reads them).
CCObject* objectFromPlist(const PlistValue& value) {
  switch (value.type) {
    case PlistValue::kDict: {
      CCDictionary* dictionary = CCDictionary::create();
      for (const auto& entry : value.dict) {
        // A value of an unhandled type converts to null and is dropped together with its key,
        // while its siblings are kept.
        if (CCObject* object = objectFromPlist(entry.second)) dictionary->setObject(object, entry.first);
      }
      return dictionary;
    }
    case PlistValue::kArray: {
      CCArray* array = CCArray::create();
      for (const PlistValue& item : value.array) {
        if (CCObject* object = objectFromPlist(item)) array->addObject(object);
      }
      return array;
    }
    case PlistValue::kString:
      return CCString::create(value.text);
    default:
      return nullptr;
  }
}

CCAnimation* animationFrom(CCDictionary* description) {
  CCArray* frames = dynamic_cast<CCArray*>(description->objectForKey("frames"));
  if (!frames) return nullptr;
  const CCString* delay = dynamic_cast<const CCString*>(description->objectForKey("delayPerUnit"));
  CCArray* spriteFrames = CCArray::create();
  CCSpriteFrameCache* frameCache = CCSpriteFrameCache::sharedSpriteFrameCache();
  for (unsigned int i = 0; i < frames->count(); ++i) {
    CCDictionary* frame = dynamic_cast<CCDictionary*>(frames->objectAtIndex(i));
    const CCString* name = frame ? dynamic_cast<const CCString*>(frame->objectForKey("spriteframe")) : nullptr;
    // An unknown name is skipped without a gap: if the second of three frames is missing, the
    // animation has two and the third moves to index 1.
    if (CCSpriteFrame* spriteFrame = name ? frameCache->spriteFrameByName(name->getCString()) : nullptr)
      spriteFrames->addObject(spriteFrame);
  }
  // Without a "delayPerUnit" string the delay is 0.
  return CCAnimation::createWithSpriteFrames(spriteFrames, delay ? delay->floatValue() : 0.0f);
}

}  // namespace

void addAnimationsToCacheWithDict(CCDictionary* dictionary) {
  if (!dictionary) return;
  // dynamic_cast passes null through, so a missing key and a value of the wrong type end the same
  // way.
  CCDictionary* animations = dynamic_cast<CCDictionary*>(dictionary->objectForKey("animations"));
  if (!animations) return;
  CCAnimationCache* cache = CCAnimationCache::sharedAnimationCache();
  for (CCDictElement* entry : animations->elements()) {
    CCDictionary* description = dynamic_cast<CCDictionary*>(entry->getObject());
    if (!description || !description->objectForKey("frames")) continue;
    CCAnimation* animation = animationFrom(description);
    if (!animation) return;
    cache->addAnimation(animation, entry->getStrKey());
  }
}

void addAnimationsToCacheWithFile(const char* path) {
  CCFileUtils* files = CCFileUtils::sharedFileUtils();
  const std::string fullPath = files->fullPathForFilename(path ? path : "");
  unsigned long size = 0;
  unsigned char* data = files->getFileData(fullPath.c_str(), "rb", &size);
  if (!data) return;
  const PlistValue root = parsePlist(reinterpret_cast<const char*>(data), size);
  // getFileData leaves the buffer to its caller, and it was allocated with new[].
  delete[] data;
  // A root that is not a dictionary becomes null here, which the called function ignores.
  addAnimationsToCacheWithDict(dynamic_cast<CCDictionary*>(objectFromPlist(root)));
}

CCSpriteFrame* getSpriteFrameByAnimationIdx(const char* name, int index) {
  CCAnimation* animation = CCAnimationCache::sharedAnimationCache()->animationByName(name);
  // The negative index is refused first, since objectAtIndex takes an unsigned number and -1 would
  // become a huge one.
  if (!animation || index < 0 || !animation->getFrames()) return nullptr;
  CCAnimationFrame* frame = dynamic_cast<CCAnimationFrame*>(animation->getFrames()->objectAtIndex(index));
  return frame ? frame->getSpriteFrame() : nullptr;
}
