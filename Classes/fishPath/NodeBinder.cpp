/*
 * Keeps a list of parent and child pairs and copies the parent's placement to the child on each
 * update. Bindings can be added or removed whether or not the binder is started, since starting
 * only hangs it under the running scene to receive updates. Each binding retains its two nodes
 * until it is erased.
 */
#include "NodeBinder.h"

#include <algorithm>

#include "CCCommon.h"
#include "FollowerNode.h"

using namespace cocos2d;

namespace {
NodeBinder* s_instance = nullptr;
}  // namespace

NodeBinding::NodeBinding(CCNode* parentNode, CCNode* childNode, bool rotation)
    : parent(parentNode), child(childNode), followRotation(rotation) {
  if (parent != nullptr) parent->retain();
  if (child != nullptr) child->retain();
}

NodeBinding::~NodeBinding() {
  if (parent != nullptr) parent->release();
  if (child != nullptr) child->release();
}

NodeBinder* NodeBinder::sharedInstance() {
  if (s_instance == nullptr) {
    s_instance = new NodeBinder();
    s_instance->init();
  }
  return s_instance;
}

NodeBinder* NodeBinder::existingInstance() { return s_instance; }

void NodeBinder::clear() {
  NodeBinder* binder = s_instance;
  if (binder == nullptr) return;
  // Emptied before the teardown; stop then takes the binder out of its scene, whose reference
  // would otherwise outlive the release below.
  s_instance = nullptr;
  binder->stop();
  binder->release();
}

NodeBinder::~NodeBinder() {
  bindings.clear();
  if (s_instance == this) s_instance = nullptr;
}

void NodeBinder::start() {
  if (running) return;
  CCLog("NodeBinder::start");
  // Stays false when no scene is running, so a later start tries again.
  running = attachFollowerToRunningScene(this, "NodeBinder");
}

void NodeBinder::stop() {
  if (!running) return;
  detachFollower(this);
  running = false;
}

// Duplicates are not looked for: binding a pair twice makes two entries, and unbindChildNode
// erases only the first.
void NodeBinder::bindNode(CCNode* parent, CCNode* child, bool followRotation) {
  bindings.push_back(std::make_unique<NodeBinding>(parent, child, followRotation));
}

void NodeBinder::unbindParentNode(CCNode* parent) {
  bindings.erase(std::remove_if(bindings.begin(), bindings.end(),
                                [parent](const std::unique_ptr<NodeBinding>& b) { return b->parent == parent; }),
                 bindings.end());
}

void NodeBinder::unbindChildNode(CCNode* child) {
  auto it = std::find_if(bindings.begin(), bindings.end(),
                         [child](const std::unique_ptr<NodeBinding>& b) { return b->child == child; });
  if (it != bindings.end()) bindings.erase(it);
}

void NodeBinder::unbindAlll() { bindings.clear(); }

void NodeBinder::update(float dt) {
  // List order matters: with A to B bound before B to C, C gets A's position in the same frame;
  // the other way round it lags one frame.
  for (const auto& binding : bindings) {
    // A binding made with a missing node has nothing to copy.
    if (binding->parent == nullptr || binding->child == nullptr) continue;
    binding->child->setPosition(binding->parent->getPosition());
    if (binding->followRotation) binding->child->setRotation(binding->parent->getRotation());
  }
}
