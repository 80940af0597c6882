// A layer of menu items that tracks one touch at a time: the item under
// the touch is selected on press, follows the finger while it moves, and is
// activated when the touch ends on it. Menus take touches before ordinary
// layers (priority kCCMenuHandlerPriority) and swallow the ones they claim.
#pragma once

#include "CCLayer.h"
#include "CCMenuItem.h"

namespace cocos2d {

enum tCCMenuState {
    kCCMenuStateWaiting,
    kCCMenuStateTrackingTouch,
};

enum {
    kCCMenuHandlerPriority = -128,
};

class CCMenu : public CCLayerRGBA {
public:
    static CCMenu* create();
    // Null-terminated list of items.
    static CCMenu* create(CCMenuItem* item, ...);
    static CCMenu* createWithArray(CCArray* arrayOfItems);
    static CCMenu* createWithItem(CCMenuItem* item);

    CCMenu();
    bool init() override;
    bool initWithArray(CCArray* arrayOfItems);

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    // Only menu items are taken as children.
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;

    void setHandlerPriority(int newPriority);
    void registerWithTouchDispatcher() override;

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    // The mouse: hover moves the process-wide hovered item between items;
    // the right button gives the item under it rightSelected/rightUnselected
    // without selecting or activating it.
    bool ccMouseHover(CCTouch* touch, CCEvent* event) override;
    void ccRightTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccRightTouchEnded(CCTouch* touch, CCEvent* event) override;

    void onExit() override;

    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool value) { m_bEnabled = value; }
    tCCMenuState getState() const { return m_eState; }
    CCMenuItem* getSelectedItem() const { return m_pSelectedItem; }

protected:
    // The visible, enabled item whose box holds the touch, or null.
    CCMenuItem* itemForTouch(CCTouch* touch);
    // Visible and enabled, with every ancestor visible.
    bool takesMouse() const;

    bool m_bEnabled;
    tCCMenuState m_eState;
    CCMenuItem* m_pSelectedItem;
};

}  // namespace cocos2d
