// A program's uniform values on the real window: every setter's value
// reaches the program it was given to, at once when that program is current
// and on its next use() when another one is, without a program switch for
// the value alone; a value the GL no longer holds (a relinked program, a
// state cache that lost track) is sent again; and quads waiting in the sprite
// batch keep the value they were queued under.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCGLProgram.h"
#include "CCQuadBatch.h"
#include "CCSprite.h"
#include "CCTexture2D.h"
#include "PixelView.h"
#include "SharedWindow.h"
#include "ccGLStateCache.h"

using namespace cocos2d;

namespace {

const int kWidth = 160;
const int kHeight = 120;

const char* kVertex = R"(
attribute vec4 a_position;
void main() { gl_Position = CC_MVPMatrix * a_position; }
)";

// Every uniform takes part in the colour, so none is left out by the compiler.
const char* kAllKinds = R"(
uniform int u_int;
uniform float u_float;
uniform vec2 u_vec2;
uniform vec3 u_vec3;
uniform vec4 u_vec4;
uniform vec2 u_vec2s[2];
uniform vec3 u_vec3s[2];
uniform vec4 u_vec4s[2];
uniform mat4 u_mat4;
uniform vec4 u_colour;
void main() {
  float sum = float(u_int) + u_float + u_vec2.y + u_vec3.z + u_vec4.w + u_vec2s[0].x + u_vec2s[1].y
            + u_vec3s[0].x + u_vec3s[1].z + u_vec4s[0].x + u_vec4s[1].w + u_mat4[0][0] + u_mat4[3][3];
  gl_FragColor = u_colour + vec4(sum * 1.0e-9);
}
)";

CCGLProgram* makeProgram() {
  CCGLProgram* program = new CCGLProgram();
  EXPECT_TRUE(program->initWithVertexShaderByteArray(kVertex, kAllKinds)) << program->fragmentShaderLog();
  program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
  program->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
  program->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
  EXPECT_TRUE(program->link()) << program->programLog();
  program->updateUniforms();
  program->autorelease();
  return program;
}

GLint location(CCGLProgram* program, const std::string& name) {
  const GLint at = program->getUniformLocationForName(name.c_str());
  EXPECT_NE(at, -1) << name;
  return at;
}

// What the GL program holds for the uniform: `elements` array elements (1
// for a plain uniform) of `floats` numbers each, ints read as floats.
std::vector<float> heldValue(CCGLProgram* program, const std::string& name, int elements, int floats, bool isInt) {
  std::vector<float> values;
  for (int e = 0; e < elements; ++e) {
    const std::string element = elements > 1 ? name + "[" + std::to_string(e) + "]" : name;
    const GLint at = location(program, element);
    if (isInt) {
      GLint i = 0;
      glGetUniformiv(program->getProgram(), at, &i);
      values.push_back(static_cast<float>(i));
    } else {
      GLfloat f[16] = {};
      glGetUniformfv(program->getProgram(), at, f);
      values.insert(values.end(), f, f + floats);
    }
  }
  return values;
}

GLuint currentGlProgram() {
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  return static_cast<GLuint>(current);
}

// One setter of the program with the uniform it fills.
struct SetterCase {
  const char* setter;
  const char* uniform;
  int elements;
  int floats;
  bool isInt;
  std::function<void(CCGLProgram*, GLint, GLfloat*)> set;
};

const std::vector<SetterCase>& setterCases() {
  static const std::vector<SetterCase> cases = {
      {"1i", "u_int", 1, 1, true,
       [](CCGLProgram* p, GLint at, GLfloat* v) { p->setUniformLocationWith1i(at, static_cast<GLint>(v[0])); }},
      {"1f", "u_float", 1, 1, false, [](CCGLProgram* p, GLint at, GLfloat* v) { p->setUniformLocationWith1f(at, v[0]); }},
      {"2f", "u_vec2", 1, 2, false,
       [](CCGLProgram* p, GLint at, GLfloat* v) { p->setUniformLocationWith2f(at, v[0], v[1]); }},
      {"3f", "u_vec3", 1, 3, false,
       [](CCGLProgram* p, GLint at, GLfloat* v) { p->setUniformLocationWith3f(at, v[0], v[1], v[2]); }},
      {"4f", "u_vec4", 1, 4, false,
       [](CCGLProgram* p, GLint at, GLfloat* v) { p->setUniformLocationWith4f(at, v[0], v[1], v[2], v[3]); }},
      {"2fv", "u_vec2s", 2, 2, false,
       [](CCGLProgram* p, GLint at, GLfloat* v) { p->setUniformLocationWith2fv(at, v, 2); }},
      {"3fv", "u_vec3s", 2, 3, false,
       [](CCGLProgram* p, GLint at, GLfloat* v) { p->setUniformLocationWith3fv(at, v, 2); }},
      {"4fv", "u_vec4s", 2, 4, false,
       [](CCGLProgram* p, GLint at, GLfloat* v) { p->setUniformLocationWith4fv(at, v, 2); }},
      {"Matrix4fv", "u_mat4", 1, 16, false,
       [](CCGLProgram* p, GLint at, GLfloat* v) { p->setUniformLocationWithMatrix4fv(at, v, 1); }},
  };
  return cases;
}

// The numbers a case sets, counting up from `first` (its whole part for an int).
std::vector<float> numbersFor(const SetterCase& c, float first) {
  if (c.isInt) return {static_cast<float>(static_cast<int>(first))};
  std::vector<float> numbers;
  for (int i = 0; i < c.elements * c.floats; ++i) numbers.push_back(first + static_cast<float>(i));
  return numbers;
}

class ProgramUniformsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_NE(useSharedWindow(kWidth, kHeight), nullptr); }
  void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }
};

