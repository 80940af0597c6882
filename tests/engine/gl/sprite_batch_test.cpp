// The sprite batch on the real window: quads of different nodes sharing a
// texture go out in one call while the picture stays what one call per
// sprite drew (positions, rotation, colour, opacity, drawing order); empty
// sprites issue no call; other drawing, blend changes, a scroll view's clip
// and a render texture each cut the batch where they must.
#include <gtest/gtest.h>

#include "CCAutoreleasePool.h"
#include "CCImage.h"
#include "CCLayerColor.h"
#include "CCRenderTexture.h"
#include "CCScrollView.h"
#include "CCSprite.h"
#include "CCTexture2D.h"
#include "PixelView.h"
#include "SharedWindow.h"
#include "ccMacros.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const int kWidth = 160;
const int kHeight = 120;

struct Rgb {
  int r, g, b;
};

Rgb pixelAt(int x, int y) {
  unsigned char px[4] = {0, 0, 0, 0};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return Rgb{px[0], px[1], px[2]};
}

::testing::AssertionResult showsColour(int x, int y, Rgb expected) {
  const Rgb got = pixelAt(x, y);
  if (std::abs(got.r - expected.r) <= 8 && std::abs(got.g - expected.g) <= 8 && std::abs(got.b - expected.b) <= 8) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << got.r << "," << got.g << "," << got.b
                                       << " instead of " << expected.r << "," << expected.g << "," << expected.b;
}

// Draw calls made by one visit of the node.
unsigned int drawCallsOf(CCNode* node) {
  const unsigned int before = g_uNumberOfDraws;
  node->visit();
  return g_uNumberOfDraws - before;
}

class SpriteBatchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_NE(useSharedWindow(kWidth, kHeight), nullptr); }
  void SetUp() override {
    beginPixelView(kWidth, kHeight);
    const unsigned char white[2 * 2 * 4] = {255, 255, 255, 255, 255, 255, 255, 255,
                                            255, 255, 255, 255, 255, 255, 255, 255};
    texture_ = new CCTexture2D();
    ASSERT_TRUE(texture_->initWithData(white, kCCTexture2DPixelFormat_RGBA8888, 2, 2, CCSize(2, 2)));
  }
  void TearDown() override {
    texture_->release();
    CCPoolManager::sharedPoolManager()->pop();
  }

  // A white square of `size` points tinted `colour`, centred at (x, y).
  CCSprite* square(float x, float y, float size, ccColor3B colour) {
    CCSprite* sprite = CCSprite::createWithTexture(texture_);
    sprite->setScale(size / 2);
    sprite->setPosition(CCPoint(x, y));
    sprite->setColor(colour);
    return sprite;
  }

  CCTexture2D* texture_ = nullptr;
};

}  // namespace

TEST_F(SpriteBatchTest, QuadsOfDifferentNodesShareOneCallAndLookAsBefore) {
  // Empty sprites as containers, each moved, scaled or turned, holding
  // squares: all one texture, so one call for the lot.
  CCSprite* root = CCSprite::create();
  CCSprite* left = CCSprite::create();
  left->setPosition(CCPoint(40, 60));
  CCSprite* right = CCSprite::create();
  right->setPosition(CCPoint(110, 60));
  right->setRotation(90);
  right->setScale(2);
  root->addChild(left);
  root->addChild(right);
  left->addChild(square(-20, 0, 16, ccc3(255, 0, 0)));
  left->addChild(square(20, 0, 16, ccc3(0, 255, 0)));
  CCSprite* faded = square(0, 30, 16, ccc3(0, 0, 255));
  faded->setOpacity(128);
  left->addChild(faded);
  CCSprite* hidden = square(0, -30, 16, ccc3(255, 255, 255));
  hidden->setVisible(false);
  left->addChild(hidden);
  // Turned a quarter clockwise and doubled: (0, 10) lands 20 to the right.
  right->addChild(square(0, 10, 8, ccc3(255, 255, 0)));

  EXPECT_EQ(drawCallsOf(root), 1u);
  EXPECT_TRUE(showsColour(20, 60, {255, 0, 0}));
  EXPECT_TRUE(showsColour(60, 60, {0, 255, 0}));
  EXPECT_TRUE(showsColour(40, 90, {0, 0, 128})) << "half opacity over black";
  EXPECT_TRUE(showsColour(40, 30, {0, 0, 0})) << "the hidden square";
  EXPECT_TRUE(showsColour(130, 60, {255, 255, 0})) << "placed through the turned, scaled parent";
  EXPECT_TRUE(showsColour(110, 80, {0, 0, 0}));

  CCSprite* empty = CCSprite::create();
  EXPECT_EQ(drawCallsOf(empty), 0u) << "a sprite without area issues no call";
}

