// One-shot timers for the scripts: a Lua function registered with a delay
// and an id is called once, with the time that has passed, on the first
// frame on which the delay has been reached. The timers live in one hidden
// node of the running scene that counts time in its per-frame update, so
// they stop while the director is paused and go with the scene.
#pragma once

#include <cstdint>
#include <vector>

#include "CCNode.h"

struct ScheduleEntry {
  uint32_t id = 0;
  int handler = 0;
  float interval = 0.f;
  float elapsed = 0.f;
  bool fired = false;
  // Tells entries apart while handlers change the list during a pass.
  uint64_t serial = 0;
};

class CScheduleNode : public cocos2d::CCNode {
 public:
  // The timer node, made on first use and added to the running scene,
  // which owns it. It lives as long as that scene: once the scene is
  // destroyed, the next call makes a fresh one in the scene running then.
  static CScheduleNode* getInstance();
  static CScheduleNode* existingInstance();
  static void freeInstance();

  ~CScheduleNode() override;
  bool init() override;

  void addSchedule(int handler, float interval, uint32_t id);
  void deleteSchedule(uint32_t id);
  void clearSchedule();
  size_t scheduleCount() const { return entries.size(); }

  void update(float dt) override;

 private:
  CScheduleNode() = default;
  void adoptIntoRunningScene();
  // Taken by a scene once, and out of it now: the scene was destroyed (or the
  // node removed from it), so the node never runs again.
  bool hasLostItsScene() const;
  void removeEntry(uint64_t serial);

  std::vector<ScheduleEntry> entries;
  uint64_t nextSerial = 1;
  // Held only while no scene has taken the node yet.
  bool heldWithoutScene = false;
};
