// A menu that reacts only inside a rectangle of its own coordinates, or,
// when it has none, inside the visible area of the nearest scroll view that
// holds it (a list of buttons in a scroll view must not take touches that
// fall on the clipped-away part). Outside any scroll view and without a
// rectangle it takes touches anywhere, like a plain menu.
#pragma once

#include "CCMenu.h"

namespace cocos2d {

class CCMenuWithTouchRectEx : public CCMenu {
 public:
  CCMenuWithTouchRectEx();
  ~CCMenuWithTouchRectEx() override;
  static CCMenuWithTouchRectEx* create();

  // A rectangle of zero width or height means none of its own.
  void setTouchRect(const CCRect& rect) { m_touchRect = rect; }
  const CCRect& getTouchRect() const { return m_touchRect; }

  bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
  bool ccMouseHover(CCTouch* touch, CCEvent* event) override;

  // Whether the touch falls where the menu reacts.
  bool acceptsTouch(CCTouch* touch);

 private:
  // The visible area of the nearest scroll view above, in the menu's space;
  // an empty rectangle when there is none.
  CCRect scrollViewAreaInMenu();

  CCRect m_touchRect;
};

}  // namespace cocos2d
