// Time per update of the animation player with 300 bitmaps nested three
// sprites deep, at 60 frames per second (goal: under 1 ms per update).
//
// The animation: the root places 3 sprites, each places 2, each of those 5,
// each of those 10 bitmaps (3 x 2 x 5 x 10 = 300). Every timeline moves its
// children on every frame (translation, scale, rotation, a colour multiply)
// and loops, so its display list is emptied and rebuilt at each wrap.
// Two runs: updates of 1/60 s (one frame each), and updates of 1/15 s
// (catch-up: four frames each). Prints the median, 99th percentile and
// worst time per update (CPU time of the updating thread), whether the goal is met (99th percentile under
// 1 ms), and a signature of the quads shown at the end so a change in
// behaviour shows at once. Needs a display (run under xvfb-run without one).
#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCEGLView.h"
#include "CCSpriteFrame.h"
#include "CCTexture2D.h"
#include "SWFAnimation.h"
#include "SWFAnimationImpl.h"
#include "SWFData.h"

using namespace cocos2d;

namespace {

// The calling thread's CPU time: the machine may be shared, and time spent
// waiting for a core is not the player's.
double threadMicros() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

constexpr uint16_t kBitmapId = 1;
constexpr uint16_t kShapeId = 2;
constexpr uint16_t kLevelIds[3] = {10, 11, 12};  // outermost first
constexpr int kChildren[4] = {3, 2, 5, 10};      // root, then each level
constexpr int kFramesPerTimeline[4] = {60, 24, 30, 20};
constexpr int kUpdates = 2000;

class OneFrameProvider : public SWFAnimation::TextureProvider {
 public:
  OneFrameProvider() {
    const unsigned char pixels[4 * 4 * 4] = {};
    m_texture = new CCTexture2D();
    m_texture->initWithData(pixels, kCCTexture2DPixelFormat_RGBA8888, 4, 4, CCSize(4, 4));
    m_frame = CCSpriteFrame::createWithTexture(m_texture, CCRect(0, 0, 4, 4));
    m_frame->retain();
  }
  ~OneFrameProvider() override {
    m_frame->release();
    m_texture->release();
  }
  CCSpriteFrame* getSpriteFrame(uint16_t id) override { return id == kBitmapId ? m_frame : nullptr; }

