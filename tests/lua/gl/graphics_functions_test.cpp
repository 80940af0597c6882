// The scripts' graphics and node functions on the real window under Xvfb:
// screenshots keep the row order, QR codes decode back (zbarimg), a menu in
// a scroll view reacts only inside the visible area, fades run on scheduler
// ticks, shader programs are shared by name and never cached broken,
// animations come from dictionaries, and nil objects give neutral answers.
#include <gtest/gtest.h>

#include <climits>

#include <cstdio>
#include <string>
#include <vector>
#include <memory>

#include "CCActionManager.h"
#include "CCAnimationCache.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCFileUtils.h"
#include "CCGLProgram.h"
#include "CCImage.h"
#include "CCLayerColor.h"
#include "CCMenuItem.h"
#include "CCMenuWithTouchRectEx.h"
#include "CCNotificationCenter.h"
#include "CCScheduler.h"
#include "CCScrollView.h"
#include "CCShaderCache.h"
#include "CCSprite.h"
#include "CCSpriteFrame.h"
#include "CCSpriteFrameCache.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "CCTouch.h"
#include "GameLog.h"
#include "ScriptNodeFunctions.h"
#include "ScriptQrCode.h"
#include "ScriptScreenshots.h"
#include "ScriptShaderPrograms.h"
#include "ScriptStateFixture.h"
#include "TestFiles.h"
#include "ccGLStateCache.h"
#include "ccShaders.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "GlTouches.h"
#include "SharedWindow.h"
#include "ScopedEnvironment.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// The tests share this window size in their numbers: the colour boundary in the screenshot test
// lies at 120 / 2 = 60, its texel buffer holds 160 x 120 x 4 = 76800 bytes, and the touch points
// of the menu test must fit inside 160 x 120.
const int kWidth = 160;
const int kHeight = 120;

// Gives each test the shared window with one drawing unit per pixel and a data folder of its own.
// dataHome_ is declared after scratch, so it is destroyed first, while the folder whose path it
// was given still exists.
class GraphicsFunctionsTest : public ScriptStateFixture {
 protected:
  void SetUp() override {
    ScriptStateFixture::SetUp();
    // A fatal assertion leaves SetUp and gtest then skips the test body, but TearDown still runs,
    // so TearDown may rely on nothing that is set up below this line.
    ASSERT_NE(useSharedWindow(kWidth, kHeight), nullptr);
    glViewport(0, 0, kWidth, kHeight);
    kmGLMatrixMode(KM_GL_PROJECTION);
    // The projection is multiplied onto the current matrix further down, so the stack must start
    // from identity here. Otherwise the projection left by an earlier user of the shared window
    // would be combined with this one.
    kmGLLoadIdentity();
    kmMat4 ortho;
    // Puts (0, 0) at the lower left corner and (160, 120) at the upper right, so node positions
    // and touch points in the tests can be read as window pixels.
    kmMat4OrthographicProjection(&ortho, 0, kWidth, 0, kHeight, -1024, 1024);
    kmGLMultMatrix(&ortho);
    // Leaves the model-view stack current, because nodes push and multiply their transforms on
    // whichever stack is selected when they are visited.
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    dataHome_ = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", scratch.path().c_str());
    // Comes after the variable is set: the shared file object is dropped, so the next
    // sharedFileUtils() call builds a new one with the scratch folder already in the environment.
    CCFileUtils::purgeFileUtils();
  }
  void TearDown() override {
    // Drops the file object made during the test, so that later code does not go on using one
    // created for this test's scratch folder.
    CCFileUtils::purgeFileUtils();
    ScriptStateFixture::TearDown();
  }
  // Advances the scheduler by hand, with no real time passing. The step 1/64 is exact in binary,
  // so the sum has no rounding error: tick(0.25f) makes exactly 16 updates and tick(0.5f) makes
  // 32. Zero or a negative time makes none.
  static void tick(float seconds) {
    for (float t = 0; t < seconds; t += 1.f / 64) CCDirector::sharedDirector()->getScheduler()->update(1.f / 64);
  }
  ScratchFolder scratch;
  std::unique_ptr<ScopedEnvironment> dataHome_;
};

