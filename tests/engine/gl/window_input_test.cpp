// Mouse and touch-screen input through the window's real event pump (under
// Xvfb): events are pushed into SDL's queue and handled by pollEvents.
// - A mouse event acts as the Windows message with its word parameter: a
//   press starts a touch only when the word is exactly its button, a move
//   moves only with exactly one button, hovers only with the word 0; Shift
//   and Ctrl are part of the word, Alt is not.
// - Each finger of a touch screen is a touch of its own, in view
//   coordinates.
// - A menu whose selected item is removed during its own press keeps the
//   touch: dragging onto another item and releasing there activates that.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCMenu.h"
#include "CCMenuItem.h"
#include "CCSet.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"
#include "SharedWindow.h"

using namespace cocos2d;

namespace {

const int kWidth = 160;
const int kHeight = 120;
// The mouse id of the events the tests push. The window system's own mouse
// (id 0) may report the pointer while the shared window moves; the tests
// keep those events out.
const Uint32 kTestMouse = 7;

// Records what reaches the view's touch delegate: the kind's letter (b, m,
// e, c for touches; h hover; B, M, E right button), the touch id and the
// point in view coordinates.
class InputLog : public EGLTouchDelegate {
public:
    std::string seen;
    void note(const char* kind, CCSet* touches) {
        for (auto it = touches->begin(); it != touches->end(); ++it) {
            const CCTouch* touch = static_cast<CCTouch*>(*it);
            const CCPoint p = touch->getLocationInView();
            seen += std::string(kind) + std::to_string(touch->getID()) + "@" + std::to_string(static_cast<int>(p.x)) +
                    "," + std::to_string(static_cast<int>(p.y)) + " ";
        }
    }
    void touchesBegan(CCSet* t, CCEvent*) override { note("b", t); }
    void touchesMoved(CCSet* t, CCEvent*) override { note("m", t); }
    void touchesEnded(CCSet* t, CCEvent*) override { note("e", t); }
    void touchesCancelled(CCSet* t, CCEvent*) override { note("c", t); }
    void touchesHover(CCSet* t, CCEvent*) override { note("h", t); }
    void rightTouchesBegan(CCSet* t, CCEvent*) override { note("B", t); }
    void rightTouchesMoved(CCSet* t, CCEvent*) override { note("M", t); }
    void rightTouchesEnded(CCSet* t, CCEvent*) override { note("E", t); }
};

SDL_Event mouseButton(bool down, Uint8 button, int x, int y) {
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.which = kTestMouse;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event press(Uint8 button, int x, int y) { return mouseButton(true, button, x, y); }
SDL_Event release(Uint8 button, int x, int y) { return mouseButton(false, button, x, y); }

SDL_Event moveTo(int x, int y) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEMOTION;
    event.motion.which = kTestMouse;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// A modifier key going down or up; `mod` is the modifier state after it, as
// SDL reports it with the key.
SDL_Event key(bool down, SDL_Keycode sym, Uint16 mod) {
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 3) {
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = 1;
    return event;
}

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        view_ = useSharedWindow(kWidth, kHeight);
        ASSERT_NE(view_, nullptr);
        windowId_ = SDL_GetWindowID(view_->getWindow());
        view_->setEventFilter([](const SDL_Event& event) {
            if (event.type == SDL_MOUSEMOTION) return event.motion.which != kTestMouse;
            if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
                return event.button.which != kTestMouse;
            }
            return false;
        });
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // No modifier held from an earlier test.
        pump({key(false, SDLK_LSHIFT, KMOD_NONE)});
    }

    void TearDown() override {
        view_->setEventFilter(nullptr);
        view_->setTouchDelegate(CCDirector::sharedDirector()->getTouchDispatcher());
        CCPoolManager::sharedPoolManager()->pop();
    }

    // Pushes the events for the game window and handles them in the pump.
    void pump(std::vector<SDL_Event> events) {
        for (SDL_Event& event : events) {
            switch (event.type) {
                case SDL_MOUSEMOTION: event.motion.windowID = windowId_; break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: event.button.windowID = windowId_; break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: event.key.windowID = windowId_; break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: event.tfinger.windowID = windowId_; break;
                default: break;
            }
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        ASSERT_TRUE(view_->pollEvents());
    }

    CCEGLView* view_ = nullptr;
    Uint32 windowId_ = 0;
};

