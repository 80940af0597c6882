// Rendering through the real SDL window and OpenGL context (run under Xvfb):
// colour layers, sprites from files and sheets, labels, the texture cache,
// and the window's event pump. Pixels are read back from the back buffer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempResourceRoot.h"
#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCKeypadDispatcher.h"
#include "CCFrameGate.h"
#include "CCLabelTTF.h"
#include "CCLayerColor.h"
#include "CCSet.h"
#include "CCSprite.h"
#include "CCSpriteFrame.h"
#include "CCSpriteFrameCache.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "PixelView.h"

using namespace cocos2d;

namespace {

// Every coordinate sampled below has to lie inside this 160 x 120 frame, counted from the lower
// left corner as GL does.
const int kWidth = 160;
const int kHeight = 120;

// Alpha is left out, so the checks built on this compare colour alone.
struct Rgb {
    int r, g, b;
};

// A 4x2 picture: left half green, right half blue, opaque.
void writeTwoColourPng(const std::string& path) {
    // Both rows are alike, so the picture looks the same whichever way up it is loaded; only a
    // horizontal mix-up can change a test result.
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            unsigned char px[4] = {0, static_cast<unsigned char>(x < 2 ? 255 : 0),
                                   static_cast<unsigned char>(x < 2 ? 0 : 255), 255};
            pixels.insert(pixels.end(), px, px + 4);
        }
    }
    png_image image;
    // The simplified libpng API expects a zeroed control structure with the version filled in
    // before any call.
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng work it out from the width and the format. A failed ASSERT
    // leaves only this helper, so the calling test carries on and fails later at its own checks on
    // the image.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
}

// One window and GL context serve all the tests here, so state set on the view outlives a test.
// Each test has to undo the delegates and hooks it installs.
class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        view_ = CCEGLView::sharedOpenGLView();
        ASSERT_NE(view_, nullptr);
        view_->setFrameSize(kWidth, kHeight);
    }

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use view_
        // without checking it again.
        ASSERT_NE(view_, nullptr);
        beginPixelView(kWidth, kHeight);
    }

    // Reads one pixel of what was drawn but not yet swapped; after a swap the back buffer's
    // content is undefined. The coordinates count from the lower left. If the read fails, the
    // zeroed array makes the result black.
    static Rgb pixelAt(int x, int y) {
        unsigned char px[4] = {0, 0, 0, 0};
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return Rgb{px[0], px[1], px[2]};
    }

    // Counts pixels whose channels add up to more than 200, so (67, 67, 67) counts with 201 while
    // the faint rims of smoothed glyphs do not. It reads from whichever buffer is currently
    // selected, unlike pixelAt, which selects the back buffer itself.
    static int litPixelsIn(int x0, int y0, int w, int h) {
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
        // An RGBA row is a multiple of four bytes, so the default pack alignment adds no padding
        // and the vector is exactly large enough.
        glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        int lit = 0;
        for (size_t i = 0; i < px.size(); i += 4) lit += (px[i] + px[i + 1] + px[i + 2]) > 200;
        return lit;
    }

    // A tolerance of 8 per channel absorbs rounding in blending and filtering. Three separate
    // checks make the failure message show which channel is off.
    static void expectColour(int x, int y, Rgb expected, const char* what) {
        Rgb got = pixelAt(x, y);
        EXPECT_NEAR(got.r, expected.r, 8) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.g, expected.g, 8) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.b, expected.b, 8) << what << " at " << x << "," << y;
    }

    static CCEGLView* view_;
};

CCEGLView* RenderTest::view_ = nullptr;

}  // namespace