TEST_F(ProgramUniformsTest, EverySetterReachesItsProgramWithoutSwitchingForTheValue) {
  for (const SetterCase& c : setterCases()) {
    for (bool givenWhileCurrent : {true, false}) {
      SCOPED_TRACE(std::string(c.setter) + (givenWhileCurrent ? ", program current" : ", another program current"));
      CCGLProgram* program = makeProgram();
      CCGLProgram* other = makeProgram();
      (givenWhileCurrent ? program : other)->use();
      const GLint at = location(program, c.elements > 1 ? std::string(c.uniform) + "[0]" : c.uniform);
      std::vector<float> numbers = numbersFor(c, 1.5f);
      const unsigned int switchesBefore = ccGLProgramSwitches();
      c.set(program, at, numbers.data());
      EXPECT_EQ(ccGLProgramSwitches(), switchesBefore) << "no program is made current for a value alone";
      EXPECT_EQ(currentGlProgram(), (givenWhileCurrent ? program : other)->getProgram());
      if (givenWhileCurrent) {
        EXPECT_EQ(heldValue(program, c.uniform, c.elements, c.floats, c.isInt), numbers) << "sent at once";
      }
      EXPECT_EQ(heldValue(other, c.uniform, c.elements, c.floats, c.isInt),
                std::vector<float>(numbers.size(), 0.f))
          << "the other program keeps its own value";
      program->use();
      EXPECT_EQ(heldValue(program, c.uniform, c.elements, c.floats, c.isInt), numbers) << "there on its next use";

      // Two values while another program is current: the last one given
      // is the one the program draws with.
      other->use();
      std::vector<float> second = numbersFor(c, 20.5f);
      c.set(program, at, second.data());
      c.set(program, at, numbers.data());
      c.set(program, at, second.data());
      program->use();
      EXPECT_EQ(heldValue(program, c.uniform, c.elements, c.floats, c.isInt), second);
    }
  }
}

TEST_F(ProgramUniformsTest, AValueTheGlLostIsSentAgain) {
  // A relinked program starts from its initial values: the same value given
  // again must be sent, and one that waited for the old link is gone with it.
  CCGLProgram* program = makeProgram();
  program->use();
  program->setUniformLocationWith1f(location(program, "u_float"), 3.5f);
  CCGLProgram* other = makeProgram();
  other->use();
  program->setUniformLocationWith2f(location(program, "u_vec2"), 4.5f, 5.5f);
  ASSERT_TRUE(program->initWithVertexShaderByteArray(kVertex, kAllKinds));
  program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
  ASSERT_TRUE(program->link());
  program->updateUniforms();
  other->use();
  program->use();
  EXPECT_EQ(heldValue(program, "u_vec2", 1, 2, false), (std::vector<float>{0, 0}));
  program->setUniformLocationWith1f(location(program, "u_float"), 3.5f);
  program->use();
  EXPECT_EQ(heldValue(program, "u_float", 1, 1, false), (std::vector<float>{3.5f}));

  // The state cache forgot what is current (a new context, GL used behind
  // its back) while another program is current in GL: the value must land
  // in its own program, not in whichever GL has current.
  ccGLInvalidateStateCache();
  glUseProgram(other->getProgram());
  program->setUniformLocationWith1f(location(program, "u_float"), 6.5f);
  EXPECT_EQ(heldValue(other, "u_float", 1, 1, false), (std::vector<float>{0}));
  program->use();
  EXPECT_EQ(heldValue(program, "u_float", 1, 1, false), (std::vector<float>{6.5f}));
}

TEST_F(ProgramUniformsTest, QuadsWaitingInTheBatchKeepTheValueTheyWereQueuedUnder) {
  const unsigned char white[4] = {255, 255, 255, 255};
  CCTexture2D* texture = new CCTexture2D();
  ASSERT_TRUE(texture->initWithData(white, kCCTexture2DPixelFormat_RGBA8888, 1, 1, CCSize(1, 1)));
  texture->autorelease();
  // Two programs the batch accepts, each painting its u_colour.
  CCGLProgram* first = makeProgram();
  CCGLProgram* second = makeProgram();
  for (CCGLProgram* program : {first, second}) program->setBatchable(true);
  const GLint firstColour = location(first, "u_colour");
  const GLint secondColour = location(second, "u_colour");

  beginPixelView(kWidth, kHeight);
  auto square = [&](CCGLProgram* program, float x) {
    CCSprite* sprite = CCSprite::createWithTexture(texture);
    sprite->setShaderProgram(program);
    sprite->setScale(20);
    sprite->setPosition(CCPoint(x, 60));
    return sprite;
  };
  CCSprite* left = square(first, 30);
  CCSprite* middle = square(second, 80);
  CCSprite* right = square(first, 130);
  {
    CCQuadBatch::VisitScope visit;
    first->setUniformLocationWith4f(firstColour, 1, 0, 0, 1);
    second->setUniformLocationWith4f(secondColour, 0, 1, 0, 1);
    second->use();
    left->visit();
    // Given while the left quad waits: drawing it makes the first program
    // current, so the second's value must not be sent into whichever
    // program was current before.
    second->setUniformLocationWith4f(secondColour, 0, 0, 1, 1);
    first->setUniformLocationWith4f(firstColour, 1, 1, 0, 1);
    middle->visit();
    right->visit();
  }
  const struct {
    int x;
    std::vector<int> rgb;
  } expected[] = {{30, {255, 0, 0}}, {80, {0, 0, 255}}, {130, {255, 255, 0}}};
  for (const auto& e : expected) {
    unsigned char px[4] = {};
    glReadPixels(e.x, 60, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ((std::vector<int>{px[0], px[1], px[2]}), e.rgb) << "at x " << e.x;
  }
}

}  // namespace
