/*
 * Maps names to animations, holding one reference for each entry until it is replaced, removed or
 * the cache is destroyed. Lookups return the stored pointer without retaining it, so a caller that
 * needs it beyond the entry's life takes its own reference.
 */
#include "CCAnimationCache.h"

#include "CCAnimation.h"

namespace cocos2d {

namespace {
CCAnimationCache* s_sharedAnimationCache = nullptr;
}

CCAnimationCache* CCAnimationCache::sharedAnimationCache() {
  if (!s_sharedAnimationCache) s_sharedAnimationCache = new CCAnimationCache();
  return s_sharedAnimationCache;
}

void CCAnimationCache::purgeSharedAnimationCache() { CC_SAFE_RELEASE_NULL(s_sharedAnimationCache); }

CCAnimationCache::~CCAnimationCache() {
  for (auto& entry : m_animations) entry.second->release();
}

void CCAnimationCache::addAnimation(CCAnimation* animation, const char* name) {
  if (!animation || !name) return;
  // Retained before the old entry is released: adding the same animation again under its name
  // could otherwise free it.
  animation->retain();
  auto found = m_animations.find(name);
  if (found != m_animations.end()) {
    found->second->release();
    found->second = animation;
  } else {
    m_animations.emplace(name, animation);
  }
}

void CCAnimationCache::removeAnimationByName(const char* name) {
  if (!name) return;
  auto found = m_animations.find(name);
  if (found == m_animations.end()) return;
  found->second->release();
  m_animations.erase(found);
}

CCAnimation* CCAnimationCache::animationByName(const char* name) {
  if (!name) return nullptr;
  auto found = m_animations.find(name);
  return found == m_animations.end() ? nullptr : found->second;
}

}  // namespace cocos2d
