// The display list of the player: timelines stepping, records applied, and
// each bitmap's quad computed through the SWF matrices of its chain.
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "CCCommon.h"
#include "CCFrameGate.h"
#include "SWFAnimationImpl.h"
#include "SWFBlendMode.h"

using namespace cocos2d;

using SpriteInstance = SWFAnimation::Impl::SpriteInstance;

namespace {

// Clamping comes before the cast because the cast alone would wrap: 300 would become 44 and -20
// would become 236, instead of 255 and 0.
GLubyte clampByte(int32_t value) { return static_cast<GLubyte>(std::min(255, std::max(0, value))); }

void raiseRedraw() { s_bRedrawThisFrame = true; }

struct Corner {
  float x, y;
};

// Applies one SWF matrix to the four corners in place. Both old coordinates are copied first
// because the second row still needs the x that the first row overwrites. With scaleX 2, no skew
// and a shift of 10 pixels, x = 5 becomes 20.
void mapThrough(const SWFData::Matrix& m, Corner* corners) {
  const double tx = twipsToPixels(m.translateX);
  const double ty = twipsToPixels(m.translateY);
  for (int i = 0; i < 4; ++i) {
    const double x = corners[i].x, y = corners[i].y;
    corners[i].x = static_cast<float>(x * m.scaleX + y * m.rotateSkew1 + tx);
    corners[i].y = static_cast<float>(x * m.rotateSkew0 + y * m.scaleY + ty);
  }
}

}  // namespace

SpriteInstance::SpriteInstance(Impl* impl) : impl(impl) { reset(); }

SpriteInstance::~SpriteInstance() = default;

SpriteInstance* SpriteInstance::createEmpty(Impl* impl) {
  SpriteInstance* instance = new SpriteInstance(impl);
  if (!instance->init()) {
    delete instance;
    return nullptr;
  }
  instance->autorelease();
  instance->setAnchorPoint(CCPoint(0, 0));
  return instance;
}

SpriteInstance* SpriteInstance::createBitmap(Impl* impl, CCSpriteFrame* frame) {
  SpriteInstance* instance = new SpriteInstance(impl);
  if (!instance->initWithSpriteFrame(frame)) {
    delete instance;
    return nullptr;
  }
  instance->autorelease();
  instance->setAnchorPoint(CCPoint(0, 0));
  return instance;
}

// children maps a depth, the z order cut to 16 bits, to a plain pointer; the reference that keeps
// the child alive is the one the base class takes. A depth has one entry, so placeCharacter
// empties it before adding. The parent link is set only once the base class has really attached
// the child.
void SpriteInstance::addChild(CCNode* child, int zOrder, int tag) {
  SpriteInstance* instance = dynamic_cast<SpriteInstance*>(child);
  if (instance) children[static_cast<uint16_t>(zOrder)] = instance;
  CCSprite::addChild(child, zOrder, tag);
  if (instance && instance->getParent() == this) instance->m_parentInstance = this;
}

// The remembered parent counts only while it is still the node's actual parent. It is compared as
// an address and not followed, so a leftover value gives null.
SpriteInstance* SpriteInstance::parentInstance() const {
  CCNode* parent = m_pParent;
  return parent != nullptr && parent == static_cast<CCNode*>(m_parentInstance) ? m_parentInstance : nullptr;
}

// Both links are dropped before the base class call, because that call releases the child and may
// destroy it. removeFromParent also ends up here, so removing a child changes the children map of
// its parent.
void SpriteInstance::removeChild(CCNode* child, bool cleanup) {
  if (SpriteInstance* instance = dynamic_cast<SpriteInstance*>(child)) {
    if (instance->m_parentInstance == this) instance->m_parentInstance = nullptr;
    // Its depth is its z order, unless someone reordered it.
    auto atDepth = children.find(static_cast<uint16_t>(instance->getZOrder()));
    if (atDepth != children.end() && atDepth->second == instance) {
      children.erase(atDepth);
    } else {
      // A reordered child no longer sits under its z order, so it is searched for by pointer. The
      // loop stops right after the erase, which invalidates the iterator.
      for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->second == instance) {
          children.erase(it);
          break;
        }
      }
    }
  }
  CCSprite::removeChild(child, cleanup);
}

