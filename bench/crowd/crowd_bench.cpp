// A crowded scene: N animations (N = 25, 50, 100, 200) of the generated
// animation file (20 bitmaps from one sprite sheet, looping), each following
// its own five-segment Bezier path through the path controller, at 60
// passes a second on a 1024 x 768 window. Per N it prints the CPU time of
// the main thread per pass, split into update (the scheduler: animations
// and path controller) and draw (visiting the scene), median and 99th
// percentile, and the draw calls per pass; then the same for the anchor
// built in the same run: the same quads, textures and blend functions drawn
// as one sprite batch moved by hand along the same paths. It also prints the
// cost per object, the texture and blend changes in drawing order, and a
// signature of the quads shown at the end, so a change in behaviour shows.
// Each size is measured in three rounds and the best round counts (see
// kRounds).
//
// Goals: at N = 100 a whole pass (update and draw) costs at most 3 times the
// anchor's; draw calls per pass are at most twice the texture and blend
// changes; the cost per object at N = 200 is at most 1.3 times that at
// N = 25. CPU time of the main thread, not wall time: the machine may be
// shared. Needs a display (run under xvfb-run without one).
#include <GL/glew.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCScene.h"
#include "CCScheduler.h"
#include "CCTexture2D.h"
#include "ComplexPath2D.h"
#include "CrowdAnimationFile.h"
#include "PathController.h"
#include "SWFAnimation.h"
#include "SWFAnimationImpl.h"
#include "SWFData.h"
#include "SWFDataLoader.h"
#include "SpriteBatchAnchor.h"
#include "ccMacros.h"

using namespace cocos2d;
using SpriteInstance = SWFAnimation::Impl::SpriteInstance;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kWarmUpPasses = 30;
constexpr int kPasses = 200;
// Every N is measured in each round, the rounds one after another, and the
// round with the lowest median counts (for the crowd and the anchor apart):
// other work on a shared machine only ever adds time, and it comes and goes
// over seconds, so one round per N would compare the sizes under different
// loads.
constexpr int kRounds = 3;
constexpr float kPass = 1.f / 60.f;
constexpr int kCounts[] = {25, 50, 100, 200};
constexpr int kGoalCount = 100;
constexpr double kGoalFrameRatio = 3.0, kGoalDrawRatio = 2.0, kGoalGrowth = 1.3;

double threadMicros() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * (values.size() - 1))];
}

// Five cubic segments left to right across the window, each object its own.
ComplexPath2D* makePath(int seed) {
  std::vector<PathNode> nodes;
  float x = -100.f + static_cast<float>((seed * 37) % 120);
  const float y0 = 80.f + static_cast<float>((seed * 53) % (kHeight - 160));
  for (int i = 0; i < 5; ++i) {
    PathNode node;
    node.type = kCubicPathNodeType;
    node.delta = 1.f + static_cast<float>((seed + i) % 3);
    node.control1 = Vector2(x + 80, y0 + static_cast<float>((seed * 7 + i * 13) % 200) - 100);
    node.control2 = Vector2(x + 160, y0 - static_cast<float>((seed * 11 + i * 5) % 200) + 100);
    node.anchor = Vector2(x + 240, 80.f + static_cast<float>((seed * 29 + i * 31) % (kHeight - 160)));
    nodes.push_back(node);
    x += 240;
  }
  return new ComplexPath2D(nodes, Vector2(x - 5 * 240, y0), false);
}

// Long enough that no object reaches the end of its path within a run.
float pathTime(ComplexPath2D* path) { return 60.f + path->getLength() / 1000.f; }

SWFAnimation* loadAnimation(const std::string& bytes, const std::string& folder) {
  SWFData* data = new SWFData();
  SWFDataLoader* loader = new SWFDataLoader((folder + "/").c_str());
  loader->load(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), data);
  SWFAnimation* animation = new SWFAnimation();
  animation->autorelease();
  animation->setData(data, true);
  animation->setTextureProvider(loader, true);
  return animation->initWithData(true) ? animation : nullptr;
}

// The bitmaps of a subtree in drawing order.
void collectBitmaps(CCNode* node, std::vector<SpriteInstance*>& out) {
  CCArray* children = node->getChildren();
  if (children == nullptr) return;
  node->sortAllChildren();
  for (unsigned i = 0; i < children->count(); ++i) {
    CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
    if (!child->isVisible()) continue;
    auto* instance = dynamic_cast<SpriteInstance*>(child);
    if (instance != nullptr && instance->bitmapId != 0) out.push_back(instance);
    collectBitmaps(child, out);
  }
}

struct Phase {
  std::vector<double> update, draw, frame;
  unsigned int drawCalls = 0;

