/*
 * Makes sprites through one shared helper and hands two uniforms to the sprite's shader on each
 * draw. The create functions differ only in the initialiser they pass to makeSprite.
 * setShaderProgram caches the uniform locations and the window size and raises m_ready; draw
 * uploads the cached numbers only while that flag is up. setCenterPos merely stores the point, so
 * it may be called before or after the program is set.
 */
#include "ShaderSprite.h"

#include "CCDirector.h"
#include "CCGLProgram.h"
#include "CCSpriteFrameCache.h"

using namespace cocos2d;

namespace {

template <class Init>
SpecialSprite* makeSprite(Init init) {
  SpecialSprite* sprite = new SpecialSprite();
  if (!init(sprite)) {
    // Nothing else holds the sprite yet, so a failed initialiser is cleaned up here. On success
    // the only reference goes to the autorelease pool, and a caller that keeps the sprite must
    // retain it or give it a parent.
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

}  // namespace

SpecialSprite* SpecialSprite::create() {
  return makeSprite([](SpecialSprite* s) { return s->init(); });
}

SpecialSprite* SpecialSprite::create(const char* fileName) {
  return makeSprite([&](SpecialSprite* s) { return s->initWithFile(fileName); });
}

SpecialSprite* SpecialSprite::create(const char* fileName, const CCRect& rect) {
  return makeSprite([&](SpecialSprite* s) { return s->initWithFile(fileName, rect); });
}

SpecialSprite* SpecialSprite::createWithTexture(CCTexture2D* texture) {
  return makeSprite([&](SpecialSprite* s) { return s->initWithTexture(texture); });
}

SpecialSprite* SpecialSprite::createWithTexture(CCTexture2D* texture, const CCRect& rect) {
  return makeSprite([&](SpecialSprite* s) { return s->initWithTexture(texture, rect); });
}

SpecialSprite* SpecialSprite::createWithSpriteFrame(CCSpriteFrame* frame) {
  if (frame == nullptr) return nullptr;
  return makeSprite([&](SpecialSprite* s) { return s->initWithSpriteFrame(frame); });
}

SpecialSprite* SpecialSprite::createWithSpriteFrameName(const char* frameName) {
  // An unknown name yields a null frame, which createWithSpriteFrame turns into a null result.
  return createWithSpriteFrame(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName));
}

SpecialSprite::~SpecialSprite() = default;

void SpecialSprite::setCenterPos(float x, float y) {
  m_centerX = x;
  m_centerY = y;
}

void SpecialSprite::setShaderProgram(CCGLProgram* program) {
  CCSprite::setShaderProgram(program);
  m_ready = false;
  if (program == nullptr) return;
  m_centerLocation = program->getUniformLocationForName("c_center");
  m_resolutionLocation = program->getUniformLocationForName("c_resolution");
  const CCSize window = CCDirector::sharedDirector()->getWinSize();
  m_resolutionWidth = window.width;
  m_resolutionHeight = window.height;
  m_ready = true;
}

void SpecialSprite::draw() {
  CCSprite::draw();
  // The sprite may have drawn nothing (no texture, an empty quad) and left
  // another program current: the program then keeps the values until it is
  // next made current to draw, so the next frame that draws uses them and
  // no program is switched for them alone.
  if (!m_ready || m_pShaderProgram == nullptr) return;
  m_pShaderProgram->setUniformLocationWith2f(m_centerLocation, m_centerX, m_centerY);
  m_pShaderProgram->setUniformLocationWith2f(m_resolutionLocation, m_resolutionWidth, m_resolutionHeight);
}
