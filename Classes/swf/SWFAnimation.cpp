// The player node: time, the root's stepping and the control operations.
#include "SWFAnimation.h"

#include <cmath>

#include "CCFrameGate.h"
#include "SWFAnimationImpl.h"
#include "SWFData.h"
#include "SWFDataLoader.h"

using namespace cocos2d;

using SpriteInstance = SWFAnimation::Impl::SpriteInstance;

void SWFAnimation::Impl::advanceRoot() {
  instancesMadeThisAdvance = 0;
  root->advance();
}

// Runs after a step, so the callback sees the frame just reached; it may release the animation,
// hence callers hold a reference.
void SWFAnimation::Impl::notifyFrame() {
  if (frameCallback) frameCallback(root->currentFrame, data->getFrameCount(), owner, userData);
}

// The caller keeps ownership of data and provider, which must outlive the animation. Autorelease
// comes before the setup, so a failed one needs no delete.
SWFAnimation* SWFAnimation::create(SWFData* data, TextureProvider* provider) {
  SWFAnimation* animation = new SWFAnimation();
  animation->autorelease();
  animation->setData(data, false);
  animation->setTextureProvider(provider, false);
  return animation->initWithData(true) ? animation : nullptr;
}

SWFAnimation* SWFAnimation::createWithBytes(const uint8_t* bytes, uint32_t size) {
  SWFData* data = new SWFData();
  // The loader is also the texture provider, so it must live as long as the animation, which owns
  // both it and the data.
  SWFDataLoader* loader = new SWFDataLoader("");
  loader->load(bytes, size, data);
  SWFAnimation* animation = new SWFAnimation();
  animation->autorelease();
  animation->setData(data, true);
  animation->setTextureProvider(loader, true);
  return animation->initWithData(true) ? animation : nullptr;
}

SWFAnimation::SWFAnimation() : impl(new Impl(this)) {}

SWFAnimation::~SWFAnimation() {
  if (impl->ownsProvider) delete impl->provider;
  if (impl->ownsData) delete impl->data;
  delete impl;
}

void SWFAnimation::setData(SWFData* data, bool owns) {
  impl->data = data;
  impl->ownsData = owns;
}

void SWFAnimation::setTextureProvider(TextureProvider* provider, bool owns) {
  impl->provider = provider;
  impl->ownsProvider = owns;
}

SWFData* SWFAnimation::getData() { return impl->data; }

SWFAnimation::TextureProvider* SWFAnimation::getTextureProvider() { return impl->provider; }

bool SWFAnimation::initWithData(bool autoPlay) {
  if (!CCSprite::init() || impl->data == nullptr) return false;
  setAnchorPoint(CCPoint(0.5f, 0.5f));
  // In double: the stage's extent may not fit 32 bits.
  const SWFData::Rect stage = impl->data->getStageRect();
  // SWF lengths are in twips, 20 to a pixel: an extent of 11000 gives 550.
  setContentSize(CCSize(static_cast<float>((static_cast<double>(stage.xMax) - stage.xMin) / 20.0),
                        static_cast<float>((static_cast<double>(stage.yMax) - stage.yMin) / 20.0)));
  // A rate of 25 gives 0.04 s; a rate of 0 gives infinity, which update refuses.
  impl->interval = static_cast<float>(1.0 / impl->data->getFrameRate());
  impl->elapsed = 0.f;

  if (impl->root) impl->root->removeFromParent();
  SpriteInstance* root = SpriteInstance::createEmpty(impl);
  if (root == nullptr) return false;
  root->isRoot = true;
  root->setContentSize(getContentSize());
  root->setAnchorPoint(CCPoint(0, 0));
  impl->root = root;
  addChild(root);

  // Steps to the first frame at once, without the callback. The negative elapsed then marks that
  // no time has been counted yet, so the first visible update discards its dt.
  impl->advanceRoot();
  impl->elapsed = -1.f;
  if (autoPlay) {
    scheduleUpdate();
    impl->updateOn = true;
  }
  return true;
}