// Runs zbarimg through the shell and returns what it prints, without the closing newlines. --raw
// leaves out the code type that is otherwise printed before the text. The path stands in single
// quotes, so it must not contain one itself.
std::string decodeWithZbar(const std::string& png) {
  // The pointer closes the pipe with pclose on each way out; a null pipe never reaches the
  // deleter.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("zbarimg --raw -q '" + png + "' 2>/dev/null").c_str(), "r"), pclose);
  if (!pipe) return "(no zbarimg)";
  std::string out;
  // Output longer than the buffer is no problem: fgets hands it over in pieces of at most 255
  // characters, and the loop joins them.
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Looks at the first three bytes only, so it works for pixels with and without an alpha byte. The
// limits leave some room for colour values that are not exactly 0 or 255.
bool isRed(const unsigned char* px) { return px[0] > 200 && px[1] < 50 && px[2] < 50; }
bool isBlue(const unsigned char* px) { return px[0] < 50 && px[1] < 50 && px[2] > 200; }

// Counts the calls and does nothing else: the base class versions are not called. The counts show
// whether a menu reports entering and leaving once or on each mouse move.
class HoverCountingItem : public CCMenuItem {
 public:
  int hovers = 0, unhovers = 0;
  void hovered() override { ++hovers; }
  void unhovered() override { ++unhovers; }
};

}  // namespace

// Reads one known picture back in two ways, as a saved file and as a texture. The two differ in
// row order: the file starts with the red top row, the texture with the blue bottom row.
TEST_F(GraphicsFunctionsTest, ScreenshotsKeepTheRowOrder) {
  // Bottom half blue, top half red.
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The layer is 160 x 60 and is moved up by 60, so it covers the upper half and leaves the blue
  // clear colour below it. Calling visit() directly draws it at once, without a running scene.
  CCLayerColor* top = CCLayerColor::create(ccc4(255, 0, 0, 255), kWidth, kHeight / 2);
  top->setPosition(CCPoint(0, kHeight / 2));
  top->visit();

  // Only the last nine characters are compared, which is the length of \"/shot.png\", because the
  // folder in front of them changes with the scratch folder.
  EXPECT_EQ(run("local path, ok = saveScreenshot('shot.png') return path:sub(-9), ok"), "ok: \"/shot.png\", true");
  const std::string path = CCFileUtils::sharedFileUtils()->getWritablePath() + "shot.png";
  CCImage* saved = new CCImage();
  ASSERT_TRUE(saved->initWithImageFile(path.c_str()));
  // The saved picture may have three or four bytes per pixel, so the row length is taken from the
  // image: 480 or 640 bytes at a width of 160. With four, the last row starts at 119 x 640 =
  // 76160.
  const int stride = saved->getWidth() * (saved->hasAlpha() ? 4 : 3);
  EXPECT_EQ(saved->getWidth(), kWidth);
  EXPECT_TRUE(isRed(saved->getData())) << "the file's first row is the top one";
  EXPECT_TRUE(isBlue(saved->getData() + (saved->getHeight() - 1) * stride));
  saved->release();

  // The folder does not exist, so the file cannot be written. The script gets false as the second
  // result instead of an error.
  EXPECT_EQ(run("local path, ok = saveScreenshot('no/such/folder/shot.png') return ok"), "ok: false");

  CCSprite* sprite = getScreenshotSprite();
  ASSERT_NE(sprite, nullptr);
  EXPECT_TRUE(sprite->isFlipY()) << "GL rows run bottom-up";
  // The captured picture is in window pixels while nodes are laid out in view units, so the sprite
  // is scaled by the inverse of the view's scale. At a view scale of 2 it would be 0.5.
  EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.0f / CCEGLView::sharedOpenGLView()->getScaleX());
  // glGetTexImage writes the whole of level 0 whatever the size of the buffer, so this relies on
  // the screenshot texture being exactly as large as the window.
  std::vector<unsigned char> texels(kWidth * kHeight * 4);
  // Binding through the cocos2d helper keeps its record of the bound texture correct; a plain
  // glBindTexture would leave that record out of date for later drawing.
  ccGLBindTexture2D(sprite->getTexture()->getName());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  EXPECT_TRUE(isBlue(texels.data()));
  EXPECT_TRUE(isRed(texels.data() + (kHeight - 1) * kWidth * 4));
}

