/*
 * Builds a script-visible animation from a file and passes its frame steps on to a script handler.
 * Loading reads the bytes, parses them into a data object and gives that and the loader to a new
 * animation. The player's callback is a plain function, so the object travels as its context.
 */
#include "LuaSWFAnimation.h"

#include <string>

#include "CCFileUtils.h"
#include "SWFData.h"
#include "SWFDataLoader.h"
#include "ScriptHandlerCall.h"

using namespace cocos2d;

namespace {

// The path up to and including its last separator; empty without one.
std::string folderOf(const std::string& path) {
  // "ui/hero.swf" gives "ui/".
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

LuaSWFAnimation::~LuaSWFAnimation() { m_frameCompleteHandler.set(0); }

void LuaSWFAnimation::setFrameCompleteScriptHandler(int handler) {
  m_frameCompleteHandler.set(handler);
  setFrameCallback(&LuaSWFAnimation::frameCompleteBridge, this);
}

void LuaSWFAnimation::frameCompleteBridge(int32_t currentFrame, int32_t frameCount, SWFAnimation*, void* context) {
  // The cast is valid because setFrameCompleteScriptHandler registers this function with its own
  // object as context.
  LuaSWFAnimation* self = static_cast<LuaSWFAnimation*>(context);
  ScriptHandlerCall(self->m_frameCompleteHandler)
      .number(static_cast<uint32_t>(currentFrame))
      .number(static_cast<uint32_t>(frameCount))
      .call();
}

LuaSWFAnimation* loadSWFAnimation(const char* path, bool play) {
  if (path == nullptr) return nullptr;
  unsigned long size = 0;
  unsigned char* bytes = CCFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
  if (bytes == nullptr || size == 0) {
    delete[] bytes;
    return nullptr;
  }
  SWFData* data = new SWFData();
  SWFDataLoader* loader = new SWFDataLoader(folderOf(path).c_str());
  // The loader takes a 32-bit length, so a larger size is capped, not wrapped.
  const uint32_t length = size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
  loader->load(bytes, length, data);
  delete[] bytes;

  LuaSWFAnimation* animation = new LuaSWFAnimation();
  // Autoreleased before it is initialised, so a failed start needs no delete; a caller keeping the
  // animation must retain it.
  animation->autorelease();
  animation->setData(data, true);
  animation->setTextureProvider(loader, true);
  return animation->initWithData(play) ? animation : nullptr;
}
