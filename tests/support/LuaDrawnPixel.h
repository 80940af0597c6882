// Lets a test script see what a node draws: drawnPixel(node, x, y) clears
// the shared window to opaque black through a view of one unit per pixel
// (PixelView.h), draws the node alone and answers r, g, b, a of the pixel at
// x, y (from the bottom left) of the back buffer.
#pragma once

#include <GL/glew.h>

#include "CCEGLView.h"
#include "CCNode.h"
#include "PixelView.h"
#include "tolua_fix.h"

extern "C" {
#include "lauxlib.h"
}

inline int drawnPixelLua(lua_State* L) {
    cocos2d::CCNode* node = static_cast<cocos2d::CCNode*>(tolua_tousertype(L, 1, nullptr));
    if (node == nullptr) return luaL_error(L, "drawnPixel: no node");
    const cocos2d::CCSize frame = cocos2d::CCEGLView::sharedOpenGLView()->getFrameSize();
    beginPixelView(static_cast<int>(frame.width), static_cast<int>(frame.height));
    node->visit();  // the outermost visit draws what waits in the sprite batch
    unsigned char px[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(static_cast<GLint>(luaL_checknumber(L, 2)), static_cast<GLint>(luaL_checknumber(L, 3)), 1, 1,
                 GL_RGBA, GL_UNSIGNED_BYTE, px);
    for (unsigned char channel : px) lua_pushinteger(L, channel);
    return 4;
}

inline void registerDrawnPixel(lua_State* L) { lua_register(L, "drawnPixel", drawnPixelLua); }
