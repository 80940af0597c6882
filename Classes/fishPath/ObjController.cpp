#include "ObjController.h"

#include <tuple>

#include "CCCommon.h"
#include "CCPhysicsBody.h"
#include "FollowerNode.h"

using namespace cocos2d;

namespace {
ObjController* s_instance = nullptr;

// Retains the new object before letting go of the old, so setting the same
// object again keeps it alive.
template <class T>
void replaceRetained(T*& slot, T* object) {
  if (object != nullptr) object->retain();
  if (slot != nullptr) slot->release();
  slot = object;
}
}  // namespace

ObjEntry::ObjEntry(int64_t entryId, CCNode* entryNode, CCPhysicsBody* entryBody) : id(entryId) {
  setNode(entryNode);
  setBody(entryBody);
}

ObjEntry::~ObjEntry() {
  setNode(nullptr);
  setBody(nullptr);
}

void ObjEntry::setNode(CCNode* newNode) { replaceRetained(node, newNode); }

void ObjEntry::setBody(CCPhysicsBody* newBody) { replaceRetained(body, newBody); }

ObjController* ObjController::sharedInstance() {
  if (s_instance == nullptr) {
    s_instance = new ObjController();
    s_instance->init();
    s_instance->start();
  }
  return s_instance;
}

ObjController* ObjController::existingInstance() { return s_instance; }

void ObjController::clear() {
  ObjController* controller = s_instance;
  if (controller == nullptr) return;
  s_instance = nullptr;
  controller->stop();
  controller->release();
}

ObjController::~ObjController() {
  objects.clear();
  if (s_instance == this) s_instance = nullptr;
}

void ObjController::start() {
  CCLog("ObjController::start");
  if (running) return;
  running = attachFollowerToRunningScene(this, "ObjController");
}

void ObjController::stop() {
  if (!running) return;
  detachFollower(this);
  running = false;
}

void ObjController::addObj(int64_t id, CCNode* node, CCPhysicsBody* body) {
  // The new entry holds its objects before the old one lets go, so an entry
  // replaced by the same node and body keeps them alive.
  auto it = objects.find(id);
  if (it == objects.end()) {
    objects.emplace(std::piecewise_construct, std::forward_as_tuple(id), std::forward_as_tuple(id, node, body));
    return;
  }
  it->second.setNode(node);
  it->second.setBody(body);
}

void ObjController::removeObj(int64_t id) { objects.erase(id); }

void ObjController::setNode(int64_t id, CCNode* node) {
  auto it = objects.find(id);
  if (it != objects.end()) it->second.setNode(node);
}

void ObjController::setBody(int64_t id, CCPhysicsBody* body) {
  auto it = objects.find(id);
  if (it != objects.end()) it->second.setBody(body);
}

void ObjController::update(float dt) {
  // Moving a body calls no script, so the entries cannot change during the
  // pass.
  for (auto& pair : objects) {
    ObjEntry& entry = pair.second;
    // An entry made with a missing node or body has nothing to move.
    if (entry.node == nullptr || entry.body == nullptr) continue;
    const CCPoint position = entry.node->getPosition();
    const float rotation = entry.node->getRotation();
    entry.body->setPosition(position.x, position.y);
    entry.body->setRotation(rotation);
  }
}
