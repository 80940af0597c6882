// CCMenu: one-touch tracking over its items and simple item layout.
#include "CCMenu.h"

#include <cstdarg>

#include "CCCommon.h"
#include "CCDirector.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"

namespace cocos2d {

namespace {

// Turns touches and mouse moves into calls on menu items and lays the items out around the menu's
// origin. A touch is claimed only in the waiting state and only over an item; the menu then tracks
// it until it ends, is cancelled or the menu leaves the scene. While tracking, the selected item
// may be null, because the finger can slide off the items and back on. Hover uses a pointer shared
// by all menus, so this code checks the parent before taking it from another menu's item.
const float kDefaultPadding = 5;

// Returns a separate list in child order, so callers can loop without touching the child array.
// The pointers are not retained, so the list is for immediate use only.
std::vector<CCMenuItem*> menuItems(CCArray* children) {
    std::vector<CCMenuItem*> items;
    if (!children) return items;
    for (unsigned int i = 0; i < children->count(); ++i) {
        CCMenuItem* item = dynamic_cast<CCMenuItem*>(children->objectAtIndex(i));
        if (item) items.push_back(item);
    }
    return items;
}

}  // namespace

CCMenu* CCMenu::create() { return createWithArray(nullptr); }

// Reading stops at the first null, so the caller must end the list with one; a null first item
// gives an empty menu.
CCMenu* CCMenu::create(CCMenuItem* item, ...) {
    CCArray* items = CCArray::create();
    va_list args;
    va_start(args, item);
    for (CCMenuItem* current = item; current; current = va_arg(args, CCMenuItem*)) items->addObject(current);
    va_end(args);
    return createWithArray(items);
}

CCMenu* CCMenu::createWithItem(CCMenuItem* item) { return create(item, nullptr); }

CCMenu* CCMenu::createWithArray(CCArray* arrayOfItems) {
    CCMenu* menu = new CCMenu();
    if (menu->initWithArray(arrayOfItems)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

CCMenu::CCMenu() : m_bEnabled(false), m_eState(kCCMenuStateWaiting), m_pSelectedItem(nullptr) {}

bool CCMenu::init() { return initWithArray(nullptr); }

bool CCMenu::initWithArray(CCArray* arrayOfItems) {
    if (!CCLayerRGBA::init()) return false;
    // Drops the hover of whichever menu held it, without sending that item an unhovered call.
    CCMenuItem::setHoveredItem(nullptr);
    setTouchPriority(kCCMenuHandlerPriority);
    setTouchMode(kCCTouchesOneByOne);
    setTouchEnabled(true);
    m_bEnabled = true;
    CCSize winSize = CCDirector::sharedDirector()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setContentSize(winSize);
    // With the anchor ignored, this puts the menu's origin at the window centre, (240, 160) for
    // 480 by 320. Item positions therefore count from the centre, as the align methods expect.
    setPosition(CCPoint(winSize.width / 2, winSize.height / 2));
    if (arrayOfItems) {
        for (unsigned int i = 0; i < arrayOfItems->count(); ++i) {
            CCMenuItem* item = dynamic_cast<CCMenuItem*>(arrayOfItems->objectAtIndex(i));
            // The array index becomes the z-order; a skipped entry still uses up its number.
            if (item) addChild(item, static_cast<int>(i));
        }
    }
    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void CCMenu::addChild(CCNode* child) { addChild(child, child ? child->getZOrder() : 0); }

void CCMenu::addChild(CCNode* child, int zOrder) { addChild(child, zOrder, child ? child->getTag() : 0); }

// The shorter overloads end here, so this check covers them as well. A null child fails the cast
// and is logged, not added.
void CCMenu::addChild(CCNode* child, int zOrder, int tag) {
    if (!dynamic_cast<CCMenuItem*>(child)) {
        CCLog("a menu only takes menu items as children");
        return;
    }
    CCLayerRGBA::addChild(child, zOrder, tag);
}

void CCMenu::removeChild(CCNode* child, bool cleanup) {
    // The touch stays tracked: dragging onto another item and releasing
    // there still selects and activates that one.
    if (child && child == m_pSelectedItem) m_pSelectedItem = nullptr;
    // Cleared before the base call, which may release the last reference to the item.
    if (child && child == CCMenuItem::getHoveredItem()) CCMenuItem::setHoveredItem(nullptr);
    CCLayerRGBA::removeChild(child, cleanup);
}

// Changes only the dispatcher's entry; a later registration reads getTouchPriority() again.
void CCMenu::setHandlerPriority(int newPriority) {
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    if (dispatcher) dispatcher->setPriority(newPriority, this);
}

void CCMenu::registerWithTouchDispatcher() {
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    if (dispatcher) dispatcher->addTargetedDelegate(this, getTouchPriority(), true);
}

CCMenuItem* CCMenu::itemForTouch(CCTouch* touch) {
    CCPoint location = touch->getLocation();
    for (CCMenuItem* item : menuItems(m_pChildren)) {
        if (!item->isVisible() || !item->isEnabled()) continue;
        CCPoint local = item->convertToNodeSpace(location);
        CCRect box = item->rect();
        // rect() is in the menu's coordinates but local is in the item's, where the box starts at
        // (0, 0). If boxes overlap, the earliest child wins.
        box.origin = CCPointZero;
        if (box.containsPoint(local)) return item;
    }
    return nullptr;
}

bool CCMenu::takesMouse() const {
    if (!m_bVisible || !m_bEnabled) return false;
    for (CCNode* ancestor = m_pParent; ancestor; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible()) return false;
    }
    return true;
}

bool CCMenu::ccTouchBegan(CCTouch* touch, CCEvent* event) {
    // A second touch is refused while one is tracked, so the selected item has a single owner.
    if (m_eState != kCCMenuStateWaiting || !takesMouse()) return false;
    m_pSelectedItem = itemForTouch(touch);
    if (!m_pSelectedItem) return false;
    m_eState = kCCMenuStateTrackingTouch;
    m_pSelectedItem->selected();
    return true;
}

void CCMenu::ccTouchEnded(CCTouch* touch, CCEvent* event) {
    if (m_eState != kCCMenuStateTrackingTouch) return;
    CCMenuItem* item = m_pSelectedItem;
    // The state is reset before any handler runs, so a handler finds the menu waiting again. A
    // finger lifted off the items leaves item null and activates nothing.
    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;
    if (item) {
        // The item's handlers may remove it (or this menu); keep both alive.
        retain();
        item->retain();
        // Must come before activate: a label item starts its shrink action here, and activate then
        // stops it and restores the scale.
        item->unselected();
        item->activate();
        item->release();
        release();
    }
}

void CCMenu::ccTouchCancelled(CCTouch* touch, CCEvent* event) {
    if (m_eState != kCCMenuStateTrackingTouch) return;
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;
}

void CCMenu::ccTouchMoved(CCTouch* touch, CCEvent* event) {
    if (m_eState != kCCMenuStateTrackingTouch) return;
    CCMenuItem* current = itemForTouch(touch);
    // Without this, each small move inside one item would repeat its unselected and selected
    // calls.
    if (current == m_pSelectedItem) return;
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_pSelectedItem = current;
    if (m_pSelectedItem) m_pSelectedItem->selected();
}

bool CCMenu::ccMouseHover(CCTouch* touch, CCEvent* event) {
    if (m_eState == kCCMenuStateTrackingTouch || !takesMouse()) return false;
    CCMenuItem* found = itemForTouch(touch);
    CCMenuItem* hovered = CCMenuItem::getHoveredItem();
    // Nothing changed, so no event is sent; the result still tells whether an item is under the
    // mouse.
    if (found == hovered) return hovered != nullptr;
    // Another menu's item keeps its hover until that menu lets it go.
    if (hovered && hovered->getParent() && hovered->getParent() != this) return found != nullptr;
    // The handlers may remove either item; keep this menu alive meanwhile.
    retain();
    if (hovered) hovered->unhovered();
    CCMenuItem::setHoveredItem(found);
    if (found) found->hovered();
    release();
    return found != nullptr;
}

void CCMenu::ccRightTouchBegan(CCTouch* touch, CCEvent* event) {
    if (m_eState == kCCMenuStateTrackingTouch || !takesMouse()) return;
    if (CCMenuItem* item = itemForTouch(touch)) item->rightSelected();
}

void CCMenu::ccRightTouchEnded(CCTouch* touch, CCEvent* event) {
    if (m_eState == kCCMenuStateTrackingTouch || !takesMouse()) return;
    // Goes to the item under the release point, which may differ from the one that got
    // rightSelected.
    if (CCMenuItem* item = itemForTouch(touch)) item->rightUnselected();
}

void CCMenu::onExit() {
    if (m_eState == kCCMenuStateTrackingTouch) {
        CCMenuItem* hovered = CCMenuItem::getHoveredItem();
        if (hovered && hovered->getParent() == this) {
            hovered->unhovered();
            CCMenuItem::setHoveredItem(nullptr);
        }
        if (m_pSelectedItem) {
            m_pSelectedItem->unselected();
            m_pSelectedItem = nullptr;
        }
        // A menu left in the tracking state would refuse every touch after it entered a scene
        // again.
        m_eState = kCCMenuStateWaiting;
    }
    CCLayerRGBA::onExit();
}

void CCMenu::alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }

void CCMenu::alignItemsVerticallyWithPadding(float padding) {
    std::vector<CCMenuItem*> items = menuItems(m_pChildren);
    // Starting at -padding cancels the extra gap the loop adds. Heights 40 and 20 with padding 5
    // give 65, so the centres land at 12.5 and -22.5, first item on top.
    float height = -padding;
    for (CCMenuItem* item : items) height += item->getContentSize().height * item->getScaleY() + padding;
    float y = height / 2.0f;
    for (CCMenuItem* item : items) {
        float itemHeight = item->getContentSize().height * item->getScaleY();
        item->setPosition(CCPoint(0, y - itemHeight / 2.0f));
        y -= itemHeight + padding;
    }
}

void CCMenu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }

void CCMenu::alignItemsHorizontallyWithPadding(float padding) {
    std::vector<CCMenuItem*> items = menuItems(m_pChildren);
    // Same scheme from left to right: widths 100 and 60 with padding 5 give 165, so the centres
    // land at -32.5 and 52.5.
    float width = -padding;
    for (CCMenuItem* item : items) width += item->getContentSize().width * item->getScaleX() + padding;
    float x = -width / 2.0f;
    for (CCMenuItem* item : items) {
        float itemWidth = item->getContentSize().width * item->getScaleX();
        item->setPosition(CCPoint(x + itemWidth / 2.0f, 0));
        x += itemWidth + padding;
    }
}

}  // namespace cocos2d