 private:
  CCTexture2D* m_texture;
  CCSpriteFrame* m_frame;
};

SWFData::FrameRecord placeRecord(uint16_t depth, uint16_t id) {
  SWFData::FrameRecord r;
  r.type = SWFData::kPlace;
  r.depth = depth;
  r.characterId = id;
  r.hasCharacter = true;
  return r;
}

// Frame f of a timeline with `count` children of character `child`: frame 0
// places them; every frame moves each one along its own small orbit.
std::vector<SWFData::Frame> timeline(int frames, int count, uint16_t child) {
  std::vector<SWFData::Frame> list(frames);
  for (int f = 0; f < frames; ++f) {
    for (int c = 0; c < count; ++c) {
      SWFData::FrameRecord r = f == 0 ? placeRecord(static_cast<uint16_t>(c + 1), child) : SWFData::FrameRecord();
      if (f != 0) {
        r.type = SWFData::kPlace;
        r.depth = static_cast<uint16_t>(c + 1);
        r.move = true;
      }
      const double angle = (f * 6 + c * 37) * 3.14159265 / 180;
      r.hasMatrix = true;
      r.matrix.hasScale = r.matrix.hasRotate = true;
      r.matrix.scaleX = r.matrix.scaleY = 0.9 + 0.1 * std::cos(angle);
      r.matrix.rotateSkew0 = 0.1 * std::sin(angle);
      r.matrix.rotateSkew1 = -r.matrix.rotateSkew0;
      r.matrix.translateX = static_cast<int32_t>(c * 300 + 100 * std::cos(angle));
      r.matrix.translateY = static_cast<int32_t>(c * 120 + 100 * std::sin(angle));
      if (c % 3 == 0) {
        r.hasColorTransform = true;
        r.colorTransform.hasMultTerms = true;
        for (int16_t& term : r.colorTransform.multTerms) term = static_cast<int16_t>(200 + (f % 8) * 7);
      }
      list[f].records.push_back(r);
    }
  }
  return list;
}

SWFData* buildAnimation() {
  SWFData* data = new SWFData();
  data->setCharacters(kBitmapId, {new SWFData::Character(SWFData::kBitmap, 4, 4)});
  SWFData::Rect bounds;
  bounds.xMax = bounds.yMax = 400;
  data->setCharacters(kShapeId, {new SWFData::Shape(SWFData::kShape, bounds, kBitmapId)});
  for (int level = 0; level < 3; ++level) {
    SWFData::Sprite* sprite = new SWFData::Sprite();
    const uint16_t child = level < 2 ? kLevelIds[level + 1] : kShapeId;
    sprite->frames = timeline(kFramesPerTimeline[level + 1], kChildren[level + 1], child);
    data->setCharacters(kLevelIds[level], {sprite});
  }
  data->frames() = timeline(kFramesPerTimeline[0], kChildren[0], kLevelIds[0]);
  SWFData::Rect stage;
  stage.xMax = 20 * 1024;
  stage.yMax = 20 * 768;
  data->setStageRect(stage);
  data->setFrameRate(60);
  return data;
}

int countBitmaps(CCNode* node, double* signature) {
  int count = 0;
  CCArray* children = node->getChildren();
  for (unsigned i = 0; children && i < children->count(); ++i) {
    CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
    auto* instance = dynamic_cast<SWFAnimation::Impl::SpriteInstance*>(child);
    if (instance && instance->bitmapId != 0) {
      ++count;
      const ccV3F_C4B_T2F_Quad& q = instance->getQuad();
      *signature += q.tl.vertices.x + q.br.vertices.y + instance->getColor().r;
    }
    count += countBitmaps(child, signature);
  }
  return count;
}

struct Result {
  double median, p99, worst;
  int bitmaps;
  double signature;
  int steps;
};

Result run(float dt) {
  SWFData* data = buildAnimation();
  SWFAnimation* animation = new SWFAnimation();
  animation->setData(data, true);
  animation->setTextureProvider(new OneFrameProvider(), true);
  animation->initWithData(false);
  static int steps;
  steps = 0;
  animation->setFrameCallback([](int32_t, int32_t, SWFAnimation*, void*) { ++steps; }, nullptr);
  animation->update(0);  // the first update only starts the timing
  std::vector<double> micros;
  micros.reserve(kUpdates);
  for (int i = 0; i < kUpdates; ++i) {
    const double start = threadMicros();
    animation->update(dt);
    micros.push_back(threadMicros() - start);
    CCPoolManager::sharedPoolManager()->pop();
  }
  std::sort(micros.begin(), micros.end());
  Result result{micros[micros.size() / 2], micros[micros.size() * 99 / 100], micros.back(), 0, 0, 0};
  result.bitmaps = countBitmaps(animation, &result.signature);
  result.steps = steps;
  animation->release();
  CCPoolManager::sharedPoolManager()->pop();
  return result;
}

}  // namespace

int main() {
  CCEGLView* view = CCEGLView::sharedOpenGLView();
  if (view == nullptr) {
    std::fprintf(stderr, "swf_bench: no display (run under xvfb-run)\n");
    return 1;
  }
  bool met = true;
  const struct {
    const char* name;
    float dt;
  } runs[] = {{"one frame per update (dt 1/60 s)", 1.f / 60}, {"catch-up, four frames per update (dt 1/15 s)", 1.f / 15}};
  for (const auto& r : runs) {
    const Result result = run(r.dt);
    std::printf("%s: median %.1f us, p99 %.1f us, worst %.1f us per update; %d frames stepped, %d bitmaps shown, "
                "signature %.1f\n",
                r.name, result.median, result.p99, result.worst, result.steps, result.bitmaps, result.signature);
    met = met && result.p99 < 1000.0;
  }
  std::printf("goal (99th percentile under 1 ms per update): %s\n", met ? "met" : "NOT met");
  return 0;
}