// Frame -1 lies just before the first, so the next step lands on frame 0; targetFrame -1 means no
// jump is waiting. Multipliers count 256 as one, so 256 leaves the opacity unchanged. The
// children, kind and timeline are not touched.
void SpriteInstance::reset() {
  hasMatrix = false;
  matrix = SWFData::Matrix();
  bounds = SWFData::Rect();
  hasColorTransform = false;
  colorTransform = SWFData::ColorTransform();
  currentFrame = -1;
  targetFrame = -1;
  baseColor = ccWHITE;
  blendMode = 0;
  paused = false;
  baseOpacity = 255;
  alphaMultiplier = 256;
  loop = true;
}

void SpriteInstance::clearDisplayList() {
  // Walks a copy, since each removeFromParent erases its entry from children and would invalidate
  // an iterator over the map itself.
  const std::map<uint16_t, SpriteInstance*> copy = children;
  for (const auto& entry : copy) entry.second->removeFromParent();
  children.clear();
}

// ---- timelines ----

// A crowd of animations holds more frame records than the caches do; asking
// for all of a frame's records at once lets their misses overlap instead of
// each read waiting in turn. (A walk over the children to ask for them too
// cost more than it saved, in a crowd as in one large animation.)
void prefetchBytes(const void* start, size_t size) {
  // Makes one request per 64 bytes: 200 bytes are asked for at offsets 0, 64, 128 and 192. These
  // are hints only and change no program state.
  const char* bytes = static_cast<const char*>(start);
  for (size_t offset = 0; offset < size; offset += 64) __builtin_prefetch(bytes + offset);
}

// Runs from parent to child. The frame's records are applied first, so a child placed by them also
// advances in this same pass and shows its first frame at once, and a bitmap is laid out after the
// matrices above it are up to date. Children advance even when this instance has no new frame,
// which keeps sprites nested in a one-frame sprite moving. Only bitmaps have a non-zero bitmapId
// and need layout.
void SpriteInstance::advance() {
  const SWFData::Frame* frame = nextFrame();
  if (frame != nullptr && !frame->records.empty()) {
    prefetchBytes(frame->records.data(), frame->records.size() * sizeof(SWFData::FrameRecord));
  }
  if (frame != nullptr) applyFrame(*frame);
  for (const auto& entry : children) entry.second->advance();
  if (bitmapId != 0) {
    layout();
    raiseRedraw();
  }
}

// Steps the timeline and returns the frame whose records must be applied, or null when there is
// nothing new. With 3 frames, a step from frame 2 reaches 3, clears the display list and starts
// again at 0. With 1 frame, the step from 0 wraps back to 0, equals the previous frame and gives
// null, so the placed children stay.
const SWFData::Frame* SpriteInstance::nextFrame() {
  const int32_t previous = currentFrame;
  // A waiting jump replaces the normal step and is used up. Only the target frame's records are
  // applied, on top of what is already displayed; the frames passed over are not.
  if (targetFrame >= 0) {
    currentFrame = targetFrame;
    // A timeline that does not loop keeps counting past its end, so the guard stops the counter
    // from overflowing.
    targetFrame = -1;
  } else if (currentFrame < INT32_MAX) {
    ++currentFrame;
  }
  int32_t count = 0;
  if (isRoot) {
    count = impl->data ? impl->data->getFrameCount() : 0;
  } else {
    if (kind != SWFData::kSprite) return nullptr;
    count = timeline ? static_cast<int32_t>(timeline->frames.size()) : 0;
  }
  if (currentFrame > count - 1) {
    if (!loop) {
      paused = true;
      return nullptr;
    }
    // A single frame is not applied again after the wrap, so clearing its list would leave it
    // blank.
    if (count > 1) clearDisplayList();
    currentFrame = 0;
  }
  // The count test also keeps an empty timeline, where currentFrame was just set to 0, from being
  // indexed.
  if (currentFrame == previous || count < 1) return nullptr;
  return isRoot ? &impl->data->getFrame(static_cast<uint32_t>(currentFrame)) : &timeline->frames[currentFrame];
}