// Takes a code the whole way round: text to texture, texels to a PNG, and the PNG through an
// independent decoder back to text. After that it checks how the module size is chosen and which
// arguments are refused.
TEST_F(GraphicsFunctionsTest, QrCodesDecodeBack) {
  const char* text = "https://example.org/room?id=42";
  CCTexture2D* texture = qrencodeToTextureLua(text, 4, ccc4(0, 0, 0, 255), ccc4(255, 255, 255, 255));
  ASSERT_NE(texture, nullptr);
  const int side = static_cast<int>(texture->getPixelsWide());
  // Content size and pixel size must agree, which means the texture has no padding around the code
  // and the read-back below can treat it as a plain square.
  EXPECT_FLOAT_EQ(texture->getContentSize().width, side);
  std::vector<unsigned char> texels(static_cast<size_t>(side) * side * 4);
  ccGLBindTexture2D(texture->getName());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  CCImage* image = new CCImage();
  ASSERT_TRUE(image->initWithImageData(texels.data(), static_cast<int>(texels.size()), CCImage::kFmtRawData, side,
                                       side, 8));
  const std::string png = scratch / "qr.png";
  // The second argument asks for a file without the alpha channel.
  ASSERT_TRUE(image->saveToFile(png.c_str(), true));
  image->release();
  EXPECT_EQ(decodeWithZbar(png), text);

  // Sizes: a 25-module code asked for 200 pixels gets 8 per module.
  EXPECT_EQ(qrModulePixels(-200, 25, 1, 4096), 8);
  // A negative size is the wanted side of the code in pixels, to be divided by its modules: 199 /
  // 25 = 7.96, which rounds to 8. The margin does not take part in this division.
  EXPECT_EQ(qrModulePixels(-199, 25, 1, 4096), 8) << "halves round up";
  // Here the margin does count: 25 modules and one more on each side make 27. At 10 pixels each
  // that is 270, over the limit of 100, so the result is 100 / 27 = 3, rounded down.
  EXPECT_EQ(qrModulePixels(10, 25, 1, 100), 3) << "capped at the largest texture";
  EXPECT_EQ(qrModulePixels(0, 25, 1, 4096), 0);
  EXPECT_EQ(qrModulePixels(4, 25, -1, 4096), 0);
  // The side of 200 covers the code alone. With the default margin the texture has 27 modules of 8
  // pixels, which gives 216.
  EXPECT_EQ(run("local t = qrencodeToTexture('HELLO', -200, ccc4(0,0,0,255), ccc4(255,255,255,255), 2) "
                "return t:getPixelsWide()"),
            "ok: 216") << "version 2 is 25 modules";
  // Three values that cannot give a code: a module size of 0, a margin of -1 and a level of 9.
  // Each is answered with nil, not with a script error.
  EXPECT_EQ(run("return qrencodeToTexture('x', 0, ccc4(0,0,0,255), ccc4(255,255,255,255)), "
                "qrencodeToTexture('x', 4, ccc4(0,0,0,255), ccc4(255,255,255,255), 0, 2, 2, 1, -1), "
                "qrencodeToTexture('x', 4, ccc4(0,0,0,255), ccc4(255,255,255,255), 0, 9)"),
            "ok: nil, nil, nil");
  // A missing colour is a mistake in the call itself, so it raises an argument error, unlike the
  // nil for values that are out of range.
  EXPECT_EQ(run("return qrencodeToTexture('x', 4, nil, ccc4(255,255,255,255))"),
            argumentError("qrencodeToTexture", 3, "nil", "value"));
}

