// Animation files from disk on the real window: a capture of what a loaded
// animation draws (single images and a sprite sheet), the texture
// provider's caching, and the script class driven from Lua.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempResourceRoot.h"
#include "AnimationFileWriter.h"
#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "CCScheduler.h"
#include "CCSpriteFrame.h"
#include "LuaSWFAnimation.h"
#include "PlayerFixtures.h"
#include "ScriptApi.h"
#include "TestFiles.h"

extern "C" {
#include "lauxlib.h"
}

using namespace cocos2d;

namespace {

// A 4 x 2 picture: left half green, right half blue, opaque.
std::string twoColourPng() {
  std::vector<unsigned char> pixels;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      const unsigned char px[4] = {0, static_cast<unsigned char>(x < 2 ? 255 : 0),
                                   static_cast<unsigned char>(x < 2 ? 0 : 255), 255};
      pixels.insert(pixels.end(), px, px + 4);
    }
  }
  png_image image;
  // The simplified libpng interface expects a zeroed structure with its version set before any
  // call.
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = 4;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call gets no buffer and just stores the size the PNG needs; the second fills a
  // string of that size. The row stride 0 means rows without gaps, here 4 * 4 = 16 bytes each.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, &bytes[0], &size, 0, pixels.data(), 0, nullptr);
  return bytes;
}

// Describes a sheet with one unrotated frame covering the whole 4 x 2 picture, so the sheet frame
// and the single image show the same pixels. The frame name is the key by which an animation looks
// it up.
std::string sheetPlist(const std::string& frameName) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
         "<key>frames</key><dict><key>" + frameName + "</key><dict>"
         "<key>frame</key><string>{{0,0},{4,2}}</string><key>offset</key><string>{0,0}</string>"
         "<key>rotated</key><false/><key>sourceSize</key><string>{4,2}</string></dict></dict>\n"
         "<key>metadata</key><dict><key>format</key><integer>2</integer></dict>\n</dict></plist>\n";
}

struct Rgb {
  int r, g, b;
};

// Window coordinates count from the lower left corner. The back buffer is read, so the pixel has
// to be taken after drawing and before a buffer swap.
Rgb pixelAt(int x, int y) {
  unsigned char px[4] = {0, 0, 0, 0};
  glReadBuffer(GL_BACK);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return Rgb{px[0], px[1], px[2]};
}

// Draws the animation with its stage's lower left corner at the window's.
void drawAtOrigin(SWFAnimation* animation) {
  openTestWindow();
  // The fixture's stage is 4000 x 2000 twips. At 20 twips to a pixel that is 200 x 100, so its
  // middle belongs at 100,50.
  animation->setPosition(CCPoint(100, 50));
  animation->visit();
}

// Allows a difference of 8 per channel. A miss does not stop the loop, so one run reports each
// wrong point.
void expectPixels(const char* what, std::initializer_list<std::pair<std::pair<int, int>, Rgb>> expected) {
  for (const auto& p : expected) {
    const Rgb got = pixelAt(p.first.first, p.first.second);
    EXPECT_NEAR(got.r, p.second.r, 8) << what << " at " << p.first.first << "," << p.first.second;
    EXPECT_NEAR(got.g, p.second.g, 8) << what << " at " << p.first.first << "," << p.first.second;
    EXPECT_NEAR(got.b, p.second.b, 8) << what << " at " << p.first.first << "," << p.first.second;
  }
}

const Rgb kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0};

class AnimationFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { openTestWindow(); }
  // No main loop drains the autorelease pool here. Objects from factories such as CCNode::create
  // therefore stay alive through the test body and are released at this point.
  void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }
};

TEST_F(AnimationFilesTest, CapturesWhatVersionOneAndVersionTwoFilesDraw) {
  TempResourceRoot root;
  root.write("anim/" + imageNameOf(bitmapKey()), twoColourPng());
  root.write("anim/one.qva", version1Fixture());
  // The version 2 file finds its picture through a sheet named after the sheet key; inside it, the
  // frame carries the name the single image would have as a file.
  root.write("sheet/" + hexOf(sheetKey()) + ".png", twoColourPng());
  root.write("sheet/" + hexOf(sheetKey()) + ".plist", sheetPlist(imageNameOf(bitmapKey())));
  root.write("sheet/two.qva", version2Fixture());

  // Frame 0: the shape over 10..90 x 40..80 (depth 1) and sprite 3's shape
  // over 0..80 x 60..100 (depth 2, drawn over it).
  SWFAnimation* one = loadSWFAnimation("anim/one.qva", false);
  ASSERT_NE(one, nullptr);
  drawAtOrigin(one);
  // The depth 1 shape changes colour at x = 50, halfway through 10..90, and the sprite at x = 40.
  // So 20,50 is green and 70,50 blue, while 60,90 is blue from the sprite. 85,70 lies past the
  // sprite's edge at 80 and shows the shape below it.
  expectPixels("version 1, frame 0", {{{20, 50}, kGreen}, {{70, 50}, kBlue}, {{20, 90}, kGreen},
                                      {{60, 90}, kBlue}, {{85, 70}, kBlue}, {{120, 50}, kBlack}, {{5, 50}, kBlack}});
  // Frame 1 moves depth 1 to 30 px; the red multiply leaves green and blue as they are.
  one->gotoFrame(1, false, true);
  drawAtOrigin(one);
  // The shape now spans 30..110 with its colour change at 70. The points keep to y = 50, below the
  // sprite, which starts at y = 60.
  expectPixels("version 1, frame 1", {{{35, 50}, kGreen}, {{100, 50}, kBlue}, {{25, 50}, kBlack}});

  SWFAnimation* two = loadSWFAnimation("sheet/two.qva", false);
  ASSERT_NE(two, nullptr);
  drawAtOrigin(two);
  expectPixels("version 2", {{{20, 50}, kGreen}, {{70, 50}, kBlue}, {{20, 90}, kBlack}});
}