void SpriteInstance::applyFrame(const SWFData::Frame& frame) {
  for (const SWFData::FrameRecord& record : frame.records) {
    // A malformed record places nothing; the rest of the frame still applies.
    try {
      switch (record.type) {
        case SWFData::kPlace:
          if (record.hasCharacter) {
            placeCharacter(record);
          } else if (record.move) {
            // A move without a character only changes what already stands at that depth; an empty
            // depth is ignored.
            auto found = children.find(record.depth);
            if (found != children.end()) {
              found->second->applyRecord(record);
              raiseRedraw();
            }
          }
          break;
        case SWFData::kRemove: {
          auto found = children.find(record.depth);
          if (found != children.end()) found->second->removeFromParent();
          raiseRedraw();
          break;
        }
        case SWFData::kActions:
          for (const SWFData::Action& action : record.actions) {
            if (action.code == SWFData::kGotoFrameAction) {
              // The jump is only noted: the remaining records of this frame still apply, and
              // nextFrame takes it on the next advance. If a frame holds several, the last one
              // wins.
              targetFrame = action.argument;
              raiseRedraw();
            }
          }
          break;
        default:
          break;
      }
    } catch (const std::exception& error) {
      CCLog("animation: record at depth %u skipped: %s", static_cast<unsigned>(record.depth), error.what());
    }
  }
}

void SpriteInstance::placeCharacter(const SWFData::FrameRecord& record) {
  bool replaced = false;
  SWFData::Matrix kept;
  auto found = children.find(record.depth);
  if (found != children.end()) {
    // Copied before the removal, which may free the old instance. A replacement inherits this
    // matrix unless its own record brings one; the old colour transform and blend mode are not
    // carried over.
    kept = found->second->matrix;
    replaced = true;
    found->second->removeFromParent();
    raiseRedraw();
  }
  SpriteInstance* made = createInstance(record.characterId);
  // By now the old instance is gone, so a character that cannot be made leaves the depth empty.
  if (made == nullptr) return;
  addChild(made, record.depth, 0);
  if (replaced) {
    made->matrix = kept;
    made->hasMatrix = true;
  }
  made->applyRecord(record);
  raiseRedraw();
}

// Parts absent from the record keep their earlier values, so a move may change the matrix alone
// and leave the colour as it was.
void SpriteInstance::applyRecord(const SWFData::FrameRecord& record) {
  if (record.hasMatrix) {
    matrix = record.matrix;
    hasMatrix = true;
  }
  if (record.hasBlendMode) blendMode = record.blendMode;
  if (record.hasColorTransform) {
    colorTransform = record.colorTransform;
    hasColorTransform = true;
  }
}

// ---- making instances ----

void SpriteInstance::takeLookFrom(const SpriteInstance* parent) {
  // Takes the base values, not the displayed ones: layout applies the parent's transforms itself
  // on its way up the chain, and displayed values would bring them in twice.
  setOpacity(parent->baseOpacity);
  setColor(parent->baseColor);
}

// A sprite is not placed inside itself (directly or through others), nor
// deeper than the nesting limit, nor beyond the per-advance budget.
bool SpriteInstance::mayNestSprite(uint16_t id) {
  int nesting = 0;
  // The walk starts at this instance, the future parent, and counts it too. The root counts
  // towards the depth but is left out of the id test, as its frames come from the data and not
  // from a character.
  for (const SpriteInstance* instance = this; instance != nullptr; instance = instance->parentInstance()) {
    if (!instance->isRoot && instance->kind == SWFData::kSprite && instance->characterId == id) return false;
    ++nesting;
  }
  return nesting < kMaxNesting;
}