// Module sizes and margins anywhere in the 32-bit range: the size is worked
// out without overflow and what no texture can hold gives nil.
TEST_F(GraphicsFunctionsTest, QrSizesNearTheIntegerLimitsNeverOverflow) {
  struct Case {
    int moduleSize, codeWidth, margin, maxSide, expected;
  };
  // Each row would overflow if worked out in 32 bits. In the first, 21 + 2 x 2147483647 is past
  // the limit before any size is chosen. In the third, INT_MIN cannot even be negated. The capped
  // results are plain divisions: 16384 / 21 = 780 and 4096 / 21 = 195.
  const Case cases[] = {
      {INT_MAX, 21, INT_MAX, 16384, 0},  // the side alone is past any texture
      {INT_MAX, 21, 0, 16384, 780},      // capped to the largest texture
      {INT_MIN, 21, 0, 4096, 195},       // the widest side wanted, capped
      {INT_MAX, INT_MAX, 0, INT_MAX, 1},
      {4, 21, 1, 0, 0},                  // no texture size known: nothing fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.moduleSize) + " x " + std::to_string(c.margin));
    EXPECT_EQ(qrModulePixels(c.moduleSize, c.codeWidth, c.margin, c.maxSide), c.expected);
  }
  // The second margin is the subtle one: 2 x 1073741823 = 2147483646 still fits in 32 bits, but
  // adding even the smallest code of 21 modules does not. The text version refuses with an empty
  // string where the texture version gives nil.
  EXPECT_EQ(run("return qrencodeToTexture('x', 2147483647, ccc4(0,0,0,255), ccc4(255,255,255,255), 0, 2, 2, 1, "
                "2147483647), qrencodeToTexture('x', -2147483648, ccc4(0,0,0,255), ccc4(255,255,255,255), 0, 2, 2, "
                "1, 1073741823), qrencodeToString('x', 0, 2, 2, 1, 2147483647)"),
            "ok: nil, nil, \"\"");
  // Each refused texture says why in the game log.
  const std::string log = readWholeFile(getGameLogPath());
  // Two textures were refused above, so the prefix has to turn up twice; the second search starts
  // one character after the first match so that it cannot find the same one again.
  const size_t first = log.find("qrencodeToTexture: ");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find("qrencodeToTexture: ", first + 1), std::string::npos) << log;
}

