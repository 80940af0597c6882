// Makes child nodes follow parent nodes: every frame each bound child takes
// its parent's position (and rotation when asked), copied as numbers, each
// in its own parent's space. The nodes need not be related in the scene
// graph. One binder per process; it keeps the nodes of its bindings alive.
#pragma once

#include <memory>
#include <vector>

#include "CCNode.h"

struct NodeBinding {
  cocos2d::CCNode* parent = nullptr;
  cocos2d::CCNode* child = nullptr;
  bool followRotation = false;

  NodeBinding(cocos2d::CCNode* parentNode, cocos2d::CCNode* childNode, bool rotation);
  ~NodeBinding();
  NodeBinding(const NodeBinding&) = delete;
  NodeBinding& operator=(const NodeBinding&) = delete;
};

class NodeBinder : public cocos2d::CCNode {
 public:
  // Made on first use, not started.
  static NodeBinder* sharedInstance();
  static NodeBinder* existingInstance();
  static void clear();

  ~NodeBinder() override;

  void start();
  void stop();
  bool isStarted() const { return running; }

  void bindNode(cocos2d::CCNode* parent, cocos2d::CCNode* child, bool followRotation);
  void unbindParentNode(cocos2d::CCNode* parent);
  void unbindChildNode(cocos2d::CCNode* child);
  void unbindAlll();
  size_t bindingCount() const { return bindings.size(); }

  void update(float dt) override;

 private:
  NodeBinder() = default;

  bool running = false;
  std::vector<std::unique_ptr<NodeBinding>> bindings;
};
