// Hooks the resource file chain into the engine's file utilities. Kept apart
// from the chain itself so the chain stays plain C++ that tests and the
// benchmark drive without an engine.
#include "CCFileUtils.h"
#include "GameLog.h"
#include "ResourceFileChain.h"

namespace {

// The file utilities' data hook: takes ownership of the raw buffer and hands
// back the buffer to use, or null with size 0 for a refused file.
unsigned char* resourceFileDataHook(unsigned char* data, unsigned long* size) {
  ResourceData resource;
  resource.bytes.reset(data);
  resource.size = *size;
  if (const char* refusal = runResourceFileChain(resource))
    appLog(std::string("resource file not read: ") + refusal);
  *size = resource.size;
  return resource.bytes.release();
}

}  // namespace

void installResourceDecryption() {
  cocos2d::CCFileUtils::sharedFileUtils()->setFileDataHook(resourceFileDataHook);
}
