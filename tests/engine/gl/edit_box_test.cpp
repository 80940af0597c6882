// Edit boxes in a real window: the font sizes that decide one or several
// lines, password masking, the script events in their order when a person
// types and presses Enter, a click elsewhere that finishes exactly once, and
// one box at a time.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCEditBox.h"
#include "CCEditBoxImplWin.h"
#include "CCLabelTTF.h"
#include "CCLuaEngine.h"
#include "CCScale9Sprite.h"
#include "CCScene.h"
#include "CustomWin32InputBox.h"
#include "SharedWindow.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Runs edit boxes against real SDL input and checks the text and script events that come out.
// makeBox() creates a box through Lua and hooks it to a handler that appends to the global events
// table; touchDownAction() opens it, the input helpers queue SDL events, and pollEvents() delivers
// them. events() returns what was recorded since its last call and empties the table. The Lua
// state, the scene and the one shared input box outlive a test, so each test removes its boxes and
// clears the events.
class EditBoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_NE(useSharedWindow(320, 240), nullptr);
        CCDirector* director = CCDirector::sharedDirector();
        engine_ = CCLuaEngine::defaultEngine();
        CCScriptEngineManager::sharedManager()->setScriptEngine(engine_);
        director->runWithScene(CCScene::create());
        director->mainLoop();  // the scene becomes the running one
    }

    void SetUp() override {
        L = engine_->getLuaStack()->getLuaState();
        // Pumping first brings the system's waiting events into SDL's queue, so the flush drops
        // those too and a test sees the input it pushes.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        CustomWin32InputBox::shared().close();
        // Undoes what a test that stopped early may have left active, since the input box is
        // shared with the next one.
        CustomWin32InputBox::shared().setActive(nullptr);
        CCPoolManager::sharedPoolManager()->pop();
    }

    // A box in the running scene whose script handler records the events in
    // the global "events".
    CCEditBox* makeBox(const char* name, float width, float height) {
        std::string code = std::string(name) + R"( = CCEditBox:create(CCSize()" + std::to_string(width) + ", " +
                           std::to_string(height) + R"(), CCScale9Sprite:create())
            events = events or {}
            )" + name + R"(:registerScriptEditBoxHandler(function(event, box)
              events[#events + 1] = event
            end)
            CCDirector:sharedDirector():getRunningScene():addChild()" + name + ")";
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        // The scene holds the box after addChild, so the pointer stays valid once the Lua stack is
        // emptied, until the test removes the box.
        lua_getglobal(L, name);
        CCEditBox* box = static_cast<CCEditBox*>(tolua_tousertype(L, -1, nullptr));
        lua_settop(L, 0);
        box->setPosition(CCPoint(160, 120));
        return box;
    }

    std::string events() {
        luaL_dostring(L, "return table.concat(events or {}, ',')");
        std::string result = lua_tostring(L, -1);
        lua_settop(L, 0);
        luaL_dostring(L, "events = {}");
        return result;
    }

    void push(const SDL_Event& event) {
        SDL_Event copy = event;
        // windowID sits at the same place in SDL's key, text and button events, so setting it
        // through key serves all three.
        copy.key.windowID = SDL_GetWindowID(CCEGLView::sharedOpenGLView()->getWindow());
        SDL_PushEvent(&copy);
    }
    void typeText(const char* utf8) {
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_TEXTINPUT;
        strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
        push(event);
    }
    void pressKey(SDL_Keycode key) {
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        push(event);
        event.type = SDL_KEYUP;
        push(event);
    }
    void clickAt(int x, int y) {
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        push(event);
        event.type = SDL_MOUSEBUTTONUP;
        push(event);
    }

    static CCLuaEngine* engine_;
    lua_State* L = nullptr;
};

CCLuaEngine* EditBoxTest::engine_ = nullptr;

}  // namespace

TEST_F(EditBoxTest, FontSizeDecidesLinesAndIsCappedWhenTheBoxOpens) {
    struct Case {
        int font;
        bool multiLine;
        int fontWhenOpen;
    } cases[] = {{30, true, 30}, {40, false, 40}, {60, false, 50}};
    // In a box 100 high, size 30 gives several lines and 40 gives one. The size is read after
    // opening, where 60 has become 50 while 40 stays as it is.
    for (const Case& c : cases) {
        CCEditBox* box = makeBox("sized", 200, 100);
        box->setFont("Arial", c.font);
        auto* impl = static_cast<CCEditBoxImplWin*>(box->getImpl());
        EXPECT_EQ(impl->isMultiLine(), c.multiLine) << c.font;
        box->touchDownAction();
        EXPECT_EQ(impl->getFontSize(), c.fontWhenOpen) << c.font;
        EXPECT_TRUE(CustomWin32InputBox::shared().isOpen());
        box->getImpl()->closeKeyboard();
        EXPECT_FALSE(CustomWin32InputBox::shared().isOpen());
        box->removeFromParentAndCleanup(true);
    }
    events();
}

