/*
 * Reads the frame buffer back and turns it into a sprite or a picture file. Both ways go through
 * readFramePixels, whose rows start at the bottom: the sprite is flipped when drawn, while the
 * file's rows are reordered before encoding. An empty pixel vector is the sign of failure that
 * both callers test. The GL context must be current on the calling thread.
 */
#include "ScriptScreenshots.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>

#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCFileUtils.h"
#include "CCImage.h"
#include "CCQuadBatch.h"
#include "CCScene.h"
#include "CCSprite.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "GameLog.h"
#include "tolua_fix.h"

using namespace cocos2d;

std::vector<unsigned char> readFramePixels(int* width, int* height) {
  *width = *height = 0;
  CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView();
  if (!view) return {};
  const CCSize frame = view->getFrameSize();
  const int w = static_cast<int>(frame.width);
  const int h = static_cast<int>(frame.height);
  if (w <= 0 || h <= 0) return {};
  // The cast comes first so that the product is computed in size_t rather than int.
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
  // Quads still waiting in the batch have to reach the frame buffer before it is read.
  CCQuadBatch::flush();
  // Rows must follow each other without padding, as the buffer's size assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  *width = w;
  *height = h;
  return pixels;
}

CCSprite* getScreenshotSprite() {
  int w = 0, h = 0;
  const std::vector<unsigned char> pixels = readFramePixels(&w, &h);
  if (pixels.empty()) return nullptr;
  CCTexture2D* texture = new CCTexture2D();
  if (!texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, w, h,
                             CCSize(static_cast<float>(w), static_cast<float>(h)))) {
    texture->release();
    return nullptr;
  }
  CCSprite* sprite = CCSprite::createWithTexture(texture);
  // The sprite holds its own reference to the texture, so the creator's is given up; if no sprite
  // came, this frees the texture.
  texture->release();
  if (!sprite) return nullptr;
  CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView();
  sprite->setFlipY(true);
  sprite->setAnchorPoint(CCPoint(0, 0));
  sprite->setPosition(CCPoint(0, 0));
  // Undoes the view's scale: 1600 pixels at scale 2 cover 800 design units.
  sprite->setScaleX(1.0f / view->getScaleX());
  sprite->setScaleY(1.0f / view->getScaleY());
  return sprite;
}

std::string saveScreenshot(const char* fileName, bool* saved) {
  *saved = false;
  const std::string path = CCFileUtils::sharedFileUtils()->getWritablePath() + (fileName ? fileName : "");
  if (CCScene* scene = CCDirector::sharedDirector()->getRunningScene()) scene->visit();
  int w = 0, h = 0;
  const std::vector<unsigned char> pixels = readFramePixels(&w, &h);
  // A texture cached from an earlier file at this path would otherwise be served in place of the
  // new picture.
  CCTextureCache::sharedTextureCache()->removeTextureForKey(path.c_str());
  if (!pixels.empty()) {
    // The file's first row is the top one.
    std::vector<unsigned char> topDown(pixels.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // With h = 3, output row 0 is copied from row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < h; ++y)
      std::copy(pixels.begin() + (h - 1 - y) * row, pixels.begin() + (h - y) * row, topDown.begin() + y * row);
    CCImage* image = new CCImage();
    *saved = image->initWithImageData(topDown.data(), static_cast<int>(topDown.size()), CCImage::kFmtRawData, w, h,
                                      8) &&
             image->saveToFile(path.c_str(), true);
    image->release();
  }
  if (!*saved) appLog("saveScreenshot: cannot write " + path);
  std::printf("%s\n", path.c_str());
  // Output to a pipe or file is buffered, so the flush makes the path appear at once.
  std::fflush(stdout);
  return path;
}

int saveScreenshotLua(lua_State* L) {
  tolua_Error err;
  // Exactly one argument is accepted: a string, then nothing.
  if (!tolua_isstring(L, 1, 0, &err) || !tolua_isnoobj(L, 2, &err)) {
    tolua_error(L, "#ferror in function 'saveScreenshot'.", &err);
    return 0;
  }
  bool saved = false;
  const std::string path = saveScreenshot(tolua_tostring(L, 1, nullptr), &saved);
  lua_pushstring(L, path.c_str());
  lua_pushboolean(L, saved);
  return 2;
}
