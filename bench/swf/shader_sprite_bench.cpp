// Shader sprites at 0 %: 300 bars drawn with one shader program of their
// own, each empty (a bar at 0 %) and giving the program its centre every
// frame, between 300 plain sprites; against the anchor, the same places
// filled by 600 plain sprites. Per frame (visit, then glFinish so the
// rasteriser's threads finish inside the frame) it measures the process's
// CPU time, all threads together: the cores the picture costs. Prints the
// median and 99th percentile of each, the draw calls and program switches a
// frame, and whether the goal is met: the bars' scene costs at most 1.1
// times the anchor's. The two scenes take turns frame by frame, so other
// work on a shared machine, which comes and goes over seconds, weighs on
// both alike. Needs a display (run under xvfb-run without one).
#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCGLProgram.h"
#include "CCScene.h"
#include "CCSprite.h"
#include "CCTexture2D.h"
#include "ShaderSprite.h"
#include "ccGLStateCache.h"
#include "ccMacros.h"

using namespace cocos2d;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kColumns = 30, kRows = 20;  // 600 places
constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 3000;
constexpr double kGoalRatio = 1.1;

// A bar's program: lights the part of the bar left of its centre.
const char* kVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() { gl_Position = CC_MVPMatrix * a_position; v_texCoord = a_texCoord; }
)";
const char* kFragment = R"(
uniform vec2 c_center;
uniform vec2 c_resolution;
varying vec2 v_texCoord;
void main() {
  float lit = step(gl_FragCoord.x, c_center.x) * step(0.0, c_resolution.x);
  gl_FragColor = texture2D(CC_Texture0, v_texCoord) * vec4(lit, lit, 1.0, 1.0);
}
)";

double processMicros() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * (values.size() - 1))];
}

CCGLProgram* makeBarProgram() {
  CCGLProgram* program = new CCGLProgram();
  program->autorelease();
  if (!program->initWithVertexShaderByteArray(kVertex, kFragment)) return nullptr;
  program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
  program->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
  program->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
  if (!program->link()) return nullptr;
  program->updateUniforms();
  return program;
}

CCPoint place(int index) {
  return CCPoint(20.f + 33.f * static_cast<float>(index % kColumns), 20.f + 37.f * static_cast<float>(index / kColumns));
}

struct Scene {
  CCNode* root = nullptr;
  std::vector<SpecialSprite*> bars;
};

// Every other place a bar at 0 % when `withBars`, else all plain sprites.
Scene buildScene(CCTexture2D* texture, CCGLProgram* barProgram, bool withBars) {
  Scene scene;
  scene.root = CCNode::create();
  scene.root->retain();
  for (int i = 0; i < kColumns * kRows; ++i) {
    CCSprite* sprite = nullptr;
    if (withBars && i % 2 == 1) {
      SpecialSprite* bar = SpecialSprite::createWithTexture(texture, CCRect(0, 0, 0, 16));
      bar->setShaderProgram(barProgram);
      scene.bars.push_back(bar);
      sprite = bar;
    } else {
      sprite = CCSprite::createWithTexture(texture);
    }
    sprite->setPosition(place(i));
    scene.root->addChild(sprite);
  }
  return scene;
}

struct Figures {
  std::vector<double> frames;
  unsigned long draws = 0, switches = 0;
  double median() const { return percentile(frames, 0.5); }
  double perFrame(unsigned long total) const { return static_cast<double>(total) / frames.size(); }
};

// One frame of the scene; counted into `figures` unless it warms up.
void drawFrame(const Scene& scene, int frame, bool counted, Figures& figures) {
  // The bars' script moves every centre each frame.
  for (size_t i = 0; i < scene.bars.size(); ++i) {
    scene.bars[i]->setCenterPos(static_cast<float>((frame * 7 + i * 13) % kWidth), 0);
  }
  const unsigned int drawsBefore = g_uNumberOfDraws;
  const unsigned int switchesBefore = ccGLProgramSwitches();
  const double start = processMicros();
  glClear(GL_COLOR_BUFFER_BIT);
  scene.root->visit();
  glFinish();
  const double spent = processMicros() - start;
  CCPoolManager::sharedPoolManager()->pop();
  if (!counted) return;
  figures.frames.push_back(spent);
  figures.draws += g_uNumberOfDraws - drawsBefore;
  figures.switches += ccGLProgramSwitches() - switchesBefore;
}

void print(const char* name, const Figures& f) {
  std::printf("  %-28s median %8.1f us  p99 %8.1f us | %6.1f draw calls, %6.1f program switches a frame\n", name,
              f.median(), percentile(f.frames, 0.99), f.perFrame(f.draws), f.perFrame(f.switches));
}

}  // namespace

int main() {
  CCEGLView* view = CCEGLView::sharedOpenGLView();
  if (view == nullptr) {
    std::fprintf(stderr, "shader_sprite_bench: no display (run under xvfb-run)\n");
    return 1;
  }
  view->setFrameSize(kWidth, kHeight);
  view->setDesignResolutionSize(kWidth, kHeight, kResolutionExactFit);
  CCDirector* director = CCDirector::sharedDirector();
  director->setOpenGLView(view);
  director->runWithScene(CCScene::create());
  director->drawScene();

  std::vector<unsigned char> white(16 * 16 * 4, 255);
  CCTexture2D* texture = new CCTexture2D();
  if (!texture->initWithData(white.data(), kCCTexture2DPixelFormat_RGBA8888, 16, 16, CCSize(16, 16))) return 1;
  CCGLProgram* barProgram = makeBarProgram();
  if (barProgram == nullptr) return 1;
  barProgram->retain();
  const Scene bars = buildScene(texture, barProgram, true);
  const Scene anchor = buildScene(texture, barProgram, false);
  CCPoolManager::sharedPoolManager()->pop();

  std::printf("shader sprites: %zu bars at 0 %% with their own program among %zu plain sprites, against %d plain"
              " sprites; %d frames of each, taking turns, after %d to warm up (CPU time of the whole process per"
              " frame)\n",
              bars.bars.size(), kColumns * kRows - bars.bars.size(), kColumns * kRows, kFrames, kWarmUpFrames);
  Figures figures[2];
  for (int frame = 0; frame < kWarmUpFrames + kFrames; ++frame) {
    drawFrame(bars, frame, frame >= kWarmUpFrames, figures[0]);
    drawFrame(anchor, frame, frame >= kWarmUpFrames, figures[1]);
  }
  print("300 bars + 300 plain", figures[0]);
  print("anchor: 600 plain", figures[1]);
  const double ratio = figures[0].median() / figures[1].median();
  std::printf("the bars' scene costs %.2f times the anchor's cores (at most %.1f): %s\n", ratio, kGoalRatio,
              ratio <= kGoalRatio ? "goal met" : "goal NOT met");

  bars.root->release();
  anchor.root->release();
  barProgram->release();
  texture->release();
  return 0;
}
