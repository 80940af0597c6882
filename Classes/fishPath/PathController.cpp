/*
 * Steps every task's clock once a frame, places its node at the matching fraction of its path and
 * turns it along the step just made. Tasks whose time is up are queued during the pass and their
 * Lua handlers run only after it, because a handler may change the task map or clear the
 * controller. Script-side copies of a task hold no trusted state: their getters look the task up
 * again by id and serial. The map owns one reference to each path and node, so entries must leave
 * it through releaseTask.
 */
#include "PathController.h"

#include "CCCommon.h"
#include "CCLuaEngine.h"
#include "ComplexPath2D.h"
#include "FollowerNode.h"

using namespace cocos2d;

namespace {

PathController* s_instance = nullptr;

// Handler 0 stands for no handler, and without an engine there is nothing to remove it from.
void releaseScriptHandler(int handler) {
  if (handler == 0) return;
  if (CCLuaEngine* engine = CCLuaEngine::existingEngine()) engine->removeScriptHandler(handler);
}

}  // namespace

// ---- PathTask: the live task behind a script's copy ----

const PathTask* PathTask::live() const {
  PathController* controller = PathController::existingInstance();
  if (controller == nullptr) return nullptr;
  // The id alone is not enough, since addPath can put a new task under the same id; a copy with
  // serial 4 gets null once the entry carries serial 5.
  const PathTask* task = controller->getPathTask(id);
  return task != nullptr && task->serial == serial ? task : nullptr;
}

int64_t PathTask::getId() {
  const PathTask* task = live();
  return task != nullptr ? task->id : 0;
}

ComplexPath2D* PathTask::getPath() {
  const PathTask* task = live();
  return task != nullptr ? task->path : nullptr;
}

CCNode* PathTask::getNode() {
  const PathTask* task = live();
  return task != nullptr ? task->node : nullptr;
}

float PathTask::getTime() {
  const PathTask* task = live();
  return task != nullptr ? task->time : 0.f;
}

float PathTask::getTotalTime() {
  const PathTask* task = live();
  return task != nullptr ? task->totalTime : 0.f;
}

float PathTask::getSpeedScale() {
  const PathTask* task = live();
  return task != nullptr ? task->speedScale : 0.f;
}

// ---- PathController ----

PathController* PathController::sharedInstance() {
  // After clear() the next call builds a new controller with an empty task map.
  if (s_instance == nullptr) {
    s_instance = new PathController();
    s_instance->init();
    s_instance->start();
  }
  return s_instance;
}

PathController* PathController::existingInstance() { return s_instance; }

void PathController::clear() {
  PathController* controller = s_instance;
  if (controller == nullptr) return;
  // Forgotten first: a handler still to be told in this frame's pass sees
  // that the controller is gone.
  s_instance = nullptr;
  // Detaches the node before the reference held since its creation is given up.
  controller->stop();
  controller->release();
}

PathController::~PathController() {
  for (auto& entry : tasks) releaseTask(entry.second);
  tasks.clear();
  if (s_instance == this) s_instance = nullptr;
}

void PathController::start() {
  CCLog("PathController::start");
  if (running) return;
  // Keeps the result of attaching, so after a failed attempt a later start() tries again.
  running = attachFollowerToRunningScene(this, "PathController");
}

void PathController::stop() {
  if (!running) return;
  detachFollower(this);
  running = false;
}

// Gives back the references taken by addPath or setTaskNode. The pointers are not reset, so call
// it once per task, on an entry that is being discarded.
void PathController::releaseTask(PathTask& task) {
  if (task.path != nullptr) task.path->release();
  if (task.node != nullptr) task.node->release();
  releaseScriptHandler(task.handler);
}

