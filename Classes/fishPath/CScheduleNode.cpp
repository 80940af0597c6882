#include "CScheduleNode.h"

#include <algorithm>

#include "CCCommon.h"
#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "CCScene.h"

using namespace cocos2d;

namespace {

CScheduleNode* s_instance = nullptr;

void releaseScriptHandler(int handler) {
  if (handler == 0) return;
  if (CCLuaEngine* engine = CCLuaEngine::existingEngine()) engine->removeScriptHandler(handler);
}

}  // namespace

CScheduleNode* CScheduleNode::getInstance() {
  if (s_instance != nullptr && s_instance->hasLostItsScene()) {
    // Its scene is gone, though something still holds the node (an
    // autorelease of this very pass, a script): the instance went with the
    // scene, its timers unfired, and the running scene gets a fresh one.
    CScheduleNode* orphan = s_instance;
    s_instance = nullptr;
    orphan->clearSchedule();
  }
  if (s_instance == nullptr) {
    s_instance = new CScheduleNode();
    s_instance->autorelease();
    s_instance->init();
    s_instance->retain();
    s_instance->heldWithoutScene = true;
  }
  if (s_instance->heldWithoutScene) s_instance->adoptIntoRunningScene();
  return s_instance;
}

CScheduleNode* CScheduleNode::existingInstance() { return s_instance; }

bool CScheduleNode::hasLostItsScene() const { return !heldWithoutScene && m_pParent == nullptr; }

void CScheduleNode::adoptIntoRunningScene() {
  CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
  if (scene == nullptr) {
    // Kept (and its timers with it) until a scene runs to take it.
    CCLog("CScheduleNode: no running scene; timers wait for one");
    return;
  }
  scene->addChild(this);
  heldWithoutScene = false;
  release();
}

void CScheduleNode::freeInstance() {
  CScheduleNode* node = s_instance;
  if (node == nullptr) return;
  s_instance = nullptr;
  if (node->heldWithoutScene) {
    node->release();
  } else if (node->hasLostItsScene()) {
    node->clearSchedule();  // whoever still holds it ends it
  } else {
    node->removeFromParentAndCleanup(true);
  }
}

CScheduleNode::~CScheduleNode() {
  for (const ScheduleEntry& entry : entries) releaseScriptHandler(entry.handler);
  if (s_instance == this) s_instance = nullptr;
}

bool CScheduleNode::init() {
  if (!CCNode::init()) return false;
  scheduleUpdate();
  setVisible(false);
  return true;
}

void CScheduleNode::addSchedule(int handler, float interval, uint32_t id) {
  ScheduleEntry entry;
  entry.id = id;
  entry.handler = handler;
  entry.interval = interval;
  entry.serial = nextSerial++;
  entries.push_back(entry);
}

void CScheduleNode::deleteSchedule(uint32_t id) {
  auto it = std::find_if(entries.begin(), entries.end(), [id](const ScheduleEntry& e) { return e.id == id; });
  if (it == entries.end()) return;
  const int handler = it->handler;
  entries.erase(it);
  releaseScriptHandler(handler);
}

void CScheduleNode::clearSchedule() {
  std::vector<ScheduleEntry> removed;
  removed.swap(entries);
  for (const ScheduleEntry& entry : removed) releaseScriptHandler(entry.handler);
}

void CScheduleNode::removeEntry(uint64_t serial) {
  auto it = std::find_if(entries.begin(), entries.end(),
                         [serial](const ScheduleEntry& e) { return e.serial == serial; });
  if (it != entries.end()) entries.erase(it);
}

void CScheduleNode::update(float dt) {
  // Handlers may add, delete or clear timers, or free the node: the pass
  // walks the timers that existed when it began, skips those removed since,
  // and lets timers added during it start counting with the next frame.
  std::vector<uint64_t> pass;
  pass.reserve(entries.size());
  for (const ScheduleEntry& entry : entries) pass.push_back(entry.serial);
  for (uint64_t serial : pass) {
    if (s_instance != this) return;
    auto it = std::find_if(entries.begin(), entries.end(),
                           [serial](const ScheduleEntry& e) { return e.serial == serial; });
    if (it == entries.end()) continue;
    it->elapsed = static_cast<float>(it->elapsed + dt);
    if (!(it->elapsed >= it->interval)) continue;
    it->fired = true;
    const int handler = it->handler;
    const float elapsed = it->elapsed;
    // Gone before its call, so a handler that looks finds it gone and it
    // can never fire twice.
    removeEntry(serial);
    if (CCLuaEngine* engine = CCLuaEngine::existingEngine()) {
      engine->getLuaStack()->pushFloat(elapsed);
      engine->getLuaStack()->executeFunctionByHandler(handler, 1);
    }
    releaseScriptHandler(handler);
  }
}