TEST_F(EditBoxTest, PasswordsShowOneStarPerCharacter) {
    CCEditBox* box = makeBox("secret", 200, 40);
    box->setInputFlag(kEditBoxInputFlagPassword);
    // Two characters of three bytes each and two digits: 8 bytes but 4 characters, hence four
    // stars. The literal is split because a hex escape would otherwise take in the digits after
    // it.
    box->setText("\xe4\xbd\xa0\xe5\xa5\xbd" "12");
    auto* impl = static_cast<CCEditBoxImplWin*>(box->getImpl());
    EXPECT_STREQ(impl->getTextLabel()->getString(), "****");
    EXPECT_STREQ(box->getText(), "\xe4\xbd\xa0\xe5\xa5\xbd" "12");
    box->touchDownAction();
    typeText("x");
    CCEGLView::sharedOpenGLView()->pollEvents();
    EXPECT_EQ(CustomWin32InputBox::shared().getText(), "\xe4\xbd\xa0\xe5\xa5\xbd" "12x");
    box->getImpl()->closeKeyboard();
    box->removeFromParentAndCleanup(true);
    events();
}

TEST_F(EditBoxTest, TypingThenEnterGivesTheEventsInOrder) {
    CCEditBox* box = makeBox("typed", 200, 40);
    box->setText("old\n");
    box->touchDownAction();
    EXPECT_EQ(events(), "began");
    EXPECT_EQ(CustomWin32InputBox::shared().getText(), "old") << "one final line feed is dropped";
    // Backspace takes the d from "old" and the typed character follows, giving "ol" plus that
    // character. The inputs are handled in queue order by one pollEvents() call.
    pressKey(SDLK_BACKSPACE);
    typeText("\xe4\xbd\xa0");
    pressKey(SDLK_TAB);
    pressKey(SDLK_RETURN);
    CCEGLView::sharedOpenGLView()->pollEvents();
    // Typing gives no event of its own, and Tab is reported without closing the box. Enter is
    // reported first and then finishes the edit, which writes the text back and gives changed,
    // ended and return.
    EXPECT_EQ(events(), "tab,enter,changed,ended,return");
    EXPECT_STREQ(box->getText(), "ol\xe4\xbd\xa0");
    EXPECT_FALSE(CustomWin32InputBox::shared().isOpen());
    EXPECT_EQ(CustomWin32InputBox::shared().getActive(), nullptr);
    CustomWin32InputBox::shared().finish();  // no box open: nothing happens
    EXPECT_EQ(events(), "");
    box->removeFromParentAndCleanup(true);
}

TEST_F(EditBoxTest, AClickElsewhereFinishesOnceAndOnlyOneBoxOpens) {
    CCEditBox* first = makeBox("first", 100, 40);
    CCEditBox* second = makeBox("second", 100, 40);
    second->setPosition(CCPoint(160, 40));
    first->touchDownAction();
    second->touchDownAction();  // one box at a time: nothing happens
    EXPECT_EQ(events(), "began");
    EXPECT_EQ(CustomWin32InputBox::shared().getActive(), first->getImpl());
    typeText("hi");
    clickAt(5, 5);
    // Both clicks are queued before either is handled. The first finishes the edit, so the second
    // finds no open box and adds no further events.
    clickAt(6, 6);
    CCEGLView::sharedOpenGLView()->pollEvents();
    EXPECT_EQ(events(), "changed,ended,return");
    EXPECT_STREQ(first->getText(), "hi");
    second->touchDownAction();
    EXPECT_EQ(events(), "began") << "after the first finished, the second opens";
    second->getImpl()->closeKeyboard();
    events();
    first->removeFromParentAndCleanup(true);
    second->removeFromParentAndCleanup(true);
}

TEST_F(EditBoxTest, AnotherBoxLeavingTheSceneFinishesTheOpenEdit) {
    CCEditBox* edited = makeBox("edited", 100, 40);
    CCEditBox* leaving = makeBox("leaving", 100, 40);
    leaving->setPosition(CCPoint(160, 40));
    edited->touchDownAction();
    typeText("ok");
    CCEGLView::sharedOpenGLView()->pollEvents();
    EXPECT_EQ(events(), "began");
    // This box was not the one being edited, yet its leaving finishes the other's edit and stores
    // the typed text. The changed event comes at this point, not when the text was typed.
    leaving->removeFromParentAndCleanup(true);
    EXPECT_EQ(events(), "changed,ended,return");
    EXPECT_STREQ(edited->getText(), "ok");
    EXPECT_FALSE(CustomWin32InputBox::shared().isOpen());
    EXPECT_EQ(CustomWin32InputBox::shared().getActive(), nullptr);
    edited->removeFromParentAndCleanup(true);
    events();
}

TEST_F(EditBoxTest, ABoxThatDiesWhileEditedLeavesNoActiveBox) {
    CCEditBox* box = makeBox("doomed", 100, 40);
    box->touchDownAction();
    box->removeFromParentAndCleanup(true);  // leaving the scene ends the editing
    // The script global still refers to the box. Clearing it, collecting garbage and popping the
    // pool let go of the references the script and the pool hold; box is not used after that.
    lua_pushnil(L);
    lua_setglobal(L, "doomed");
    luaL_dostring(L, "collectgarbage()");
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(CustomWin32InputBox::shared().getActive(), nullptr);
    EXPECT_FALSE(CustomWin32InputBox::shared().isOpen());
    events();
}