// Every module is written two characters wide, so that it looks about square in text. A 21-module
// code with a margin of 1 therefore gives 23 lines of 46 characters.
TEST_F(GraphicsFunctionsTest, QrTextIsAnEvenGridWithLightMargins) {
  const std::string code = qrencodeToStringLua("HELLO", 0, 2, 2, 1, 1);
  ASSERT_FALSE(code.empty());
  std::vector<std::string> lines;
  // Takes only text that ends in a newline as a line; anything after the last newline would be
  // left out.
  for (size_t at = 0, end; (end = code.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(code.substr(at, end - at));
  const size_t width = lines.size() - 2;  // the code's modules, without the margin rows
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 2 * (width + 2));
  EXPECT_EQ(lines.front().find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(lines.back().find_first_not_of(' '), std::string::npos);
  // Skips the two characters of the left margin module. A finder pattern is seven modules wide, so
  // its dark top edge is 14 characters.
  EXPECT_EQ(lines[1].substr(2, 14), "##############") << "a finder pattern's top edge";
  EXPECT_EQ(run("return qrencodeToString('x', 0, 2, 0), qrencodeToString('x', 0, 7), qrencodeToString('x', 0, 2, 2, 1, -1)"),
            "ok: \"\", \"\", \"\"") << "digits-only hint for a whole text, bad level, negative margin";
}

// The view covers x 20 to 120 and y 10 to 110 of the window. Its lower left corner is also that of
// the content, so content (50, 50) is window (70, 60), inside, and content (50, 150) is window
// (70, 160), above the visible part.
TEST_F(GraphicsFunctionsTest, MenuInAScrollViewTakesTouchesOnlyInItsVisibleArea) {
  // A 100 x 100 view at (20, 10); the content is 300 high and shows its
  // bottom, so the item at content height 150 lies above the view.
  CCScrollView* view = CCScrollView::create(CCSize(100, 100), nullptr);
  view->setPosition(CCPoint(20, 10));
  view->setContentSize(CCSize(100, 300));
  CCMenu* menu = createCCMenuWithTouchRect();
  menu->setPosition(CCPoint(0, 0));  // init puts a menu at the window's centre
  HoverCountingItem* inside = new HoverCountingItem();
  inside->autorelease();
  inside->initWithTarget(nullptr, nullptr);
  // The items have no picture to take a size from, and the menu finds the touched item by its
  // content size, so the size must be set here.
  inside->setContentSize(CCSize(40, 20));
  inside->setPosition(CCPoint(50, 50));
  HoverCountingItem* above = new HoverCountingItem();
  above->autorelease();
  above->initWithTarget(nullptr, nullptr);
  above->setContentSize(CCSize(40, 20));
  above->setPosition(CCPoint(50, 150));
  menu->addChild(inside);
  menu->addChild(above);
  view->addChild(menu);

  struct Case {
    CCPoint at;
    bool taken;
  } cases[] = {{CCPoint(70, 60), true}, {CCPoint(70, 160), false}};
  for (const Case& c : cases) {
    CCTouch* touch = touchAt(c.at.x, c.at.y);
    EXPECT_EQ(menu->ccTouchBegan(touch, nullptr), c.taken) << c.at.y;
    // A menu that follows a touch refuses to begin another, so each accepted touch is cancelled
    // before the next case. A refused touch must not be cancelled, as the menu is not following
    // one.
    if (c.taken) menu->ccTouchCancelled(touch, nullptr);
  }
  // A rectangle set by the script replaces the scroll view's visible area: the point refused in
  // the loop above is now accepted.
  setTouchRectOfCCMenuWithTouchRect(menu, CCRect(0, 140, 100, 30));
  EXPECT_TRUE(menu->ccTouchBegan(touchAt(70, 160), nullptr)) << "its own rectangle wins";
  menu->ccTouchCancelled(touchAt(70, 160), nullptr);
  // An empty rectangle takes the setting back, so the hover checks below work with the visible
  // area again.
  setTouchRectOfCCMenuWithTouchRect(menu, CCRect(0, 0, 0, 0));

  // Hovering: in on the item, then out of the visible area over the other one.
  EXPECT_TRUE(menu->ccMouseHover(touchAt(70, 60), nullptr));
  EXPECT_EQ(inside->hovers, 1);
  // Both of these points are outside the visible area. The first move leaves the inside item, and
  // the second must not report that again. The item up there is never told of a hover, although
  // the pointer is over it.
  EXPECT_FALSE(menu->ccMouseHover(touchAt(70, 160), nullptr));
  EXPECT_FALSE(menu->ccMouseHover(touchAt(70, 170), nullptr));
  EXPECT_EQ(inside->unhovers, 1) << "told once";
  EXPECT_EQ(above->hovers, 0);
  EXPECT_EQ(CCMenuItem::getHoveredItem(), nullptr);

  // With no scroll view among its parents and no rectangle of its own, the menu has nothing to
  // limit it. The item lies beyond the area of the view above, near the window's corner.
  CCMenu* loose = createCCMenuWithTouchRect();
  loose->setPosition(CCPoint(0, 0));
  CCMenuItem* item = CCMenuItem::create();
  item->setContentSize(CCSize(10, 10));
  item->setPosition(CCPoint(150, 110));
  loose->addChild(item);
  EXPECT_TRUE(loose->ccTouchBegan(touchAt(150, 110), nullptr)) << "outside any scroll view: anywhere";
  loose->ccTouchCancelled(touchAt(150, 110), nullptr);
}

// A node without colour sits between the two that have an opacity, so the fade has to pass through
// it to reach the leaf. The range 0 to 255 is relative to each node's own opacity: the root ends
// at 200 and the leaf at 100.
TEST_F(GraphicsFunctionsTest, FadesRunThroughTheSubtreeOnSchedulerTicks) {
  CCNodeRGBA* root = CCNodeRGBA::create();
  root->setOpacity(200);
  CCNode* plain = CCNode::create();
  CCNodeRGBA* leaf = CCNodeRGBA::create();
  leaf->setOpacity(100);
  plain->addChild(leaf);
  root->addChild(plain);
  // The root belongs to no running scene, so it is entered by hand. Actions on a node that is not
  // running stay paused, and the ticks below would change nothing.
  root->onEnter();
  recursiveEaseFade(root, 0.5f, 0, 255, 2);
  // No tick has run yet: the start value is applied by the call itself, so the nodes do not show
  // at full opacity for a frame.
  EXPECT_EQ(root->getOpacity(), 0);
  EXPECT_EQ(leaf->getOpacity(), 0);
  // This is half of the fade's 0.5 seconds. A linear fade of the leaf to 100 would have reached 50
  // at most, so a higher value shows the easing.
  tick(0.25f);
  EXPECT_GT(leaf->getOpacity(), 50) << "eased out: more than half way at half time";
  // Brings the total to 0.75 seconds, well past the end, so the check does not depend on which
  // tick finishes the fade.
  tick(0.5f);
  EXPECT_EQ(root->getOpacity(), 200) << "back to its own opacity";
  EXPECT_EQ(leaf->getOpacity(), 100);
  root->onExit();
}

TEST_F(GraphicsFunctionsTest, ShaderProgramsAreSharedByNameAndNeverCachedBroken) {
  const char* gray = "varying vec4 v_fragmentColor; varying vec2 v_texCoord;"
                     "void main() { vec4 c = texture2D(CC_Texture0, v_texCoord); gl_FragColor = vec4(c.g, c.g, c.g, c.a); }";
  const char* red = "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }";
  CCSprite* first = CCSprite::create();
  CCSprite* second = CCSprite::create();
  setCCGLProgram(first, "TestGrayProgram", ccPositionTextureColor_vert, gray);
  setCCGLProgram(second, "TestGrayProgram", ccPositionTextureColor_vert, red);
  // Fatal, because two null programs would also pass the equality check that follows.
  ASSERT_NE(first->getShaderProgram(), nullptr);
  EXPECT_EQ(first->getShaderProgram(), second->getShaderProgram()) << "the second sources are ignored";
  EXPECT_EQ(CCShaderCache::sharedShaderCache()->programForKey("TestGrayProgram"), first->getShaderProgram());

  CCGLProgram* before = second->getShaderProgram();
  // Taken before the broken program is tried. The count must be the same afterwards, otherwise a
  // program that never compiled would be kept for rebuilding.
  const size_t recorded = CCGLProgramReloader::sharedReloader()->recordCount();
  setCCGLProgram(second, "TestBrokenProgram", ccPositionTextureColor_vert, "void main() { this is not glsl }");
  EXPECT_EQ(second->getShaderProgram(), before) << "a broken program changes nothing";
  EXPECT_EQ(CCShaderCache::sharedShaderCache()->programForKey("TestBrokenProgram"), nullptr);
  EXPECT_EQ(CCGLProgramReloader::sharedReloader()->recordCount(), recorded);

  // This event makes the reloader rebuild the recorded programs. OpenGL never uses 0 as a program
  // name, so a value other than 0 shows that the object holds a program again.
  CCNotificationCenter::sharedNotificationCenter()->postNotification("event_come_to_foreground");
  EXPECT_NE(first->getShaderProgram()->getProgram(), 0u) << "rebuilt from its sources";
  // With no node to use it, the program is not put into the cache either.
  EXPECT_EQ(run("setCCGLProgram(nil, 'TestNilNode', ccPositionTextureColor_vert, ccPositionTextureColor_frag)"), "ok: ");
  EXPECT_EQ(CCShaderCache::sharedShaderCache()->programForKey("TestNilNode"), nullptr);
}

TEST_F(GraphicsFunctionsTest, ImagesLoadAsynchronouslyForScripts) {
  CCImage* image = new CCImage();
  // Two by two pixels with four bytes each, 16 bytes in all.
  unsigned char pixels[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  ASSERT_TRUE(image->initWithImageData(pixels, sizeof pixels, CCImage::kFmtRawData, 2, 2, 8));
  const std::string png = scratch / "tiny.png";
  ASSERT_TRUE(image->saveToFile(png.c_str(), false));
  image->release();

  // Loads the picture into the texture cache first, so the request below is served from there and
  // its callback can set the local variable before the chunk returns.
  ASSERT_NE(CCTextureCache::sharedTextureCache()->addImage(png.c_str()), nullptr);
  EXPECT_EQ(run("local got asyncLoadImage('" + png + "', function(ok) got = ok end) return got"), "ok: true")
      << "a cached picture answers before the call returns";
  // The result goes to a global, because the callback runs after this chunk has ended and later
  // chunks have to read it.
  EXPECT_EQ(run("missing = 'pending' asyncLoadImage('" + scratch.path() + "/none.png', function(ok) missing = ok end, true)"),
            "ok: ");
  // No main loop is running here, so the finished loads are collected by hand. The loop gives up
  // after 6000 rounds of 10 ms, about a minute; the value is then still pending and the check
  // below fails.
  for (int i = 0; i < 6000 && run("return missing") == "ok: \"pending\""; ++i) {
    CCTextureCache::sharedTextureCache()->addImageAsyncCallBack(1.f / 60);
    usleep(10000);
  }
  EXPECT_EQ(run("return missing"), "ok: false");

  // Raw data: the length never reads past the string.
  EXPECT_EQ(run("local data = getFileData('" + png + "') local img = newCCImageWithImageData(data, #data + 100) "
                "local w = img:getWidth() img:release() return w"),
            "ok: 2");
  // The script gets an image object even here and has to release it itself; 13 is the exact length
  // of the text.
  EXPECT_EQ(run("local img = newCCImageWithImageData('not a picture', 13) local w = img:getWidth() img:release() return w"),
            "ok: 0") << "returned even when the bytes do not decode";
}

TEST_F(GraphicsFunctionsTest, AnimationsComeFromDictionaries) {
  // Any texture would do as a source of frames. A QR code has at least 21 modules, so at one pixel
  // each the two 4 x 4 areas fit.
  CCTexture2D* texture = qrencodeToTextureLua("frames", 1, ccc4(0, 0, 0, 255), ccc4(255, 255, 255, 255));
  ASSERT_NE(texture, nullptr);
  CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
  // The frames must be in the cache before the dictionary is loaded, since it refers to them by
  // name only.
  frames->addSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 4, 4)), "walk0.png");
  frames->addSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRect(4, 0, 4, 4)), "walk1.png");
  // \"walk\" names an unknown frame between two known ones, and \"still\" has no list of frames at
  // all.
  writeWholeFile(scratch / "anims.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>animations</key><dict>
  <key>walk</key><dict><key>delayPerUnit</key><real>0.25</real><key>frames</key><array>
    <dict><key>spriteframe</key><string>walk0.png</string></dict>
    <dict><key>spriteframe</key><string>missing.png</string></dict>
    <dict><key>spriteframe</key><string>walk1.png</string></dict>
  </array></dict>
  <key>still</key><dict><key>delayPerUnit</key><real>1</real></dict>
</dict></dict></plist>)");
  // Skipping the unknown frame closes the gap, so index 1 is walk1.png and not the third entry of
  // the list. Index 2 is then past the end and gives nil, as does any index into an animation that
  // was not added.
  EXPECT_EQ(run("addAnimationsToCacheWithFile('" + scratch.path() + "/anims.plist') "
                "local a = CCAnimationCache:sharedAnimationCache():animationByName('walk') "
                "return a:getFrames():count(), a:getDelayPerUnit(), "
                "getSpriteFrameByAnimationIdx('walk', 1) == CCSpriteFrameCache:sharedSpriteFrameCache():spriteFrameByName('walk1.png'), "
                "getSpriteFrameByAnimationIdx('walk', 2), getSpriteFrameByAnimationIdx('still', 0), "
                "CCAnimationCache:sharedAnimationCache():animationByName('still')"),
            "ok: 2, 0.25, true, nil, nil, nil") << "names not found are skipped; an entry without frames too";
  // Both caches are shared by the whole process, so the entries made here are taken out again.
  CCAnimationCache::purgeSharedAnimationCache();
  frames->removeSpriteFrames();
}

