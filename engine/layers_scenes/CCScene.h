// The root of a displayed tree: a node the size of the window whose anchor
// is its centre but whose position is its lower-left corner.
#pragma once

#include "CCNode.h"

namespace cocos2d {

class CCScene : public CCNode {
 public:
  CCScene();
  ~CCScene() override = default;
  bool init() override;
  static CCScene* create();
};

}  // namespace cocos2d
