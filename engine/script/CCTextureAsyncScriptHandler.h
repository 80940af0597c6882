// The script side of CCTextureCache::addImageAsync: a Lua function held as
// the load's target, called once with the texture (nil when the picture could
// not be loaded). The function is released with the handler.
#pragma once

#include "CCScriptSupport.h"

namespace cocos2d {

class CCTextureAsyncScriptHandler : public CCScriptHandlerEntry {
public:
    // Autoreleased; the texture cache retains it until the call.
    static CCTextureAsyncScriptHandler* create(int nHandler);

    void loaded(CCObject* texture);

private:
    explicit CCTextureAsyncScriptHandler(int nHandler) : CCScriptHandlerEntry(nHandler) {}
};

}  // namespace cocos2d