  void add(double updateMicros, double drawMicros, unsigned int calls) {
    update.push_back(updateMicros);
    draw.push_back(drawMicros);
    frame.push_back(updateMicros + drawMicros);
    drawCalls = calls;
  }
  double frameMedian() const { return percentile(frame, 0.5); }
  void print(const char* name) const {
    std::printf("  %-6s update median %8.1f us p99 %8.1f | draw median %8.1f us p99 %8.1f | frame median %8.1f us"
                " | %5u draw calls\n",
                name, percentile(update, 0.5), percentile(update, 0.99), percentile(draw, 0.5),
                percentile(draw, 0.99), frameMedian(), drawCalls);
  }
};

struct Figures {
  Phase crowd, anchor;
  size_t bitmaps = 0, changes = 0;
  double signature = 0;
};

template <typename Step>
void runPasses(Phase& phase, Step step) {
  for (int pass = 0; pass < kWarmUpPasses + kPasses; ++pass) {
    double updateMicros = 0, drawMicros = 0;
    glClear(GL_COLOR_BUFFER_BIT);
    const unsigned int drawsBefore = g_uNumberOfDraws;
    step(&updateMicros, &drawMicros);
    const unsigned int calls = g_uNumberOfDraws - drawsBefore;
    // The rasteriser's threads finish the picture outside the timing.
    glFinish();
    CCPoolManager::sharedPoolManager()->pop();
    if (pass >= kWarmUpPasses) phase.add(updateMicros, drawMicros, calls);
  }
}

size_t countChanges(const std::vector<SpriteInstance*>& bitmaps) {
  size_t changes = 0;
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    if (i == 0 || bitmaps[i]->getTexture() != bitmaps[i - 1]->getTexture() ||
        bitmaps[i]->getBlendFunc().src != bitmaps[i - 1]->getBlendFunc().src ||
        bitmaps[i]->getBlendFunc().dst != bitmaps[i - 1]->getBlendFunc().dst) {
      ++changes;
    }
  }
  return changes;
}

double signatureOf(const std::vector<SpriteInstance*>& bitmaps) {
  double signature = 0;
  for (SpriteInstance* b : bitmaps) {
    const CCAffineTransform toWorld = b->nodeToWorldTransform();
    const ccV3F_C4B_T2F_Quad& q = b->getQuad();
    const CCPoint tl = CCPointApplyAffineTransform(CCPoint(q.tl.vertices.x, q.tl.vertices.y), toWorld);
    const CCPoint br = CCPointApplyAffineTransform(CCPoint(q.br.vertices.x, q.br.vertices.y), toWorld);
    signature += tl.x + tl.y + br.x + br.y + q.tl.colors.r + q.tl.colors.g + q.tl.colors.b + q.tl.colors.a +
                 q.tr.texCoords.u + q.bl.texCoords.v + b->getBlendFunc().src + b->getBlendFunc().dst;
  }
  return signature;
}

Figures runCrowd(int count, const std::string& bytes, const std::string& folder) {
  Figures figures;
  CCDirector* director = CCDirector::sharedDirector();
  CCScene* scene = director->getRunningScene();
  CCNode* layer = CCNode::create();
  scene->addChild(layer);
  PathController* controller = PathController::sharedInstance();
  std::vector<SWFAnimation*> animations;
  for (int i = 0; i < count; ++i) {
    SWFAnimation* animation = loadAnimation(bytes, folder);
    if (animation == nullptr) return figures;
    layer->addChild(animation);
    ComplexPath2D* path = makePath(i);
    controller->addPath(i, path, animation, path->getLength() / pathTime(path), 0);
    path->release();
    animations.push_back(animation);
  }
  runPasses(figures.crowd, [&](double* updateMicros, double* drawMicros) {
    const double start = threadMicros();
    director->getScheduler()->update(kPass);
    const double updated = threadMicros();
    scene->visit();
    *updateMicros = updated - start;
    *drawMicros = threadMicros() - updated;
  });
  std::vector<SpriteInstance*> shown;
  collectBitmaps(layer, shown);
  figures.bitmaps = shown.size();
  figures.changes = countChanges(shown);
  figures.signature = signatureOf(shown);

  // The anchor: every animation's quads as they are now, in its own space.
  SpriteBatchAnchor anchor;
  for (int i = 0; i < count; ++i) {
    std::vector<SpriteInstance*> bitmaps;
    collectBitmaps(animations[i], bitmaps);
    std::vector<AnchorQuad> quads;
    for (SpriteInstance* b : bitmaps) quads.push_back(AnchorQuad{b->getQuad(), b->getTexture()->getName(), b->getBlendFunc()});
    ComplexPath2D* path = makePath(i);
    anchor.addObject(quads, animations[i]->getAnchorPointInPoints(), path, pathTime(path));
    path->release();
  }
  layer->removeFromParentAndCleanup(true);
  PathController::clear();
  CCPoolManager::sharedPoolManager()->pop();

  runPasses(figures.anchor, [&](double* updateMicros, double* drawMicros) {
    const double start = threadMicros();
    anchor.update(kPass);
    const double updated = threadMicros();
    anchor.draw();
    *updateMicros = updated - start;
    *drawMicros = threadMicros() - updated;
  });
  if (anchor.runCount() != figures.changes) {
    std::printf("  (the anchor has %zu runs against the crowd's %zu changes)\n", anchor.runCount(), figures.changes);
  }
  return figures;
}

