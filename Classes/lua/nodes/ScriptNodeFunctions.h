// The scripts' node, menu, label and image functions: a menu limited to a
// rectangle, node geometry and visibility, a recursive eased fade, type
// tests, labels with a stroke, images from raw data and the nearest-filter
// switch. A nil node gives the neutral answer (false, an empty rectangle,
// nothing done) and is never touched.
#pragma once

#include "CCGeometry.h"
#include "LuaString.h"
#include "ccTypes.h"

namespace cocos2d {
class CCNode;
class CCMenu;
class CCLabelTTF;
class CCImage;
}  // namespace cocos2d

cocos2d::CCMenu* createCCMenuWithTouchRect();
void setTouchRectOfCCMenuWithTouchRect(cocos2d::CCMenu* menu, const cocos2d::CCRect& rect);

// The node's box in the container's space.
cocos2d::CCRect getNodeRectInContainer(cocos2d::CCNode* node, cocos2d::CCNode* container);
// False when the node or an ancestor is hidden.
bool getIsNodeReallyVisible(cocos2d::CCNode* node);
// Fades every node of the subtree that has an opacity from from/255 to
// to/255 of its own present opacity, eased out at the rate.
void recursiveEaseFade(cocos2d::CCNode* node, float duration, float from, float to, float rate);
bool isCCLayer(cocos2d::CCNode* node);
bool isCCScrollView(cocos2d::CCNode* node);

cocos2d::CCLabelTTF* createLabelWithStroke(const char* text, const char* fontName, int fontSize, int hAlignment,
                                           int vAlignment, const cocos2d::CCSize& dimensions,
                                           const cocos2d::ccColor3B& color, bool stroke,
                                           const cocos2d::ccColor3B& strokeColor, float strokeSize);

// A new image (the caller owns its one reference) from the first `length`
// bytes of data (never more than the data holds), returned even when the
// bytes do not decode.
cocos2d::CCImage* newCCImageWithImageData(LuaString data, int length, int format = 5, int width = 0, int height = 0,
                                          int bitsPerComponent = 8);

// Answers the previous setting.
bool setNearestFilterLua(bool on);
