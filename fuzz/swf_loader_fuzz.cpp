// links: swf
// Animation files from outside: the loader over the bytes, into a fresh
// data tree, as the script API loads a file a module ships.
#include <cstdint>

#include "CCAutoreleasePool.h"
#include "SWFData.h"
#include "SWFDataLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  {
    SWFData tree;
    SWFDataLoader loader("");
    loader.load(data, static_cast<uint32_t>(size), &tree);
    tree.getFrameIdxByName("start");
    tree.getBitmapIds();
  }
  cocos2d::CCPoolManager::sharedPoolManager()->pop();
  return 0;
}