void PathController::addPath(int64_t id, ComplexPath2D* path, CCNode* node, float speed, int handler) {
  PathTask task;
  task.id = id;
  task.path = path;
  task.node = node;
  // A length of 600 at speed 200 gives 3. Without a path the total is 0, so the first update
  // already counts the task as finished.
  task.totalTime = path != nullptr ? path->getLength() / speed : 0.f;
  task.handler = handler;
  task.serial = nextSerial++;
  // The new references are taken before the old task is released, so re-adding the same path or
  // node under its id cannot destroy it in between.
  if (path != nullptr) path->retain();
  if (node != nullptr) node->retain();
  auto it = tasks.find(id);
  if (it != tasks.end()) {
    PathTask old = it->second;
    it->second = task;
    releaseTask(old);
  } else {
    tasks.emplace(id, task);
  }
}

void PathController::removePath(int64_t id) {
  auto it = tasks.find(id);
  if (it == tasks.end()) return;
  // The entry leaves the map before its references are dropped, so nothing triggered by the
  // release can still find it.
  PathTask old = it->second;
  tasks.erase(it);
  releaseTask(old);
}

void PathController::setSpeedScale(int64_t id, float scale) {
  PathTask* task = getPathTask(id);
  if (task == nullptr) return;
  // A scale of 0 or below would stop the clock of the task for good (or run
  // it backwards); the task keeps its speed.
  if (!(scale > 0.f)) {
    CCLog("PathController::setSpeedScale: scale %g refused for task %lld", scale, static_cast<long long>(id));
    return;
  }
  // Scaling both times by the same ratio keeps the node where it is. Going from scale 1 to 2 with
  // time 4 of 10 gives r = 2 and time 2 of 5, still 40 percent.
  const float r = scale / task->speedScale;
  task->totalTime /= r;
  task->time /= r;
  task->speedScale = scale;
}

void PathController::setPassTime(int64_t id, float time) {
  // The time is on the scaled clock: at scale 2 a task that began with a total of 10 is halfway at
  // 2.5.
  if (PathTask* task = getPathTask(id)) task->time = time;
}

PathTask* PathController::getPathTask(int64_t id) {
  auto it = tasks.find(id);
  return it == tasks.end() ? nullptr : &it->second;
}

void PathController::setTaskNode(int64_t id, CCNode* node) {
  PathTask* task = getPathTask(id);
  if (task == nullptr) return;
  // Retained first, so passing the node the task already holds does not free it.
  if (node != nullptr) node->retain();
  if (task->node != nullptr) task->node->release();
  task->node = node;
}

void PathController::update(float dt) {
  if (tasks.empty()) return;
  for (auto& entry : tasks) {
    PathTask& task = entry.second;
    task.time += dt;
    if (task.time < task.totalTime) {
      Vector2 p;
      if (task.path != nullptr) task.path->getPoint(task.time / task.totalTime, p);
      if (task.node != nullptr) {
        // Read before the move, because the rotation comes from the difference between the old and
        // new positions.
        const CCPoint old = task.node->getPosition();
        task.node->setPosition(p.x, p.y);
        task.node->setRotation(directionAngle(p.x - old.x, p.y - old.y));
      }
    } else {
      // The task stays in the map with its time still up, so it is queued again on the next frame
      // until it is removed or its clock is set back.
      finished.push_back(FinishedTask{task.id, task.handler, task.serial});
    }
  }
  if (!finished.empty()) callFinishedHandlers();
}

void PathController::callFinishedHandlers() {
  // The handlers may add, remove and replace tasks, or clear the controller;
  // each is told only while its task is still the one that finished.
  std::vector<FinishedTask> told;
  // The list moves into a local, which survives if a handler destroys the controller and leaves
  // the member empty for the next frame.
  told.swap(finished);
  CCLuaEngine* engine = CCLuaEngine::existingEngine();
  for (const FinishedTask& entry : told) {
    // Tested before any member is touched, since the previous handler may have cleared this
    // controller.
    if (engine == nullptr || s_instance != this) break;
    const PathTask* task = getPathTask(entry.id);
    if (task == nullptr || task->serial != entry.serial) continue;
    CCLuaStack* stack = engine->getLuaStack();
    // Lua receives only the low 32 bits: id 4294967301 arrives as 5.
    stack->pushInt(static_cast<int32_t>(static_cast<uint32_t>(entry.id)));
    stack->executeFunctionByHandler(entry.handler, 1);
  }
}