class TemporaryFolder {
 public:
  TemporaryFolder() {
    char pattern[] = "/tmp/crowd_bench.XXXXXX";
    if (mkdtemp(pattern) != nullptr) m_path = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace

// Arguments, when given, are the values of N to run instead (for profiling);
// the goals are then not judged.
int main(int argc, char** argv) {
  CCEGLView* view = CCEGLView::sharedOpenGLView();
  if (view == nullptr) {
    std::fprintf(stderr, "crowd_bench: no display (run under xvfb-run)\n");
    return 1;
  }
  view->setFrameSize(kWidth, kHeight);
  view->setDesignResolutionSize(kWidth, kHeight, kResolutionExactFit);
  CCDirector* director = CCDirector::sharedDirector();
  director->setOpenGLView(view);
  director->runWithScene(CCScene::create());
  director->drawScene();  // makes the scene the running one

  TemporaryFolder folder;
  const std::string bytes = folder.path().empty() ? std::string() : writeCrowdAnimation(folder.path());
  if (bytes.empty()) return 1;

  std::printf("crowd: N animations of %d bitmaps from one sheet on paths, %d passes of 1/60 s after %d to warm up,"
              " best of %d rounds (CPU time of the main thread)\n",
              kCrowdBitmaps, kPasses, kWarmUpPasses, kRounds);
  std::vector<int> counts(std::begin(kCounts), std::end(kCounts));
  if (argc > 1) {
    counts.clear();
    for (int i = 1; i < argc; ++i) counts.push_back(std::max(1, std::atoi(argv[i])));
  }
  std::vector<Figures> all(counts.size());
  for (int round = 0; round < kRounds; ++round) {
    for (size_t i = 0; i < counts.size(); ++i) {
      Figures f = runCrowd(counts[i], bytes, folder.path());
      if (f.crowd.frame.empty()) return 1;
      if (round == 0 || f.crowd.frameMedian() < all[i].crowd.frameMedian()) all[i].crowd = f.crowd;
      if (round == 0 || f.anchor.frameMedian() < all[i].anchor.frameMedian()) all[i].anchor = f.anchor;
      all[i].bitmaps = f.bitmaps;
      all[i].changes = f.changes;
      all[i].signature = f.signature;
    }
  }
  for (size_t i = 0; i < counts.size(); ++i) {
    const Figures& f = all[i];
    const int count = counts[i];
    std::printf("N = %d: %zu bitmaps shown, %zu texture and blend changes in drawing order, signature %.1f\n", count,
                f.bitmaps, f.changes, f.signature);
    f.crowd.print("crowd");
    f.anchor.print("anchor");
    std::printf("  whole frame %.2f times the anchor's; per object %.2f us (anchor %.2f us)\n",
                f.crowd.frameMedian() / f.anchor.frameMedian(), f.crowd.frameMedian() / count,
                f.anchor.frameMedian() / count);
  }
  if (argc > 1) return 0;

  const size_t goalIndex = std::find(std::begin(kCounts), std::end(kCounts), kGoalCount) - std::begin(kCounts);
  const double frameRatio = all[goalIndex].crowd.frameMedian() / all[goalIndex].anchor.frameMedian();
  bool drawsMet = true;
  for (const Figures& f : all) drawsMet = drawsMet && f.crowd.drawCalls <= kGoalDrawRatio * f.changes;
  const double growth = (all.back().crowd.frameMedian() / kCounts[3]) / (all.front().crowd.frameMedian() / kCounts[0]);
  std::printf("cost per object from N = %d to N = %d: %.2f times\n", kCounts[0], kCounts[3], growth);
  std::printf("goal (whole frame at N = %d within %.0f times the anchor's, now %.2f): %s\n", kGoalCount,
              kGoalFrameRatio, frameRatio, frameRatio <= kGoalFrameRatio ? "met" : "NOT met");
  std::printf("goal (draw calls within %.0f times the texture and blend changes, every N): %s\n", kGoalDrawRatio,
              drawsMet ? "met" : "NOT met");
  std::printf("goal (cost per object at N = %d within %.1f times that at N = %d, now %.2f): %s\n", kCounts[3],
              kGoalGrowth, kCounts[0], growth, growth <= kGoalGrowth ? "met" : "NOT met");
  return 0;
}
