// Render texture: what is visited between begin and end lands in the
// texture, not on the screen; the view port and framebuffer come back;
// images read back run top row first when asked; bad sizes give nothing.
#include <gtest/gtest.h>

#include "TempResourceRoot.h"
#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCImage.h"
#include "CCLayerColor.h"
#include "CCRenderTexture.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "PixelView.h"
#include "SharedWindow.h"

using namespace cocos2d;

namespace {

// Alpha has to be high as well, so a pixel left at the transparent clear colour never counts as
// red.
bool isRed(const unsigned char* px) { return px[0] > 200 && px[1] < 50 && px[3] > 200; }

class RenderTextureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_NE(useSharedWindow(160, 120), nullptr);
  }
  void SetUp() override {
    beginPixelView(160, 120);
  }
  // Draining the pool here frees a test's autoreleased nodes before the next one starts.
  void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }
};

}  // namespace

TEST_F(RenderTextureTest, DrawsIntoTheTextureAndRestoresTheScreen) {
  CCRenderTexture* target = CCRenderTexture::create(40, 30);
  ASSERT_NE(target, nullptr);
  // Red over the top half of the texture.
  CCLayerColor* red = CCLayerColor::create(ccc4(255, 0, 0, 255), 40, 15);
  // With y counted upwards, the layer fills y 15 to 30 of the 30 pixel high texture.
  red->setPosition(CCPoint(0, 15));
  target->beginWithClear(0, 0, 0, 0);
  red->visit();
  target->end();

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 160);
  GLint framebuffer = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  // 0 is the window's own framebuffer; any other value would send later drawing into the texture.
  EXPECT_EQ(framebuffer, 0);
  unsigned char screen[4];
  // (5, 25) lies where the red layer would show if it had been drawn to the screen.
  glReadPixels(5, 25, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, screen);
  EXPECT_FALSE(isRed(screen)) << "nothing reached the screen";

  struct Case {
    bool flip;
    // GL reads rows from the bottom up, so without the flip the first row is the empty bottom one.
    bool firstRowRed;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    CCImage* image = target->newCCImage(c.flip);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 40);
    EXPECT_EQ(image->getHeight(), 30);
    const unsigned char* firstRow = image->getData();
    // Skips 29 rows of 40 RGBA pixels, 4640 bytes, to reach the last row.
    const unsigned char* lastRow = image->getData() + 29 * 40 * 4;
    EXPECT_EQ(isRed(firstRow), c.firstRowRed) << c.flip;
    EXPECT_EQ(isRed(lastRow), !c.firstRowRed) << c.flip;
    // The caller owns the image from newCCImage and has to release it.
    image->release();
  }

  // The node shows its texture on screen.
  target->setPosition(CCPoint(100, 60));
  target->visit();
  // The texture is centred on the node, covering x 80 to 120 and y 45 to 75. Its red half starts
  // at y 60, so this point is inside it.
  glReadPixels(101, 70, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, screen);
  EXPECT_TRUE(isRed(screen));
}

TEST_F(RenderTextureTest, SavesUnderTheWritablePathAndRefusesBadSizes) {
  TempResourceRoot root;
  CCRenderTexture* target = CCRenderTexture::create(8, 8);
  ASSERT_NE(target, nullptr);
  target->clear(0, 1, 0, 1);
  EXPECT_TRUE(target->saveToFile("rt.png"));
  CCImage* saved = new CCImage();
  EXPECT_TRUE(saved->initWithImageFile((CCFileUtils::sharedFileUtils()->getWritablePath() + "rt.png").c_str()));
  EXPECT_EQ(saved->getWidth(), 8);
  saved->release();
  // The same target saved as PNG just before, so it is the extension that is refused.
  EXPECT_FALSE(target->saveToFile("rt.bmp"));

  EXPECT_EQ(CCRenderTexture::create(0, 10), nullptr);
  EXPECT_EQ(CCRenderTexture::create(10, -1), nullptr);
  // 1 << 20 asks for a width of 1048576 pixels.
  EXPECT_EQ(CCRenderTexture::create(1 << 20, 4), nullptr) << "beyond the largest texture";
}
