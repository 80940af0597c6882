// Moves scene nodes along compound paths. Each movement is a task: a node, a
// path, the time the whole path takes (weighted length / speed) and a Lua
// handler told, on every frame once the time is up, until the script removes
// the task. One controller per process, an engine node under the scene that
// was running when it started.
//
// The controller keeps the nodes and paths of its tasks alive (retained
// while the task exists) and releases each task's handler with the task.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "CCNode.h"

class ComplexPath2D;

// One movement. Scripts read it through the getters, which answer the live
// task: a copy handed to a script keeps answering while its task exists, and
// nil or 0 once the task has been removed or replaced.
struct PathTask {
  int64_t id = 0;
  ComplexPath2D* path = nullptr;
  cocos2d::CCNode* node = nullptr;
  float time = 0.f;
  float totalTime = 0.f;
  float speedScale = 1.f;
  int handler = 0;
  // Tells a task apart from a later one under the same id.
  uint64_t serial = 0;

  // The whole 64-bit id (0 once the task is gone).
  int64_t getId();
  ComplexPath2D* getPath();
  cocos2d::CCNode* getNode();
  float getTime();
  float getTotalTime();
  float getSpeedScale();

 private:
  const PathTask* live() const;
};

// A task whose time was up in this frame, told after the pass over the tasks.
struct FinishedTask {
  int64_t id = 0;
  int handler = 0;
  uint64_t serial = 0;
};

class PathController : public cocos2d::CCNode {
 public:
  static PathController* sharedInstance();
  static PathController* existingInstance();
  static void clear();

  ~PathController() override;

  void start();
  void stop();
  bool isStarted() const { return running; }

  void addPath(int64_t id, ComplexPath2D* path, cocos2d::CCNode* node, float speed, int handler);
  void removePath(int64_t id);
  void setSpeedScale(int64_t id, float scale);
  void setPassTime(int64_t id, float time);
  PathTask* getPathTask(int64_t id);
  void setTaskNode(int64_t id, cocos2d::CCNode* node);
  size_t taskCount() const { return tasks.size(); }

  void update(float dt) override;

 private:
  PathController() = default;
  void releaseTask(PathTask& task);
  void callFinishedHandlers();

  std::map<int64_t, PathTask> tasks;
  bool running = false;
  std::vector<FinishedTask> finished;
  uint64_t nextSerial = 1;
};