TEST_F(SpriteBatchTest, OtherDrawingAndStateChangesKeepTheDrawingOrder) {
  // Red square, then a green layer over its right half, then a blue square
  // over the layer's right part: three steps that must stay in that order.
  struct Case {
    const char* name;
    bool additiveBlue;
    unsigned int calls;
    Rgb blueOverGreen;
  } cases[] = {
      {"layer between two squares", false, 3, {0, 0, 255}},
      {"and the last square additive", true, 3, {0, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glClear(GL_COLOR_BUFFER_BIT);
    CCNode* root = CCNode::create();
    root->addChild(square(40, 60, 40, ccc3(255, 0, 0)), 0);
    CCLayerColor* green = CCLayerColor::create(ccc4(0, 255, 0, 255), 40, 40);
    green->setPosition(CCPoint(40, 40));
    root->addChild(green, 1);
    CCSprite* blue = square(80, 60, 40, ccc3(0, 0, 255));
    if (c.additiveBlue) blue->setBlendFunc(ccBlendFunc{GL_SRC_ALPHA, GL_ONE});
    root->addChild(blue, 2);
    EXPECT_EQ(drawCallsOf(root), c.calls);
    EXPECT_TRUE(showsColour(30, 60, {255, 0, 0}));
    EXPECT_TRUE(showsColour(50, 60, {0, 255, 0})) << "the layer covers the red square";
    EXPECT_TRUE(showsColour(70, 60, c.blueOverGreen)) << "the blue square comes last";
    EXPECT_TRUE(showsColour(95, 60, {0, 0, 255}));
  }

  // Squares on either side of a blend change: one call per run.
  glClear(GL_COLOR_BUFFER_BIT);
  CCNode* runs = CCNode::create();
  for (int i = 0; i < 6; ++i) {
    CCSprite* s = square(15 + i * 25, 20, 10, ccc3(255, 255, 255));
    if (i >= 2 && i < 4) s->setBlendFunc(ccBlendFunc{GL_SRC_ALPHA, GL_ONE});
    runs->addChild(s);
  }
  EXPECT_EQ(drawCallsOf(runs), 3u);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(showsColour(15 + i * 25, 20, {255, 255, 255})) << i;

  // Runs wait together until the visit ends; where they overlap, each still
  // lands on the ones before: red, green added over its right half, blue
  // over the green's right part.
  glClear(GL_COLOR_BUFFER_BIT);
  CCNode* overlapping = CCNode::create();
  overlapping->addChild(square(40, 60, 40, ccc3(255, 0, 0)));
  CCSprite* added = square(60, 60, 40, ccc3(0, 255, 0));
  added->setBlendFunc(ccBlendFunc{GL_SRC_ALPHA, GL_ONE});
  overlapping->addChild(added);
  overlapping->addChild(square(75, 60, 10, ccc3(0, 0, 255)));
  EXPECT_EQ(drawCallsOf(overlapping), 3u);
  EXPECT_TRUE(showsColour(30, 60, {255, 0, 0}));
  EXPECT_TRUE(showsColour(50, 60, {255, 255, 0})) << "green added over red";
  EXPECT_TRUE(showsColour(65, 60, {0, 255, 0}));
  EXPECT_TRUE(showsColour(75, 60, {0, 0, 255})) << "the blue square comes last";
}

TEST_F(SpriteBatchTest, ScrollViewClipsItsOwnQuadsOnly) {
  // Squares before, inside and after a clipping scroll view of 60 x 60 at
  // (50, 30), all of one texture.
  CCNode* root = CCNode::create();
  root->addChild(square(20, 60, 30, ccc3(255, 0, 0)));
  CCScrollView* view = CCScrollView::create(CCSize(60, 60), nullptr);
  view->setPosition(CCPoint(50, 30));
  view->setContentSize(CCSize(60, 60));
  view->addChild(square(30, 30, 100, ccc3(0, 255, 0)));
  root->addChild(view);
  root->addChild(square(140, 60, 30, ccc3(0, 0, 255)));

  glClear(GL_COLOR_BUFFER_BIT);
  root->visit();
  EXPECT_TRUE(showsColour(20, 60, {255, 0, 0})) << "drawn before the clip";
  EXPECT_TRUE(showsColour(80, 60, {0, 255, 0}));
  EXPECT_TRUE(showsColour(80, 100, {0, 0, 0})) << "clipped above the view";
  EXPECT_TRUE(showsColour(40, 60, {0, 0, 0})) << "clipped left of the view";
  EXPECT_TRUE(showsColour(140, 60, {0, 0, 255})) << "drawn after the clip";
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(SpriteBatchTest, RenderTextureTakesTheQuadsVisitedIntoIt) {
  CCRenderTexture* target = CCRenderTexture::create(40, 30);
  ASSERT_NE(target, nullptr);
  CCNode* content = CCNode::create();
  content->addChild(square(10, 15, 10, ccc3(255, 0, 0)));
  content->addChild(square(30, 15, 10, ccc3(0, 255, 0)));
  target->beginWithClear(0, 0, 0, 0);
  content->visit();
  target->end();
  EXPECT_TRUE(showsColour(10, 15, {0, 0, 0})) << "nothing reached the screen";

  CCImage* image = target->newCCImage(false);
  ASSERT_NE(image, nullptr);
  const unsigned char* row = image->getData() + 15 * 40 * 4;
  EXPECT_GT(row[10 * 4], 200);
  EXPECT_LT(row[10 * 4 + 1], 50);
  EXPECT_GT(row[30 * 4 + 1], 200);
  image->release();

  target->setPosition(CCPoint(80, 60));
  target->visit();
  EXPECT_TRUE(showsColour(70, 60, {255, 0, 0}));
  EXPECT_TRUE(showsColour(90, 60, {0, 255, 0}));
}