TEST_F(WindowInputTest, ShiftAndCtrlMakeTheMouseWordMoreThanOneButton) {
    const Uint8 left = SDL_BUTTON_LEFT;
    const Uint8 right = SDL_BUTTON_RIGHT;
    struct Case {
        const char* rule;
        std::vector<SDL_Event> events;
        const char* seen;
    } cases[] = {
        {"a left click alone is a touch", {press(left, 10, 20), moveTo(30, 40), release(left, 31, 41)},
         "b0@10,20 m0@30,40 e0@31,41 "},
        {"Shift-click starts no touch",
         {key(true, SDLK_LSHIFT, KMOD_LSHIFT), press(left, 10, 20), moveTo(30, 40), release(left, 31, 41),
          key(false, SDLK_LSHIFT, KMOD_NONE)},
         ""},
        {"Ctrl-click starts no touch",
         {key(true, SDLK_RCTRL, KMOD_RCTRL), press(left, 10, 20), release(left, 10, 20),
          key(false, SDLK_RCTRL, KMOD_NONE)},
         ""},
        {"Alt is not in the word: Alt-click is a touch",
         {key(true, SDLK_LALT, KMOD_LALT), press(left, 10, 20), release(left, 10, 20), key(false, SDLK_LALT, KMOD_NONE)},
         "b0@10,20 e0@10,20 "},
        {"a right click alone is a right touch", {press(right, 5, 6), moveTo(7, 8), release(right, 7, 8)},
         "B0@5,6 M0@7,8 E0@7,8 "},
        {"Shift-right-click starts no right touch",
         {key(true, SDLK_RSHIFT, KMOD_RSHIFT), press(right, 5, 6), moveTo(7, 8), release(right, 7, 8),
          key(false, SDLK_RSHIFT, KMOD_NONE)},
         ""},
        {"Ctrl-right-click starts no right touch",
         {key(true, SDLK_LCTRL, KMOD_LCTRL), press(right, 5, 6), release(right, 5, 6), key(false, SDLK_LCTRL, KMOD_NONE)},
         ""},
        {"a move without buttons or keys hovers", {moveTo(50, 60)}, "h0@50,60 "},
        {"a Ctrl-move does not hover",
         {key(true, SDLK_LCTRL, KMOD_LCTRL), moveTo(50, 60), key(false, SDLK_LCTRL, KMOD_NONE), moveTo(51, 61)},
         "h0@51,61 "},
        {"a Shift-move does not hover",
         {key(true, SDLK_LSHIFT, KMOD_LSHIFT), moveTo(50, 60), key(false, SDLK_LSHIFT, KMOD_NONE)}, ""},
        {"Shift pressed during a drag stops the moves until it is released",
         {press(left, 10, 20), key(true, SDLK_LSHIFT, KMOD_LSHIFT), moveTo(30, 40), key(false, SDLK_LSHIFT, KMOD_NONE),
          moveTo(32, 42), release(left, 32, 42)},
         "b0@10,20 m0@32,42 e0@32,42 "},
        {"a left press with the right button held starts no touch; the first release ends the capture",
         {press(right, 5, 6), press(left, 6, 7), release(left, 6, 7), release(right, 5, 6)}, "B0@5,6 "},
    };
    InputLog log;
    view_->setTouchDelegate(&log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        log.seen.clear();
        pump(c.events);
        EXPECT_EQ(log.seen, c.seen);
        EXPECT_FALSE(view_->isMouseCaptured());
    }
}