TEST_F(RenderTest, ColourLayerFillsItsRectangleWithBlending) {
    // Covers x 10 to 50 and y 10 to 40. The blue layer drawn after it covers x 30 to 70, so the
    // two overlap from 30 to 50. The order of the visits matters, because blending mixes with what
    // is already there.
    CCLayerColor* red = CCLayerColor::create(ccc4(255, 0, 0, 255), 40, 30);
    ASSERT_NE(red, nullptr);
    red->setPosition(CCPoint(10, 10));
    red->visit();
    // An alpha of 128 is about 0.502. Over red that leaves 255 * 0.498 = 127 red plus 128 blue;
    // over black only the 128 blue remain.
    CCLayerColor* halfBlue = CCLayerColor::create(ccc4(0, 0, 255, 128), 40, 30);
    halfBlue->setPosition(CCPoint(30, 10));
    halfBlue->visit();

    expectColour(20, 20, {255, 0, 0}, "red layer");
    expectColour(45, 20, {127, 0, 128}, "blue over red at half opacity");
    expectColour(65, 20, {0, 0, 128}, "blue over black");
    expectColour(100, 100, {0, 0, 0}, "outside");

    // Cleared right before the call, since otherwise a redraw requested earlier would satisfy the
    // check.
    s_bRedrawThisFrame = false;
    red->setOpacity(10);
    EXPECT_TRUE(s_bRedrawThisFrame) << "a new opacity asks for a redraw";
}

