/*
 * Gives scripts operations on nodes, menus, labels and images, each independent of the others.
 * Where a certain class is needed, dynamic_cast picks it, so null or an object of another class is
 * ignored or answered with false. Numbers that end up as alignments, formats, byte counts or
 * opacities are first brought into range, because scripts can pass anything.
 */
#include "ScriptNodeFunctions.h"

#include <algorithm>

#include "CCActionEase.h"
#include "CCActionInterval.h"
#include "CCImage.h"
#include "CCLabelTTF.h"
#include "CCLayer.h"
#include "CCMenuWithTouchRectEx.h"
#include "CCScrollView.h"
#include "CCTexture2D.h"

using namespace cocos2d;

CCMenu* createCCMenuWithTouchRect() { return CCMenuWithTouchRectEx::create(); }

void setTouchRectOfCCMenuWithTouchRect(CCMenu* menu, const CCRect& rect) {
  if (CCMenuWithTouchRectEx* limited = dynamic_cast<CCMenuWithTouchRectEx*>(menu)) limited->setTouchRect(rect);
}

CCRect getNodeRectInContainer(CCNode* node, CCNode* container) {
  if (!node || !container) return CCRect(0, 0, 0, 0);
  const CCSize size = node->getContentSize();
  // World space is the common ground, so neither node has to contain the other. For a rotated node
  // the result is the upright box around it, which can be larger than the node.
  const CCRect inWorld =
      CCRectApplyAffineTransform(CCRect(0, 0, size.width, size.height), node->nodeToWorldTransform());
  return CCRectApplyAffineTransform(inWorld, container->worldToNodeTransform());
}

bool getIsNodeReallyVisible(CCNode* node) {
  if (!node) return false;
  // The walk ends at the topmost parent; whether that is the running scene is not asked, so a
  // detached visible node counts as visible.
  for (; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

namespace {

// Scales an opacity by level/255: 200 at level 127.5 gives 100. The clamp comes before the cast
// because converting an out-of-range float to a byte is undefined.
GLubyte levelOf(GLubyte opacity, float level) {
  const float value = opacity * level / 255.0f;
  return static_cast<GLubyte>(std::max(0.0f, std::min(255.0f, value)));
}

}  // namespace

void recursiveEaseFade(CCNode* node, float duration, float from, float to, float rate) {
  if (!node) return;
  if (CCArray* children = node->getChildren()) {
    CCArray* snapshot = CCArray::createWithArray(children);  // the walk must not see changes
    for (unsigned int i = 0; i < snapshot->count(); ++i) {
      if (CCNode* child = dynamic_cast<CCNode*>(snapshot->objectAtIndex(i)))
        recursiveEaseFade(child, duration, from, to, rate);
    }
  }
  CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(node);
  // The children were handled above, so those of a node without opacity still fade.
  if (!rgba) return;
  // Read before it is changed, as both levels derive from it: with opacity 200, from 0 and to 255
  // the node starts at 0 and fades to 200. Reading it afterwards would make the target 0.
  const GLubyte opacity = rgba->getOpacity();
  rgba->setOpacity(levelOf(opacity, from));
  node->runAction(CCEaseOut::create(CCFadeTo::create(duration, levelOf(opacity, to)), rate));
}

bool isCCLayer(CCNode* node) { return dynamic_cast<CCLayer*>(node) != nullptr; }

bool isCCScrollView(CCNode* node) { return dynamic_cast<extension::CCScrollView*>(node) != nullptr; }

CCLabelTTF* createLabelWithStroke(const char* text, const char* fontName, int fontSize, int hAlignment, int vAlignment,
                                  const CCSize& dimensions, const ccColor3B& color, bool stroke,
                                  const ccColor3B& strokeColor, float strokeSize) {
  const CCTextAlignment horizontal =
      static_cast<CCTextAlignment>(std::max(0, std::min(hAlignment, static_cast<int>(kCCTextAlignmentRight))));
  const CCVerticalTextAlignment vertical = static_cast<CCVerticalTextAlignment>(
      std::max(0, std::min(vAlignment, static_cast<int>(kCCVerticalTextAlignmentBottom))));
  CCLabelTTF* label = CCLabelTTF::create(text ? text : "", fontName ? fontName : "", static_cast<float>(fontSize),
                                         dimensions, horizontal, vertical);
  if (!label) return nullptr;
  // The texture is not redrawn yet; the stroke call below does that once for both settings.
  label->setFontFillColor(color, false);
  if (stroke)
    label->enableStroke(strokeColor, strokeSize, true);
  else
    label->disableStroke(true);
  return label;
}

CCImage* newCCImageWithImageData(LuaString data, int length, int format, int width, int height, int bitsPerComponent) {
  CCImage* image = new CCImage();
  const int available = static_cast<int>(std::min<size_t>(data.size, 0x7fffffff));
  // A negative length becomes 0, and a length of 500 with 300 bytes of data becomes 300.
  const int bytes = std::max(0, std::min(length, available));
  const CCImage::EImageFormat kind =
      format >= CCImage::kFmtJpg && format <= CCImage::kFmtUnKnown ? static_cast<CCImage::EImageFormat>(format)
                                                                    : CCImage::kFmtUnKnown;
  // With no bytes the image is returned without having been initialised.
  if (bytes > 0)
    image->initWithImageData(const_cast<char*>(data.data), bytes, kind, width, height, bitsPerComponent);
  return image;
}

bool setNearestFilterLua(bool on) { return ccSetNearestFilter(on); }
