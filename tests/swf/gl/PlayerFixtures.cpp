/*
 * Builds animations from file bytes and turns what they display into text. makeAnimation loads the
 * bytes, hands over data and texture provider, then initialises; describeBitmaps later walks the
 * node tree and writes the resulting quads, colours and blend pairs. A current OpenGL context must
 * exist first, so openTestWindow comes before a provider or an animation is made.
 */
#include "PlayerFixtures.h"

#include <cmath>
#include <sstream>

#include "CCAutoreleasePool.h"
#include "CCEGLView.h"
#include "CCSpriteFrame.h"
#include "CCTexture2D.h"
#include "SWFAnimationImpl.h"
#include "SWFDataLoader.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "PixelView.h"

using namespace cocos2d;
using SpriteInstance = SWFAnimation::Impl::SpriteInstance;

void openTestWindow() {
  static CCEGLView* view = nullptr;
  if (view == nullptr) {
    view = CCEGLView::sharedOpenGLView();
    view->setFrameSize(160, 120);
  }
  // Outside the condition: the view is set up once, but the projection is readied on every call.
  beginPixelView(160, 120);
}

WhiteFrameProvider::WhiteFrameProvider(std::set<uint16_t> ids) : m_ids(std::move(ids)) {
  const unsigned char white[2 * 2 * 4] = {255, 255, 255, 255, 255, 255, 255, 255,
                                          255, 255, 255, 255, 255, 255, 255, 255};
  m_texture = new CCTexture2D();
  m_texture->initWithData(white, kCCTexture2DPixelFormat_RGBA8888, 2, 2, CCSize(2, 2));
  m_frame = CCSpriteFrame::createWithTexture(m_texture, CCRect(0, 0, 2, 2));
  // createWithTexture returns an autoreleased frame, which would die at the next pool pop without
  // this retain.
  m_frame->retain();
}

WhiteFrameProvider::~WhiteFrameProvider() {
  m_frame->release();
  m_texture->release();
}

CCSpriteFrame* WhiteFrameProvider::getSpriteFrame(uint16_t id) {
  // Counted before the lookup, so requests for ids that get no frame count as well.
  ++requests;
  return m_ids.count(id) ? m_frame : nullptr;
}

SWFAnimation* makeAnimation(const std::string& fileBytes, SWFAnimation::TextureProvider* provider) {
  SWFData* data = new SWFData();
  SWFDataLoader loader("");
  loader.load(reinterpret_cast<const uint8_t*>(fileBytes.data()), static_cast<uint32_t>(fileBytes.size()), data);
  SWFAnimation* animation = new SWFAnimation();
  animation->autorelease();
  animation->setData(data, true);
  animation->setTextureProvider(provider, true);
  // Last, because initialising already shows frame 0 and asks the provider for its bitmaps.
  animation->initWithData(false);
  return animation;
}

namespace {

void collect(CCNode* node, std::vector<SpriteInstance*>& out) {
  CCArray* children = node->getChildren();
  if (children == nullptr) return;
  // Children stay in insertion order until sorted, so an undrawn tree would otherwise be listed
  // out of drawing order.
  node->sortAllChildren();
  for (unsigned i = 0; i < children->count(); ++i) {
    CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
    if (SpriteInstance* instance = dynamic_cast<SpriteInstance*>(child)) {
      // An instance with id 0 gets no line, but its children are still visited below.
      if (instance->bitmapId != 0) out.push_back(instance);
    }
    collect(child, out);
  }
}

long rounded(float v) { return std::lround(v); }

}  // namespace

std::string describeBitmaps(SWFAnimation* animation) {
  std::vector<SpriteInstance*> bitmaps;
  collect(animation, bitmaps);
  std::ostringstream out;
  for (SpriteInstance* b : bitmaps) {
    const ccV3F_C4B_T2F_Quad& q = b->getQuad();
    const ccColor3B c = b->getColor();
    out << "bitmap" << b->bitmapId << " (" << rounded(q.tl.vertices.x) << "," << rounded(q.tl.vertices.y) << ")-("
        << rounded(q.br.vertices.x) << "," << rounded(q.br.vertices.y) << ") rgb" << int(c.r) << "," << int(c.g)
        << "," << int(c.b) << " a" << int(b->getOpacity());
    const ccBlendFunc blend = b->getBlendFunc();
    // Two pairs count as the default: the one for straight alpha and the one for premultiplied
    // alpha.
    if (!(blend.src == GL_SRC_ALPHA && blend.dst == GL_ONE_MINUS_SRC_ALPHA) &&
        !(blend.src == GL_ONE && blend.dst == GL_ONE_MINUS_SRC_ALPHA)) {
      out << " blend" << std::hex << blend.src << "," << blend.dst << std::dec;
    }
    out << "\n";
  }
  return out.str();
}