TEST_F(AnimationFilesTest, TexturesAreSharedAndFramesKeptPerAnimation) {
  TempResourceRoot root;
  root.write("anim/" + imageNameOf(bitmapKey()), twoColourPng());
  root.write("anim/one.qva", version1Fixture());
  SWFAnimation* first = loadSWFAnimation("anim/one.qva", false);
  SWFAnimation* second = loadSWFAnimation("anim/one.qva", false);
  ASSERT_TRUE(first && second);
  // 1 is the bitmap's id in the animation's image table, not a frame index.
  CCSpriteFrame* a = first->getTextureProvider()->getSpriteFrame(1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(first->getTextureProvider()->getSpriteFrame(1), a) << "served from the animation's own cache";
  CCSpriteFrame* b = second->getTextureProvider()->getSpriteFrame(1);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  // The two animations hold separate frame objects, yet both refer to one texture, so the picture
  // is not uploaded twice.
  EXPECT_EQ(a->getTexture(), b->getTexture());
  EXPECT_EQ(first->getTextureProvider()->getSpriteFrame(2), nullptr) << "not in the image table";

  // A sheet frame named in other letter case does not answer; neither does
  // a version-2 file whose sheet is missing.
  std::string upper = imageNameOf(bitmapKey());
  for (char& c : upper) c = static_cast<char>(toupper(c));
  root.write("sheet/" + hexOf(sheetKey()) + ".png", twoColourPng());
  root.write("sheet/" + hexOf(sheetKey()) + ".plist", sheetPlist(upper));
  root.write("sheet/two.qva", version2Fixture());
  root.write("nosheet/two.qva", version2Fixture());
  for (const char* path : {"sheet/two.qva", "nosheet/two.qva"}) {
    SWFAnimation* two = loadSWFAnimation(path, false);
    ASSERT_NE(two, nullptr) << path;
    // Both files still load; a missing sheet or frame shows up only when a frame is asked for, as
    // null.
    EXPECT_EQ(two->getTextureProvider()->getSpriteFrame(1), nullptr) << path;
  }
}

int tickLua(lua_State* L) {
  // A first argument that is not a number raises a Lua error here, before the scheduler is
  // touched.
  CCDirector::sharedDirector()->getScheduler()->update(static_cast<float>(luaL_checknumber(L, 1)));
  return 0;
}

TEST_F(AnimationFilesTest, ScriptClassFromLua) {
  const std::string script = sourcePath("tests/swf/lua/script_class.lua");
  TempResourceRoot root;
  root.write("anim/" + imageNameOf(bitmapKey()), twoColourPng());
  // Three frames labelled a, b, c, without jumps, at 10 frames a second.
  AnimationFileWriter w;
  // The counts have to agree with the calls that follow: two blocks, three frames, one record in
  // frame a, one image. The shape's bounds of 1600 x 800 twips are 80 x 40 pixels.
  w.header(1, 2).block(1, 1).bitmapEntry(4, 2).block(2, 1).shapeEntry(1, 0, 1600, 0, 800);
  w.trailer(0, 3).frame("a", 1).record(RecordSpec::place(1, 2)).frame("b", 0).frame("c", 0);
  w.stage(0, 4000, 0, 2000, 10.f, 1).image(1, bitmapKey());
  root.write("anim/three.qva", w.bytes());
  // Neither file is long enough for the four bytes of magic and version.
  root.write("anim/empty.qva", "");
  root.write("anim/short.qva", "Q");

  CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
  CCLuaStack* stack = CCLuaEngine::defaultEngine()->getLuaStack();
  lua_State* L = stack->getLuaState();
  registerScriptApi(L);
  lua_register(L, "tick", tickLua);
  CCNode* stage = CCNode::create();
  // Makes the node running without a scene, so children added by the script are entered at once
  // and their scheduled updates are not paused.
  stage->onEnter();
  stack->pushCCObject(stage, "CCNode");
  lua_setglobal(L, "stage");

  std::string failure;
  // The chunk is called only if it compiled. Either failure leaves one message on the Lua stack,
  // which is copied before the pop because Lua may then free it.
  if (luaL_loadfile(L, script.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
    failure = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error without text";
    lua_pop(L, 1);
  }
  // An expectation rather than an assertion, so the clean-up below also runs after a failed
  // script.
  EXPECT_EQ(failure, "");
  stage->removeAllChildren();
  stage->onExit();
  // The full collection runs while the Lua state and the stage still exist, before the engine is
  // removed.
  lua_gc(L, LUA_GCCOLLECT, 0);
  CCScriptEngineManager::sharedManager()->removeScriptEngine();
}

}  // namespace