// One id may stand for several characters. Each gives an instance; a single one is returned as it
// is, several are grouped under a container, and none gives null. The instances are autoreleased,
// so those already made are not leaked when an exception cuts the work short.
SpriteInstance* SpriteInstance::createInstance(uint16_t id) {
  const SWFData& data = *impl->data;
  const SWFData::CharacterList& list = data.characterList(id);
  std::vector<SpriteInstance*> made;
  auto budgetLeft = [this] { return impl->instancesMadeThisAdvance < kMaxInstancesPerAdvance; };
  for (const SWFData::Character* character : list) {
    if (character->kind == SWFData::kShape) {
      const SWFData::Shape* shape = dynamic_cast<const SWFData::Shape*>(character);
      if (shape == nullptr) continue;
      for (const SWFData::Character* bitmap : data.characterList(shape->bitmapId)) {
        if (bitmap->kind != SWFData::kBitmap) {
          // applyFrame catches this, so only the current record is lost.
          throw std::invalid_argument("DefineShape must follow a DefineBitsLossless2!");
        }
        CCSpriteFrame* frame = impl->provider ? impl->provider->getSpriteFrame(shape->bitmapId) : nullptr;
        if (frame == nullptr || !budgetLeft()) continue;
        SpriteInstance* instance = createBitmap(impl, frame);
        if (instance == nullptr) continue;
        ++impl->instancesMadeThisAdvance;
        instance->kind = SWFData::kBitmap;
        // The instance takes the bitmap's id, not the shape's. A non-zero bitmapId is what makes
        // advance lay it out, while its size comes from the shape's bounds.
        instance->bitmapId = instance->characterId = shape->bitmapId;
        instance->bounds = shape->bounds;
        instance->takeLookFrom(this);
        made.push_back(instance);
      }
    } else if (character->kind == SWFData::kSprite) {
      if (!budgetLeft() || !mayNestSprite(id)) continue;
      SpriteInstance* instance = createEmpty(impl);
      if (instance == nullptr) continue;
      ++impl->instancesMadeThisAdvance;
      instance->takeLookFrom(this);
      instance->kind = SWFData::kSprite;
      instance->bitmapId = 0;
      instance->characterId = id;
      instance->timeline = list.empty() ? nullptr : dynamic_cast<const SWFData::Sprite*>(list.front());
      instance->setContentSize(getContentSize());
      made.push_back(instance);
    }
  }
  if (made.empty()) return nullptr;
  if (made.size() == 1) return made.front();
  SpriteInstance* container = createEmpty(impl);
  if (container == nullptr) return nullptr;
  container->setContentSize(getContentSize());
  container->takeLookFrom(this);
  container->bounds = bounds;
  container->kind = list.front()->kind;
  container->characterId = 0;
  // Zero keeps advance from laying out the container as a bitmap; it only passes its matrix and
  // colour on to the children.
  container->bitmapId = 0;
  // List positions serve as depths, so later characters are drawn over earlier ones.
  for (size_t i = 0; i < made.size(); ++i) container->addChild(made[i], static_cast<int>(i), 0);
  return container;
}

// ---- layout and colour ----