TEST_F(RenderTest, SpritesFromFilesSheetsAndTheTextureCache) {
    TempResourceRoot root;
    writeTwoColourPng(root.path() + "/two.png");
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();

    CCSprite* sprite = CCSprite::create("two.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(CCSize(4, 2)));
    // Asking for the same name again has to return the very texture the sprite loaded, not an
    // equal copy.
    EXPECT_EQ(cache->addImage("two.png"), sprite->getTexture()) << "one texture per file";
    sprite->setScale(20);  // 80 x 40 on screen
    // Centred here, the sprite spans x 40 to 120 and y 40 to 80. The samples at x 60 and 100 sit
    // in the middle of each half, well away from the seam at 80 where filtering could mix the
    // colours.
    sprite->setPosition(CCPoint(80, 60));
    sprite->visit();
    expectColour(60, 60, {0, 255, 0}, "left half");
    expectColour(100, 60, {0, 0, 255}, "right half");

    glClear(GL_COLOR_BUFFER_BIT);
    sprite->setFlipX(true);
    // The tint multiplies each channel. After the flip the left half is blue and stays (0, 0,
    // 255), while green times a green tint of 0 turns the right half black.
    sprite->setColor(ccc3(255, 0, 255));  // tint keeps only red and blue
    sprite->visit();
    expectColour(60, 60, {0, 0, 255}, "flipped, tinted left half");
    expectColour(100, 60, {0, 0, 0}, "flipped, tinted right half");

    // A frame of the right half only, through the frame cache.
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    // The rectangle is in texture pixels: columns 2 and 3, which are the blue ones.
    frames->addSpriteFrame(CCSpriteFrame::createWithTexture(sprite->getTexture(), CCRect(2, 0, 2, 2)), "blue");
    CCSprite* blue = CCSprite::createWithSpriteFrameName("blue");
    ASSERT_NE(blue, nullptr);
    // An unknown frame name has to give null, not an empty sprite.
    EXPECT_EQ(CCSprite::createWithSpriteFrameName("missing"), nullptr);
    // The flipped sprite left blue at (75, 60), so without this clear the check below would pass
    // even if the frame sprite drew nothing.
    glClear(GL_COLOR_BUFFER_BIT);
    blue->setScale(20);
    // The frame is 2 pixels wide, so scaled by 20 it spans x 60 to 100.
    blue->setPosition(CCPoint(80, 60));
    blue->visit();
    expectColour(75, 60, {0, 0, 255}, "frame sprite");

    s_bRedrawThisFrame = false;
    sprite->setDisplayFrame(frames->spriteFrameByName("blue"));
    EXPECT_TRUE(s_bRedrawThisFrame) << "showing a frame asks for a redraw";

    // The sheet names two.png as its texture, which is already cached. Its frame must therefore
    // share the sprite's texture, as the pointer comparison below checks.
    root.write("sheet.plist",
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
               "<key>green.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string>"
               "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
               "<key>sourceSize</key><string>{2,2}</string></dict></dict>"
               "<key>metadata</key><dict><key>format</key><integer>2</integer>"
               "<key>textureFileName</key><string>two.png</string></dict></dict></plist>");
    frames->addSpriteFramesWithFile("sheet.plist");
    CCSpriteFrame* green = frames->spriteFrameByName("green.png");
    ASSERT_NE(green, nullptr);
    EXPECT_TRUE(green->getRect().equals(CCRect(0, 0, 2, 2)));
    EXPECT_EQ(green->getTexture(), sprite->getTexture());

    EXPECT_EQ(cache->addImage("absent.png"), nullptr);
    writeTwoColourPng(root.path() + "/lonely.png");
    ASSERT_NE(cache->addImage("lonely.png"), nullptr);
    // Drops the textures that nothing but the cache holds. The sprites above are still alive
    // because no pool is drained within this test, so two.png has to survive.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey("lonely.png"), nullptr) << "held by the cache alone";
    EXPECT_EQ(cache->textureForKey("two.png"), sprite->getTexture()) << "still shown by sprites";
    frames->removeSpriteFrames();
    EXPECT_EQ(frames->spriteFrameByName("green.png"), nullptr);
    // The shared instance goes away here, so `frames` must not be used after this line. Later
    // tests then start without the frames added above.
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
}

TEST_F(RenderTest, LabelRendersTextAndKeepsItsTextureForTheSameString) {
    // Mixes Latin and Chinese characters, so a single label covers one-byte and multi-byte UTF-8.
    CCLabelTTF* label = CCLabelTTF::create("Hello 你好", "Microsoft YaHei", 24);
    ASSERT_NE(label, nullptr);
    CCSize size = label->getContentSize();
    EXPECT_GT(size.width, 60);
    EXPECT_GT(size.height, 15);
    label->setPosition(CCPoint(80, 60));
    label->visit();
    // The label is centred on its position, so its lower left corner is the centre minus half the
    // size. The float values are cut to whole pixels when passed.
    int lit = litPixelsIn(80 - size.width / 2, 60 - size.height / 2, size.width, size.height);
    EXPECT_GT(lit, 40) << "the text shows";
    // A dark corner shows that the lit pixels come from the label and not from a bright
    // background.
    EXPECT_EQ(litPixelsIn(0, 0, 20, 20), 0);

    CCTexture2D* texture = label->getTexture();
    // The counter reveals a new rendering of the text even if the texture pointer were to stay the
    // same.
    unsigned int updates = label->getTextureUpdateCount();
    s_bRedrawThisFrame = false;
    label->setString("Hello 你好");
    EXPECT_EQ(label->getTexture(), texture);
    EXPECT_EQ(label->getTextureUpdateCount(), updates);
    EXPECT_FALSE(s_bRedrawThisFrame) << "the same text asks for nothing";

    // The flag was just seen to be false, so it can only become true through this call.
    label->setString("Bye");
    EXPECT_NE(label->getTextureUpdateCount(), updates);
    EXPECT_TRUE(s_bRedrawThisFrame);
    EXPECT_LT(label->getContentSize().width, size.width);
    label->setString("");
    EXPECT_TRUE(label->getContentSize().equals(CCSizeZero));
}

namespace {

// Logs each callback as one letter, so a whole sequence of events can be compared as a string.
// Lower case stands for the hover and left button callbacks, upper case for the right button.
class CountingDelegate : public EGLTouchDelegate {
public:
    std::string phases;
    CCPoint last;
    // Needs a set with at least one touch, because the result of anyObject is used without a
    // check. Only the position is copied, so nothing refers to the touch afterwards.
    void note(char phase, CCSet* touches) {
        phases += phase;
        last = static_cast<CCTouch*>(touches->anyObject())->getLocationInView();
    }
    void touchesBegan(CCSet* t, CCEvent*) override { note('b', t); }
    void touchesMoved(CCSet* t, CCEvent*) override { note('m', t); }
    void touchesEnded(CCSet* t, CCEvent*) override { note('e', t); }
    void touchesCancelled(CCSet* t, CCEvent*) override { note('c', t); }
    void touchesHover(CCSet* t, CCEvent*) override { note('h', t); }
    void rightTouchesBegan(CCSet* t, CCEvent*) override { note('B', t); }
    void rightTouchesMoved(CCSet* t, CCEvent*) override { note('M', t); }
    void rightTouchesEnded(CCSet* t, CCEvent*) override { note('E', t); }
};

// Queues an event without handling it; the view sees it at the next pollEvents. SDL copies the
// event, so the local may go out of scope. `button` is ignored for motion.
void pushMouse(Uint32 type, Uint8 button, int x, int y, Uint32 windowId) {
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    // Motion and button data share the storage of one union, so only the member matching the type
    // may be filled in.
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = windowId;
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.windowID = windowId;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&event);
}

}  // namespace

