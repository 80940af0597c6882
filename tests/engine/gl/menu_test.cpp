// Menu touch tracking: press selects the item under the touch, moving off
// unselects it, releasing on it activates it once; disabled items and
// hidden menus take no touch; a handler may remove the item it belongs to.
#include <gtest/gtest.h>

#include <string>

#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCMenu.h"
#include "CCMenuItem.h"
#include "CCTouch.h"
#include "GlTouches.h"
#include "SharedWindow.h"

using namespace cocos2d;

namespace {

// Calls a menu's touch and mouse methods directly with made touches and checks what its items see.
// Target counts activations and can remove an item from inside its handler; MenuFixture places one
// 40 x 20 item around (50, 50), so points from 30 to 70 across and 40 to 60 up hit it. A press is
// claimed by ccTouchBegan() before the moved and ended calls follow. MouseItem writes hover and
// right-button callbacks to a log, and the hovered item is one value shared by menus, so the hover
// tests leave it cleared.
class Target : public CCObject {
public:
    int hits = 0;
    CCMenuItem* removeOnHit = nullptr;
    void hit(CCObject* sender) {
        ++hits;
        if (removeOnHit) removeOnHit->removeFromParentAndCleanup(true);
    }
};

struct MenuFixture {
    Target target;
    CCMenu* menu;
    CCMenuItem* item;
    MenuFixture() {
        item = CCMenuItem::create(&target, menu_selector(Target::hit));
        item->setContentSize(CCSize(40, 20));
        menu = CCMenu::create(item, nullptr);
        menu->retain();
        // The menu's origin is its position; the item's box spans 40 x 20 around it.
        menu->setPosition(CCPoint(50, 50));
        item->setPosition(CCPoint(0, 0));
    }
    // This body runs before the members are destroyed, so the menu's reference is given up while
    // target still exists.
    ~MenuFixture() { menu->release(); }
};

}  // namespace

class MenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_NE(useSharedWindow(160, 120), nullptr);
    }
};

TEST_F(MenuTest, TapOnAnItemActivatesItOnce) {
    MenuFixture f;
    EXPECT_EQ(f.menu->getTouchPriority(), kCCMenuHandlerPriority);
    CCTouch* touch = touchAt(55, 55);
    ASSERT_TRUE(f.menu->ccTouchBegan(touch, nullptr));
    EXPECT_TRUE(f.item->isSelected());
    EXPECT_FALSE(f.menu->ccTouchBegan(touchAt(55, 55), nullptr)) << "one touch at a time";
    moveTo(touch, 60, 52);
    f.menu->ccTouchMoved(touch, nullptr);
    f.menu->ccTouchEnded(touch, nullptr);
    EXPECT_EQ(f.target.hits, 1);
    EXPECT_FALSE(f.item->isSelected());
    EXPECT_EQ(f.menu->getState(), kCCMenuStateWaiting);
}

TEST_F(MenuTest, TouchesThatMissOrLeaveDoNotActivate) {
    struct Case {
        const char* name;
        CCPoint press;
        bool claimed;
        CCPoint release;
        int hits;
    } cases[] = {
        {"press outside", CCPoint(100, 100), false, CCPoint(50, 50), 0},
        {"leave before release", CCPoint(50, 50), true, CCPoint(100, 50), 0},
        {"back inside", CCPoint(50, 50), true, CCPoint(31, 41), 1},
    };
    // (31, 41) is one unit inside the item's lower left corner, and (100, 50) is 30 past its right
    // edge at 70.
    for (const Case& c : cases) {
        MenuFixture f;
        CCTouch* touch = touchAt(c.press.x, c.press.y);
        EXPECT_EQ(f.menu->ccTouchBegan(touch, nullptr), c.claimed) << c.name;
        // A touch that was not claimed gets no further calls, as a touch dispatcher would leave
        // the menu out.
        if (c.claimed) {
            moveTo(touch, c.release.x, c.release.y);
            f.menu->ccTouchMoved(touch, nullptr);
            f.menu->ccTouchEnded(touch, nullptr);
        }
        EXPECT_EQ(f.target.hits, c.hits) << c.name;
    }
}

TEST_F(MenuTest, DisabledItemsAndHiddenMenusTakeNoTouch) {
    MenuFixture disabled;
    disabled.item->setEnabled(false);
    EXPECT_FALSE(disabled.menu->ccTouchBegan(touchAt(50, 50), nullptr));

    MenuFixture hidden;
    CCNode* parent = CCNode::create();
    parent->addChild(hidden.menu);
    // The menu itself stays visible; its hidden parent is enough to keep touches away.
    parent->setVisible(false);
    EXPECT_FALSE(hidden.menu->ccTouchBegan(touchAt(50, 50), nullptr));

    MenuFixture off;
    off.menu->setEnabled(false);
    EXPECT_FALSE(off.menu->ccTouchBegan(touchAt(50, 50), nullptr));
}

TEST_F(MenuTest, HandlerMayRemoveItsOwnItem) {
    MenuFixture f;
    f.target.removeOnHit = f.item;
    CCTouch* touch = touchAt(50, 50);
    ASSERT_TRUE(f.menu->ccTouchBegan(touch, nullptr));
    // The handler takes the item out of the menu while the menu is still ending the touch, and the
    // menu must no longer name it as selected. f.item is not used after this.
    f.menu->ccTouchEnded(touch, nullptr);
    EXPECT_EQ(f.target.hits, 1);
    EXPECT_EQ(f.menu->getChildrenCount(), 0u);
    EXPECT_EQ(f.menu->getSelectedItem(), nullptr);
}