void SpriteInstance::layout() {
  setAnchorPoint(CCPoint(0, 0));
  // Top-left, top-right, bottom-left, bottom-right in SWF's downward y.
  Corner corners[4] = {{twipsToPixels(bounds.xMin), twipsToPixels(bounds.yMin)},
                       {twipsToPixels(bounds.xMax), twipsToPixels(bounds.yMin)},
                       {twipsToPixels(bounds.xMin), twipsToPixels(bounds.yMax)},
                       {twipsToPixels(bounds.xMax), twipsToPixels(bounds.yMax)}};
  shownColor = baseColor;
  const SpriteInstance* top = this;
  // Goes from the bitmap outwards, so each matrix maps the corners into the space of the next
  // instance up. Blend modes are set in the same order, so an outer mode that changes blending
  // overrides an inner one.
  for (const SpriteInstance* instance = this; instance != nullptr; instance = instance->parentInstance()) {
    if (instance->hasMatrix) mapThrough(instance->matrix, corners);
    if (instance->hasColorTransform) applyColorTransform(instance->colorTransform);
    if (instance->blendMode != 0) applyBlendMode(instance->blendMode);
    top = instance;
  }
  // The first node above that is not an instance (the animation itself):
  // turn y up against its height.
  if (CCNode* node = top->m_pParent) {
    const float height = node->getContentSize().height;
    // SWF's y grows downwards and cocos2d's upwards: with a height of 400, y = 30 becomes 370.
    for (Corner& corner : corners) corner.y = height - corner.y;
  }
  m_sQuad.tl.vertices = vertex3(corners[0].x, corners[0].y, 0);
  m_sQuad.tr.vertices = vertex3(corners[1].x, corners[1].y, 0);
  m_sQuad.bl.vertices = vertex3(corners[2].x, corners[2].y, 0);
  m_sQuad.br.vertices = vertex3(corners[3].x, corners[3].y, 0);
}

// Each transform with multiply terms starts again from the base colour; add
// terms add to whatever colour is shown at that point.
void SpriteInstance::applyColorTransform(const SWFData::ColorTransform& cx) {
  // Example: base red 200 with multiplier 128 gives 100, and an add term of 30 makes it 130. An
  // outer transform that only adds 20 then gives 150, while one with multiplier 64 starts again
  // from 200 and gives 50.
  ccColor3B color = shownColor;
  if (cx.hasMultTerms) {
    color.r = clampByte(baseColor.r * cx.multTerms[0] / 256);
    color.g = clampByte(baseColor.g * cx.multTerms[1] / 256);
    color.b = clampByte(baseColor.b * cx.multTerms[2] / 256);
    // Remembered so that a later setOpacity on an instance without a transform of its own still
    // keeps the fade applied from above.
    alphaMultiplier = cx.multTerms[3];
    // Calls the base class directly: this class's own setOpacity would overwrite baseOpacity and
    // call back into this method.
    CCSprite::setOpacity(clampByte(baseOpacity * cx.multTerms[3] / 256));
  }
  if (cx.hasAddTerms) {
    color.r = clampByte(color.r + cx.addTerms[0]);
    color.g = clampByte(color.g + cx.addTerms[1]);
    color.b = clampByte(color.b + cx.addTerms[2]);
  }
  if (cx.hasMultTerms || cx.hasAddTerms) {
    CCSprite::setColor(color);
    shownColor = color;
  }
}

void SpriteInstance::applyBlendMode(uint8_t mode) {
  const SWFBlendChange change = blendChangeFor(mode);
  if (change.kind == SWFBlendChange::kTextureDefault) {
    updateBlendFunc();
  } else if (change.kind == SWFBlendChange::kFixed) {
    setBlendFunc(change.func);
  }
}

// Stores the colour as the new base for the whole subtree, since multiply terms start from it. An
// instance's own transform is applied again at once; those of its ancestors follow at the next
// layout.
void SpriteInstance::setColor(const ccColor3B& color) {
  baseColor = color;
  for (const auto& entry : children) entry.second->setColor(color);
  if (hasColorTransform) {
    applyColorTransform(colorTransform);
  } else {
    CCSprite::setColor(color);
  }
}

void SpriteInstance::setOpacity(GLubyte opacity) {
  baseOpacity = opacity;
  for (const auto& entry : children) entry.second->setOpacity(opacity);
  if (hasColorTransform) {
    applyColorTransform(colorTransform);
  } else {
    // An opacity of 200 under a multiplier of 128 is shown as 100.
    CCSprite::setOpacity(clampByte(opacity * alphaMultiplier / 256));
  }
}