TEST_F(RenderTest, EventPumpTurnsMouseIntoTouchesAndCloseIntoTheHandler) {
    CountingDelegate delegate;
    view_->setTouchDelegate(&delegate);
    // With the design size equal to the frame size the scale is 1, so the touch positions come out
    // equal to the mouse coordinates pushed below.
    view_->setDesignResolutionSize(kWidth, kHeight, kResolutionShowAll);
    Uint32 id = SDL_GetWindowID(view_->getWindow());
    // Pumping first moves waiting system events into the queue, where the flush can drop them.
    // Otherwise stray window or mouse events could add letters to the log.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    pushMouse(SDL_MOUSEMOTION, 0, 5, 5, id);                       // hover
    pushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5, id);   // right touch begins, captures
    pushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 6, 6, id);    // not alone: no touch
    pushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 6, 6, id);      // first release ends the capture
    pushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 5, id);     // no longer captured: nothing
    pushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, id);
    pushMouse(SDL_MOUSEMOTION, 0, 30, 40, id);
    pushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 31, 41, id);
    EXPECT_TRUE(view_->pollEvents());
    // The letters are hover, right press, then left press, move and release. The second press and
    // both releases of the first group add nothing, so there is no E.
    EXPECT_EQ(delegate.phases, "hBbme");
    EXPECT_TRUE(delegate.last.equals(CCPoint(31, 41)));
    EXPECT_FALSE(view_->isMouseCaptured());

    int closes = 0;
    view_->setCloseHandler([&closes] { ++closes; });
    SDL_Event close;
    SDL_zero(close);
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = id;
    SDL_PushEvent(&close);
    // Pushing only queues the events, so the flag is still cleared in time: both are handled in
    // the pollEvents below.
    s_bRedrawThisFrame = false;
    // The copy keeps the type and window id; only the kind of window event differs.
    SDL_Event expose = close;
    expose.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&expose);
    // A close request runs the handler but does not end the pump. Only the SDL_QUIT further down
    // makes pollEvents return false.
    EXPECT_TRUE(view_->pollEvents());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(s_bRedrawThisFrame) << "an exposed window is drawn again";

    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(view_->pollEvents());
    // The view outlives this test, while the delegate and the counter captured by the handler are
    // locals, so both links are cut before they go.
    view_->setTouchDelegate(nullptr);
    view_->setCloseHandler(nullptr);
}

namespace {

void pushKey(Uint32 type, SDL_Keycode sym, Uint16 mod, Uint32 windowId) {
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.key.windowID = windowId;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Only the key symbol and modifiers are set; the scancode stays zero, so the translation under
    // test has to work from the symbol.
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

void pushText(const char* utf8, Uint32 windowId) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_TEXTINPUT;
    event.text.windowID = windowId;
    // The event holds a small fixed buffer. Copying one byte less than its size into zeroed memory
    // keeps the text terminated, and longer text is cut.
    strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    SDL_PushEvent(&event);
}

// Each callback appends its own digit, so the string shows both which messages came and in which
// order.
class KeypadLog : public CCObject, public CCKeypadDelegate {
public:
    std::string types;
    void keyBackClicked() override { types += "1"; }
    void keyMenuClicked() override { types += "2"; }
    void keyBackReleased() override { types += "3"; }
    void keyMenuReleased() override { types += "4"; }
};

class FocusLog : public CCKeyboardFocus {
public:
    std::string seen;
    void onFocusKey(int virtualKey, bool down) override { seen += (down ? "d" : "u") + std::to_string(virtualKey) + " "; }
    void onFocusText(const char* utf8) override { seen += std::string("t:") + utf8 + " "; }
    // The pretend field covers the corner below 50 in both directions: a click at (10, 10) is
    // inside, one at (90, 90) outside.
    bool containsWindowPoint(float x, float y) const override { return x < 50 && y < 50; }
    void onFocusLost() override { seen += "lost "; }
};

}  // namespace