TEST_F(GraphicsFunctionsTest, NilObjectsGiveNeutralAnswers) {
  EXPECT_EQ(run("local r = getNodeRectInContainer(nil, nil) "
                "return getIsNodeReallyVisible(nil), isCCLayer(nil), isCCScrollView(nil), r.size.width"),
            "ok: false, false, false, 0");
  // These functions return nothing, so the chunk returns 1 itself to show that it ran to its end
  // without an error.
  EXPECT_EQ(run("recursiveEaseFade(nil, 1, 0, 255, 2) addAnimationsToCacheWithDict(nil) "
                "setTouchRectOfCCMenuWithTouchRect(nil, CCRect(0, 0, 1, 1)) return 1"),
            "ok: 1");
  EXPECT_EQ(run("return isCCLayer(CCLayer:create()), isCCLayer(CCNode:create()), "
                "isCCScrollView(CCScrollView:create()), isCCScrollView(CCLayer:create())"),
            "ok: true, false, true, false");
  // Each call answers with the setting that was in force before it: false at first, then the true
  // just set. The pair leaves the filter switched off.
  EXPECT_EQ(run("return setNearestFilter(true), setNearestFilter(false)"), "ok: false, true");
  EXPECT_EQ(run("local l = createLabelWithStroke('hi', 'Arial', 20, 1, 1, CCSize(0, 0), ccc3(255,255,255), true, ccc3(0,0,0), 2) "
                "return tolua.type(l), l:getString()"),
            "ok: \"CCLabelTTF\", \"hi\"");
  // One argument too many is an error and is not silently ignored.
  EXPECT_EQ(run("return saveScreenshot('a.png', 1)"), argumentError("saveScreenshot", 2, "number", "[no object]"));
}
