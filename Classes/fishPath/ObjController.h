// Makes physics bodies follow scene nodes: every frame each registered body
// takes its node's position and rotation, so that a node moved by actions or
// along a path drives its body in the physics world. The node's position,
// relative to its own parent, goes to the body as it is. One controller per
// process; it keeps the nodes and bodies of its entries alive.
#pragma once

#include <cstdint>
#include <map>

#include "CCNode.h"

namespace cocos2d {
class CCPhysicsBody;
}

// One followed body. Copies share the retained objects with the entry they
// came from, so entries are only ever moved, never copied.
struct ObjEntry {
  int64_t id = 0;
  cocos2d::CCNode* node = nullptr;
  cocos2d::CCPhysicsBody* body = nullptr;

  ObjEntry(int64_t entryId, cocos2d::CCNode* entryNode, cocos2d::CCPhysicsBody* entryBody);
  ~ObjEntry();
  ObjEntry(const ObjEntry&) = delete;
  ObjEntry& operator=(const ObjEntry&) = delete;

  void setNode(cocos2d::CCNode* newNode);
  void setBody(cocos2d::CCPhysicsBody* newBody);
};

class ObjController : public cocos2d::CCNode {
 public:
  // Made on first use and started at once.
  static ObjController* sharedInstance();
  static ObjController* existingInstance();
  static void clear();

  ~ObjController() override;

  void start();
  void stop();
  bool isStarted() const { return running; }

  void addObj(int64_t id, cocos2d::CCNode* node, cocos2d::CCPhysicsBody* body);
  void removeObj(int64_t id);
  void setNode(int64_t id, cocos2d::CCNode* node);
  void setBody(int64_t id, cocos2d::CCPhysicsBody* body);
  size_t objectCount() const { return objects.size(); }

  void update(float dt) override;

 private:
  ObjController() = default;

  bool running = false;
  std::map<int64_t, ObjEntry> objects;
};
