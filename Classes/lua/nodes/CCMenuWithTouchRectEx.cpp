/*
 * Narrows a menu's touch and hover handling to an area. Both ccTouchBegan and ccMouseHover ask
 * acceptsTouch before the base class sees the touch. The scroll view's area is computed anew for
 * each question, so moved or rescaled nodes need no notification.
 */
#include "CCMenuWithTouchRectEx.h"

#include "CCScrollView.h"

namespace cocos2d {

CCMenuWithTouchRectEx::CCMenuWithTouchRectEx() {
  setPosition(CCPoint(0, 0));
  setAnchorPoint(CCPoint(0, 0));
}

CCMenuWithTouchRectEx::~CCMenuWithTouchRectEx() = default;

CCMenuWithTouchRectEx* CCMenuWithTouchRectEx::create() {
  CCMenuWithTouchRectEx* menu = new CCMenuWithTouchRectEx();
  if (menu->init()) {
    menu->autorelease();
    return menu;
  }
  delete menu;
  return nullptr;
}

CCRect CCMenuWithTouchRectEx::scrollViewAreaInMenu() {
  for (CCNode* node = getParent(); node; node = node->getParent()) {
    extension::CCScrollView* view = dynamic_cast<extension::CCScrollView*>(node);
    if (!view) continue;
    const CCSize size = view->getViewSize();
    const CCPoint anchor = view->getAnchorPoint();
    // The corners are taken relative to the anchor: a 200 by 100 view anchored at (0.5, 0.5) runs
    // from (-100, -50) to (100, 50).
    const CCPoint low(-anchor.x * size.width, -anchor.y * size.height);
    const CCPoint high(size.width - anchor.x * size.width, size.height - anchor.y * size.height);
    // Going through world space takes in every offset and scale between the view and the menu.
    const CCPoint from = convertToNodeSpace(view->convertToWorldSpace(low));
    const CCPoint to = convertToNodeSpace(view->convertToWorldSpace(high));
    return CCRect(from.x, from.y, to.x - from.x, to.y - from.y);
  }
  return CCRect(0, 0, 0, 0);
}

bool CCMenuWithTouchRectEx::acceptsTouch(CCTouch* touch) {
  CCRect rect = m_touchRect;
  if (rect.size.width == 0 && rect.size.height == 0) rect = scrollViewAreaInMenu();
  if (rect.size.width == 0 || rect.size.height == 0) return true;
  return rect.containsPoint(convertTouchToNodeSpace(touch));
}

bool CCMenuWithTouchRectEx::ccTouchBegan(CCTouch* touch, CCEvent* event) {
  if (!acceptsTouch(touch)) return false;
  return CCMenu::ccTouchBegan(touch, event);
}

bool CCMenuWithTouchRectEx::ccMouseHover(CCTouch* touch, CCEvent* event) {
  if (acceptsTouch(touch)) return CCMenu::ccMouseHover(touch, event);
  CCMenuItem* hovered = CCMenuItem::getHoveredItem();
  // The hovered item is not tied to one menu, so an item of another menu must be left alone.
  if (hovered && hovered->getParent() == this) {
    // The handler may remove the item or the menu.
    retain();
    hovered->retain();
    hovered->unhovered();
    CCMenuItem::setHoveredItem(nullptr);
    hovered->release();
    release();
  }
  return false;
}

}  // namespace cocos2d
