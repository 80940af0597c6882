// Loads a picture in the background for a script and tells the script's
// function whether a texture came of it. The texture cache keeps the loader
// alive until it calls back; the loader's slot releases the function when
// the loader dies.
#pragma once

#include "CCObject.h"
#include "LuaHandlerSlot.h"

class AsyncImageLoader : public cocos2d::CCObject {
 public:
  static AsyncImageLoader* create();
  ~AsyncImageLoader() override = default;

  // Stores the handler and starts the load; the handler gets true or false,
  // on the main thread (before this returns when the picture is cached).
  void load(const char* path, int handler);

 private:
  AsyncImageLoader() = default;
  void loaded(cocos2d::CCObject* texture);

  LuaHandlerSlot m_handler;
};

// asyncLoadImage(path, handler, flag): the flag is accepted and unused.
void asyncLoadImageLua(const char* path, int handler, bool flag);