void SWFAnimation::update(float dt) {
  if (impl->root == nullptr || impl->data == nullptr) return;
  // A hidden ancestor freezes the animation: no time is collected, so nothing is caught up when it
  // reappears.
  for (CCNode* node = this; node != nullptr; node = node->getParent()) {
    if (!node->isVisible()) return;
  }
  if (impl->elapsed < 0.f) {
    impl->elapsed = 0.f;
    dt = 0.f;
  }
  const float interval = impl->interval;
  // Time advances frames only on a positive, finite interval.
  if (!(interval > 0.f) || !std::isfinite(interval)) return;
  if (!(dt > 0.f)) dt = 0.f;
  float pending = impl->elapsed + dt;
  // The frame callback may remove, release or stop this animation.
  const bool wasOn = impl->updateOn;
  retain();
  int advanced = 0;
  // With an interval of 0.04, 0.01 carried over and a dt of 0.1, pending is 0.11: two frames run
  // and 0.03 is kept.
  while (interval <= pending) {
    if (advanced == kMaxFramesPerUpdate) {
      pending = 0.f;  // too far behind: drop the rest rather than hold the frame
      break;
    }
    pending -= interval;
    ++advanced;
    impl->advanceRoot();
    impl->notifyFrame();
    if (impl->root->paused) {
      unscheduleUpdate();
      impl->updateOn = false;
      // May destroy this object, so no member is touched afterwards.
      release();
      return;
    }
    if (wasOn && !impl->updateOn) break;
  }
  impl->elapsed = pending;
  release();
}

void SWFAnimation::cleanup() {
  CCSprite::cleanup();
  // The base cleanup unschedules update; clearing the flag records that and ends a loop in update
  // whose callback removed the node.
  impl->updateOn = false;
}

void SWFAnimation::gotoFrame(uint32_t frame, bool reset, bool show) {
  if (impl->root == nullptr || impl->data == nullptr) return;
  if (frame >= static_cast<uint32_t>(impl->data->getFrameCount())) return;
  retain();
  if (reset) {
    impl->root->clearDisplayList();
    impl->root->reset();
  }
  // Set after the reset so that the reset cannot overwrite it. Without show the root is not
  // stepped here.
  impl->root->targetFrame = static_cast<int32_t>(frame);
  if (show) {
    impl->advanceRoot();
    impl->notifyFrame();
  }
  release();
}

int32_t SWFAnimation::getFrameIdxByName(const char* label) {
  return impl->data ? impl->data->getFrameIdxByName(label) : -1;
}

void SWFAnimation::setBlend(uint8_t mode) {
  if (impl->root) impl->root->blendMode = mode;
}

void SWFAnimation::setSpeed(float speed) {
  if (!(speed > 0.f) || impl->data == nullptr) return;
  // Scaled from the data's own rate, so repeated calls do not compound: speed 2 at 25 frames a
  // second gives 0.02 s.
  impl->interval = static_cast<float>((1.0 / impl->data->getFrameRate()) / speed);
  impl->elapsed = 0.f;
}

void SWFAnimation::setLoopPlay(bool loop) {
  if (impl->root) impl->root->loop = loop;
}

void SWFAnimation::pause() {
  unscheduleUpdate();
  impl->updateOn = false;
}

void SWFAnimation::resume() {
  if (impl->root == nullptr) return;
  impl->root->paused = false;
  // Unscheduling first avoids a second registration when updates are already on.
  unscheduleUpdate();
  scheduleUpdate();
  impl->updateOn = true;
}

void SWFAnimation::setFrameCallback(FrameCallback callback, void* userData) {
  impl->frameCallback = callback;
  impl->userData = userData;
}

void SWFAnimation::setFlipX(bool flip) {
  CCSprite::setFlipX(flip);
  if (impl->root == nullptr) return;
  // Read after the base call, so it reflects the new flag; the matrix stays in use while the other
  // axis is flipped.
  impl->root->hasMatrix = isFlipX() || isFlipY();
  impl->root->matrix.scaleX = flip ? -1.0 : 1.0;
  // Negating x mirrors the picture about the origin and adding xMax brings it back: on a stage
  // from 0 to 11000, 1000 lands on 10000.
  impl->root->matrix.translateX = flip && impl->data ? impl->data->getStageRect().xMax : 0;
  s_bRedrawThisFrame = true;
}

void SWFAnimation::setFlipY(bool flip) {
  CCSprite::setFlipY(flip);
  if (impl->root == nullptr) return;
  impl->root->hasMatrix = isFlipX() || isFlipY();
  impl->root->matrix.scaleY = flip ? -1.0 : 1.0;
  impl->root->matrix.translateY = flip && impl->data ? impl->data->getStageRect().yMax : 0;
  s_bRedrawThisFrame = true;
}

void SWFAnimation::setColor(const ccColor3B& color) {
  // Passed on to the present root only; one made by a later initWithData is not given this colour
  // there.
  if (impl->root) impl->root->setColor(color);
  CCSprite::setColor(color);
}

void SWFAnimation::setOpacity(GLubyte opacity) {
  if (impl->root) impl->root->setOpacity(opacity);
  CCSprite::setOpacity(opacity);
}