namespace {

// Records the mouse's item callbacks in one string.
class MouseItem : public CCMenuItem {
public:
    static MouseItem* make(std::string* log, char name) {
        MouseItem* item = new MouseItem();
        item->initWithTarget(nullptr, nullptr);
        item->autorelease();
        item->log_ = log;
        item->name_ = name;
        item->setContentSize(CCSize(40, 20));
        return item;
    }
    // The mark is logged first and then the base method runs, so the item's usual behaviour is
    // kept. + and - stand for the mouse entering and leaving, R and r for the right-button
    // selection and its end.
    void hovered() override { note("+"); CCMenuItem::hovered(); }
    void unhovered() override { note("-"); CCMenuItem::unhovered(); }
    void rightSelected() override { note("R"); CCMenuItem::rightSelected(); }
    void rightUnselected() override { note("r"); CCMenuItem::rightUnselected(); }

private:
    void note(const char* what) { *log_ += std::string(1, name_) + what + " "; }
    std::string* log_ = nullptr;
    char name_ = '?';
};

}  // namespace

TEST_F(MenuTest, HoverMovesBetweenItemsAndRightClicksNeitherSelectNorActivate) {
    std::string log;
    MouseItem* a = MouseItem::make(&log, 'a');
    MouseItem* b = MouseItem::make(&log, 'b');
    CCMenu* menu = CCMenu::create(a, b, nullptr);  // a new menu forgets any hovered item
    menu->retain();
    menu->setPosition(CCPoint(50, 50));
    a->setPosition(CCPoint(0, 0));   // 30..70 x 40..60
    b->setPosition(CCPoint(0, 40));  // 30..70 x 80..100
    CCTouch* mouse = touchAt(55, 55);

    EXPECT_TRUE(menu->ccMouseHover(mouse, nullptr));
    moveTo(mouse, 60, 52);
    EXPECT_TRUE(menu->ccMouseHover(mouse, nullptr)) << "still over a: nothing more";
    // The move goes straight from a to b: a is told it lost the mouse before b is told it has it.
    // At (5, 5) there is no item, so the result there is false.
    moveTo(mouse, 60, 90);
    EXPECT_TRUE(menu->ccMouseHover(mouse, nullptr));
    moveTo(mouse, 5, 5);
    EXPECT_FALSE(menu->ccMouseHover(mouse, nullptr));
    EXPECT_EQ(CCMenuItem::getHoveredItem(), nullptr);
    EXPECT_EQ(log, "a+ a- b+ b- ");

    log.clear();
    moveTo(mouse, 55, 55);
    menu->ccRightTouchBegan(mouse, nullptr);
    menu->ccRightTouchEnded(mouse, nullptr);
    EXPECT_EQ(log, "aR ar ");
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);

    // Tracking a touch, the menu takes no hover.
    ASSERT_TRUE(menu->ccTouchBegan(touchAt(55, 55), nullptr));
    EXPECT_FALSE(menu->ccMouseHover(mouse, nullptr));
    // Cancelling ends the tracking, so the menu takes the hover below again.
    menu->ccTouchCancelled(mouse, nullptr);

    // Removing the hovered item forgets it without telling it.
    log.clear();
    EXPECT_TRUE(menu->ccMouseHover(mouse, nullptr));
    menu->removeChild(a, true);
    EXPECT_EQ(CCMenuItem::getHoveredItem(), nullptr);
    EXPECT_EQ(log, "a+ ");

    moveTo(mouse, 60, 90);
    EXPECT_TRUE(menu->ccMouseHover(mouse, nullptr));
    EXPECT_EQ(CCMenuItem::getHoveredItem(), b);
    menu->release();

    // An item that dies while hovered leaves no dangling hovered item.
    CCMenuItem* doomed = new CCMenuItem();
    doomed->initWithTarget(nullptr, nullptr);
    CCMenuItem::setHoveredItem(doomed);
    // new gave the single reference, so this release destroys the item while it is the hovered
    // one.
    doomed->release();
    EXPECT_EQ(CCMenuItem::getHoveredItem(), nullptr);
}

TEST_F(MenuTest, AnotherMenusHoveredItemIsLeftAlone) {
    std::string log;
    MouseItem* a = MouseItem::make(&log, 'a');
    MouseItem* b = MouseItem::make(&log, 'b');
    CCMenu* first = CCMenu::create(a, nullptr);
    CCMenu* second = CCMenu::create(b, nullptr);
    first->retain();
    second->retain();
    first->setPosition(CCPoint(50, 50));
    // Both menus put their item on the same spot, so the second finds b there while a, of the
    // first menu, is hovered. It answers true but neither takes the hover over nor tells b.
    second->setPosition(CCPoint(50, 50));
    CCTouch* mouse = touchAt(55, 55);
    EXPECT_TRUE(first->ccMouseHover(mouse, nullptr));
    EXPECT_TRUE(second->ccMouseHover(mouse, nullptr)) << "an item was found";
    EXPECT_EQ(CCMenuItem::getHoveredItem(), a);
    EXPECT_EQ(log, "a+ ");
    // The hovered item outlasts the test, so it is cleared while log, which a points to, still
    // exists.
    CCMenuItem::setHoveredItem(nullptr);
    first->release();
    second->release();
}