TEST_F(RenderTest, KeysReachTheStrokeHookAsVirtualKeysThenTheKeypad) {
    Uint32 id = SDL_GetWindowID(view_->getWindow());
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::string strokes;
    view_->setKeyStrokeHook([&strokes](bool down, int vk) { strokes += (down ? "d" : "u") + std::to_string(vk) + " "; });
    KeypadLog keypad;
    CCKeypadDispatcher* dispatcher = CCDirector::sharedDirector()->getKeypadDispatcher();
    dispatcher->addDelegate(&keypad);

    // Escape gives 1 when pressed and 3 when released, Shift+F2 gives 2 and Shift+F1 gives 1,
    // hence "1321". Either Shift key serves.
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE, 0, id);
    pushKey(SDL_KEYUP, SDLK_ESCAPE, 0, id);
    pushKey(SDL_KEYDOWN, SDLK_F2, KMOD_LSHIFT, id);
    pushKey(SDL_KEYDOWN, SDLK_F2, 0, id);          // F2 alone: a stroke, no keypad message
    pushKey(SDL_KEYDOWN, SDLK_F1, KMOD_RSHIFT, id);
    pushKey(SDL_KEYDOWN, SDLK_a, KMOD_LALT, id);   // a system key: nothing at all
    pushKey(SDL_KEYUP, SDLK_a, 0, id);
    pushText("x", id);                              // nothing focused: dropped
    EXPECT_TRUE(view_->pollEvents());
    // The hook gets virtual key codes, not SDL symbols: SDLK_a is 97 but arrives as 65. The press
    // with Alt leaves no trace, while the later release without it does.
    EXPECT_EQ(strokes, "d27 u27 d113 d113 d112 u65 ");
    EXPECT_EQ(keypad.types, "1321");

    FocusLog focus;
    view_->setKeyboardFocus(&focus);
    // Emptied so that the check below sees only strokes that got past the focused field.
    strokes.clear();
    pushKey(SDL_KEYDOWN, SDLK_RETURN, 0, id);
    // One character of three UTF-8 bytes, which has to arrive in one piece.
    pushText("\xe4\xbd\xa0", id);
    pushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, id);  // inside the field
    pushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10, id);
    pushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 90, 90, id);  // outside: the field loses the focus
    pushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 90, 90, id);
    EXPECT_TRUE(view_->pollEvents());
    EXPECT_EQ(focus.seen, "d13 t:\xe4\xbd\xa0 lost ");
    EXPECT_EQ(strokes, "") << "the focused field takes the keys";
    view_->setKeyboardFocus(nullptr);

    int calls = 0;
    unsigned int seenMessage = 0, seenId = 0;
    int seenParam = 0;
    view_->setHotKeyCallback([&](unsigned int message, unsigned int wParam, int lParam, bool* processed) {
        ++calls;
        seenMessage = message;
        seenId = wParam;
        seenParam = lParam;
        EXPECT_FALSE(*processed);
        return 0;
    });
    // The second parameter packs the key into the high 16 bits and the modifiers into the low
    // ones: 0x41 << 16 | 0x0002 = 0x00410002.
    view_->dispatchHotKey(7, 0x0002 /* control */, 0x41);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenMessage, 786u);
    EXPECT_EQ(seenId, 7u);
    EXPECT_EQ(seenParam, 0x00410002);
    // The callback and the hook capture locals by reference, so they must be gone from the view
    // before the test returns.
    view_->setHotKeyCallback(nullptr);
    view_->setKeyStrokeHook(nullptr);
    dispatcher->removeDelegate(&keypad);
    // The handler that held the delegate is autoreleased and looks at it as
    // it goes: drain the pool while `keypad` still lives, not in a later test.
    CCPoolManager::sharedPoolManager()->pop();
}
