// The shader sprite in a real window under Xvfb: its program paints the
// values of c_center and c_resolution as colours, read back from the back
// buffer after each drawn frame.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCGLProgram.h"
#include "CCSpriteFrame.h"
#include "CCSpriteFrameCache.h"
#include "CCTexture2D.h"
#include "ShaderSprite.h"
#include "ccGLStateCache.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "PixelView.h"
#include "SharedWindow.h"

using namespace cocos2d;

namespace {

// The window is 160 x 120, so the point 80,60 that drawFrame uses is its middle.
const int kWidth = 160;
const int kHeight = 120;

// CC_MVPMatrix is not declared here because cocos2d-x puts its own uniform declarations in front
// of the source. Colour and texture coordinates are unused, so a pixel shows nothing but the
// fragment shader's result.
const char* kVertex = R"(
attribute vec4 a_position;
void main() { gl_Position = CC_MVPMatrix * a_position; }
)";

// Red and green: the centre over 255; blue: the resolution's width over 1000.
const char* kShowsUniforms = R"(
uniform vec2 c_center;
uniform vec2 c_resolution;
void main() { gl_FragColor = vec4(c_center.x / 255.0, c_center.y / 255.0, c_resolution.x / 1000.0, 1.0); }
)";

// Declares neither c_center nor c_resolution, for the case where the sprite has no uniforms to
// fill.
const char* kConstant = R"(
void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }
)";

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// Lets a failed EXPECT_EQ print the channels instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << c.r << "," << c.g << "," << c.b; }

// The order matters: attribute locations take effect at linking, and uniform locations can be
// looked up only afterwards. The program is returned autoreleased, so whoever keeps it past the
// pool's next pop has to retain it.
CCGLProgram* makeProgram(const char* fragment) {
  CCGLProgram* program = new CCGLProgram();
  // ASSERT macros return without a value and so cannot be used in a function that returns a
  // program.
  EXPECT_TRUE(program->initWithVertexShaderByteArray(kVertex, fragment)) << program->fragmentShaderLog();
  program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
  program->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
  program->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
  EXPECT_TRUE(program->link()) << program->programLog();
  program->updateUniforms();
  program->autorelease();
  return program;
}

class SpecialSpriteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_NE(useSharedWindow(kWidth, kHeight), nullptr);
  }

  void SetUp() override {
    // One white texel leaves the colour to the tint or the shader.
    const unsigned char white[4] = {255, 255, 255, 255};
    texture_ = new CCTexture2D();
    ASSERT_TRUE(texture_->initWithData(white, kCCTexture2DPixelFormat_RGBA8888, 1, 1, CCSize(1, 1)));
    // The fixture keeps a plain pointer, so the pool must not be popped while a test still needs
    // the texture.
    texture_->autorelease();
  }

  // Draws the sprite alone, as one frame, and reads the pixel at its centre.
  static Rgb drawFrame(CCSprite* sprite) {
    beginPixelView(kWidth, kHeight);
    // Scaling by 40 turns the one-unit sprite into a square from 60 to 100 across and 40 to 80 up,
    // well around the pixel that is read.
    sprite->setScale(40);
    sprite->setPosition(CCPoint(80, 60));
    sprite->visit();
    unsigned char px[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(80, 60, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return Rgb{px[0], px[1], px[2]};
  }

  CCTexture2D* texture_ = nullptr;
};

TEST_F(SpecialSpriteTest, UniformsReachTheProgramOneFrameLate) {
  SpecialSprite* sprite = SpecialSprite::createWithTexture(texture_);
  ASSERT_NE(sprite, nullptr);
  // The centre is set before there is a program. The sprite has to remember it and hand it over
  // later.
  sprite->setCenterPos(100, 50);
  EXPECT_EQ(sprite->getCenterX(), 100);
  EXPECT_EQ(sprite->getCenterY(), 50);
  sprite->setShaderProgram(makeProgram(kShowsUniforms));
  // First frame: the program's initial values.
  EXPECT_EQ(drawFrame(sprite), (Rgb{0, 0, 0}));
  // Repeats the shader's division and the rounding to eight bits. A width of 160 gives 160 / 1000
  // * 255 = 40.8, which plus 0.5 is cut to 41.
  const int resolutionBlue = static_cast<int>(CCDirector::sharedDirector()->getWinSize().width / 1000 * 255 + 0.5);
  EXPECT_GT(resolutionBlue, 0);
  // The shader divides by 255 and the buffer multiplies by it again, so a centre of 100,50 reads
  // back as exactly those numbers. This works for centres from 0 to 255.
  EXPECT_EQ(drawFrame(sprite), (Rgb{100, 50, resolutionBlue}));
  sprite->setCenterPos(200, 10);
  EXPECT_EQ(drawFrame(sprite), (Rgb{100, 50, resolutionBlue})) << "a new centre shows a frame later";
  EXPECT_EQ(drawFrame(sprite), (Rgb{200, 10, resolutionBlue}));
}

TEST_F(SpecialSpriteTest, ResolutionIsTakenWhenTheProgramIsSet) {
  CCEGLView* view = CCEGLView::sharedOpenGLView();
  SpecialSprite* sprite = SpecialSprite::createWithTexture(texture_);
  CCGLProgram* program = makeProgram(kShowsUniforms);
  sprite->setShaderProgram(program);
  // This frame still shows the initial uniforms, so its result is dropped and the next one serves
  // as the reference.
  drawFrame(sprite);
  const Rgb before = drawFrame(sprite);
  const CCSize design = view->getDesignResolutionSize();
  // Doubling the design width changes what getWinSize returns, while the sprite keeps the width it
  // took earlier.
  view->setDesignResolutionSize(design.width * 2, design.height, kResolutionExactFit);
  EXPECT_EQ(drawFrame(sprite), before) << "the window size is read when the program is set";
  // Setting the same program again is enough to take the new width; it shows from the second frame
  // on.
  sprite->setShaderProgram(program);
  drawFrame(sprite);
  EXPECT_NE(drawFrame(sprite).b, before.b);
  // The window is shared between suites, so the old design size has to come back.
  view->setDesignResolutionSize(design.width, design.height, kResolutionExactFit);
}

TEST_F(SpecialSpriteTest, ProgramWithoutTheUniformsAndPlainSpritesDrawAsUsual) {
  SpecialSprite* custom = SpecialSprite::createWithTexture(texture_);
  custom->setShaderProgram(makeProgram(kConstant));
  custom->setCenterPos(1, 2);
  // Gives the sprite one frame to hand over its centre, so the checked frame comes after that
  // attempt.
  drawFrame(custom);
  EXPECT_EQ(drawFrame(custom), (Rgb{0, 0, 255}));
  SpecialSprite* plain = SpecialSprite::createWithTexture(texture_);
  // Without a program of its own the sprite draws like a normal one: the white texel times the
  // green tint.
  plain->setColor(ccc3(0, 255, 0));
  EXPECT_EQ(drawFrame(plain), (Rgb{0, 255, 0}));
}

TEST_F(SpecialSpriteTest, EmptySpritesAmongPlainOnesSwitchNoProgram) {
  // Bars at 0 % sharing one program, each with its own centre, between
  // plain sprites: every frame gives the program new values while the
  // plain sprites' program is current.
  CCGLProgram* program = makeProgram(kShowsUniforms);
  CCNode* scene = CCNode::create();
  for (int i = 0; i < 10; ++i) {
    CCSprite* plain = CCSprite::createWithTexture(texture_);
    plain->setPosition(CCPoint(10.f + 14 * i, 30));
    plain->setScale(8);
    scene->addChild(plain);
    // A rectangle of width 0 makes the bar empty: it is visited but covers no pixel.
    SpecialSprite* bar = SpecialSprite::createWithTexture(texture_, CCRect(0, 0, 0, 1));
    bar->setShaderProgram(program);
    bar->setCenterPos(static_cast<float>(i), 0);
    bar->setPosition(CCPoint(10.f + 14 * i, 90));
    scene->addChild(bar);
  }
  beginPixelView(kWidth, kHeight);
  // The first visit leaves the plain sprites' program current. Counting starts after it, so the
  // initial switch is not included.
  scene->visit();
  const unsigned int switchesBefore = ccGLProgramSwitches();
  scene->visit();
  EXPECT_EQ(ccGLProgramSwitches() - switchesBefore, 0u);
  unsigned char px[4] = {};
  // The first plain sprite is centred at 10,30 and 8 units wide; with 14 between centres the
  // neighbours do not overlap it.
  glReadPixels(10, 30, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ((Rgb{px[0], px[1], px[2]}), (Rgb{255, 255, 255})) << "the plain sprites still draw";
  // Releases the scene and also the pool's hold on texture_, so this has to stay the last step.
  CCPoolManager::sharedPoolManager()->pop();
}

TEST_F(SpecialSpriteTest, ABarGrowingFromZeroDrawsWithTheCentreGivenWhileEmpty) {
  SpecialSprite* bar = SpecialSprite::createWithTexture(texture_, CCRect(0, 0, 0, 1));
  bar->setShaderProgram(makeProgram(kShowsUniforms));
  CCSprite* plain = CCSprite::createWithTexture(texture_);
  // Frames at 0 %, each with a new centre and after plain drawing, so the
  // program is not current when the bar gives its values.
  const float centres[][2] = {{30, 40}, {100, 50}};
  for (const auto& centre : centres) {
    // Drawing the plain sprite makes its program current again before the bar is visited.
    EXPECT_EQ(drawFrame(plain), (Rgb{255, 255, 255}));
    bar->setCenterPos(centre[0], centre[1]);
    EXPECT_EQ(drawFrame(bar), (Rgb{0, 0, 0})) << "nothing drawn at 0 %";
  }
  EXPECT_EQ(drawFrame(plain), (Rgb{255, 255, 255}));
  // At scale 40 the half-unit width covers 20 pixels, 70 to 90, so the pixel at 80 is inside.
  bar->setTextureRect(CCRect(0, 0, 0.5f, 1));
  const int resolutionBlue = static_cast<int>(CCDirector::sharedDirector()->getWinSize().width / 1000 * 255 + 0.5);
  // The first visible frame already has 100,50, not zeros or 30,40: a visit of the empty bar
  // passes its values on although nothing is drawn.
  EXPECT_EQ(drawFrame(bar), (Rgb{100, 50, resolutionBlue})) << "the values of the last frame at 0 %";
}

TEST_F(SpecialSpriteTest, FactoriesGiveNullWhenTheSpriteCannotBeMade) {
  EXPECT_NE(SpecialSprite::create(), nullptr);
  EXPECT_EQ(SpecialSprite::create("no-such-picture.png"), nullptr);
  EXPECT_EQ(SpecialSprite::createWithTexture(nullptr), nullptr);
  EXPECT_EQ(SpecialSprite::createWithSpriteFrame(nullptr), nullptr);
  EXPECT_EQ(SpecialSprite::createWithSpriteFrameName("no-such-frame"), nullptr);
  CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
      CCSpriteFrame::createWithTexture(texture_, CCRect(0, 0, 1, 1)), "white-frame");
  SpecialSprite* framed = SpecialSprite::createWithSpriteFrameName("white-frame");
  ASSERT_NE(framed, nullptr);
  EXPECT_EQ(framed->getTexture(), texture_);
  // The frame cache is shared by the process and holds on to the frame and its texture until they
  // are removed.
  CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
}

}  // namespace