TEST_F(WindowInputTest, EachFingerIsATouchInViewCoordinates) {
    struct Case {
        const char* rule;
        float designWidth, designHeight;
        ResolutionPolicy policy;
        std::vector<SDL_Event> events;
        const char* seen;
    } cases[] = {
        {"a finger begins, moves and ends its touch", kWidth, kHeight, kResolutionExactFit,
         {finger(SDL_FINGERDOWN, 4, 0.25f, 0.5f), finger(SDL_FINGERMOTION, 4, 0.5f, 0.75f),
          finger(SDL_FINGERUP, 4, 0.5f, 0.75f)},
         "b4@40,60 m4@80,90 e4@80,90 "},
        {"two fingers are two touches", kWidth, kHeight, kResolutionExactFit,
         {finger(SDL_FINGERDOWN, 1, 0.25f, 0.25f), finger(SDL_FINGERDOWN, 2, 0.75f, 0.75f),
          finger(SDL_FINGERMOTION, 2, 0.5f, 0.5f), finger(SDL_FINGERUP, 1, 0.25f, 0.25f),
          finger(SDL_FINGERUP, 2, 0.5f, 0.5f)},
         "b1@40,30 b2@120,90 m2@80,60 e1@40,30 e2@80,60 "},
        {"points are scaled to the design size", kWidth * 2, kHeight * 2, kResolutionExactFit,
         {finger(SDL_FINGERDOWN, 5, 0.25f, 0.5f), finger(SDL_FINGERUP, 5, 0.25f, 0.5f)}, "b5@80,120 e5@80,120 "},
        {"a finger put down outside the view-port begins nothing", kWidth, kHeight / 2, kResolutionShowAll,
         {finger(SDL_FINGERDOWN, 6, 0.5f, 0.1f), finger(SDL_FINGERMOTION, 6, 0.5f, 0.5f),
          finger(SDL_FINGERUP, 6, 0.5f, 0.5f)},
         ""},
        {"a touch begun inside the view-port ends outside it", kWidth, kHeight / 2, kResolutionShowAll,
         {finger(SDL_FINGERDOWN, 6, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 6, 0.5f, 0.1f),
          finger(SDL_FINGERUP, 6, 0.5f, 0.1f)},
         "b6@80,30 m6@80,-18 e6@80,-18 "},
        {"the mouse's own copies of its clicks are no fingers", kWidth, kHeight, kResolutionExactFit,
         {finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), finger(SDL_FINGERUP, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)},
         ""},
    };
    InputLog log;
    view_->setTouchDelegate(&log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        view_->setDesignResolutionSize(c.designWidth, c.designHeight, c.policy);
        log.seen.clear();
        pump(c.events);
        EXPECT_EQ(log.seen, c.seen);
    }

    // A tap on a touch screen also comes as a mouse click from the touch:
    // only the finger counts.
    log.seen.clear();
    view_->setDesignResolutionSize(kWidth, kHeight, kResolutionExactFit);
    SDL_Event fromTouch = press(SDL_BUTTON_LEFT, 80, 60);
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    SDL_Event fromTouchUp = release(SDL_BUTTON_LEFT, 80, 60);
    fromTouchUp.button.which = SDL_TOUCH_MOUSEID;
    view_->setEventFilter(nullptr);
    pump({finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f), fromTouch, fromTouchUp, finger(SDL_FINGERUP, 9, 0.5f, 0.5f)});
    EXPECT_EQ(log.seen, "b9@80,60 e9@80,60 ");
}

namespace {

// An item that notes its calls and may remove itself when it is selected.
class NotingItem : public CCMenuItem {
public:
    static NotingItem* make(std::string* log, char name, bool removeOnSelect) {
        NotingItem* item = new NotingItem();
        item->initWithTarget(nullptr, nullptr);
        item->log_ = log;
        item->name_ = name;
        item->removeOnSelect_ = removeOnSelect;
        item->setContentSize(CCSize(40, 20));
        return item;  // the test holds it
    }
    void selected() override {
        CCMenuItem::selected();
        note("+");
        if (removeOnSelect_) removeFromParentAndCleanup(true);
    }
    void unselected() override {
        CCMenuItem::unselected();
        note("-");
    }
    void activate() override {
        note("!");
        CCMenuItem::activate();
    }

private:
    void note(const char* what) { *log_ += std::string(1, name_) + what + " "; }
    std::string* log_ = nullptr;
    char name_ = '?';
    bool removeOnSelect_ = false;
};

}  // namespace

TEST_F(WindowInputTest, ItemRemovedDuringItsPressLeavesTheTouchToAnotherItem) {
    std::string log;
    NotingItem* a = NotingItem::make(&log, 'a', true);
    NotingItem* b = NotingItem::make(&log, 'b', false);
    CCMenu* menu = CCMenu::create(a, b, nullptr);
    menu->retain();
    menu->setPosition(CCPoint(50, 50));
    a->setPosition(CCPoint(0, 0));   // GL 30..70 x 40..60: window rows 60..80
    b->setPosition(CCPoint(0, 40));  // GL 30..70 x 80..100: window rows 20..40
    view_->setTouchDelegate(CCDirector::sharedDirector()->getTouchDispatcher());
    menu->onEnter();  // takes touches from the dispatcher

    pump({press(SDL_BUTTON_LEFT, 50, 70), moveTo(50, 30), release(SDL_BUTTON_LEFT, 50, 30)});
    EXPECT_EQ(log, "a+ b+ b- b! ");
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);

    menu->onExit();
    menu->release();
    a->release();
    b->release();
}

}  // namespace
