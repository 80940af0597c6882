// A nine-slice sprite: a picture cut into a 3 x 3 grid by its cap insets,
// whose corners keep their size while the edges and the centre stretch to
// fill the content size. Used as the background of edit boxes and buttons.
// Colour and opacity cascade to the slices.
#pragma once

#include "CCNode.h"

namespace cocos2d {
class CCSprite;
class CCSpriteBatchNode;
class CCSpriteFrame;
class CCTexture2D;

namespace extension {

class CCScale9Sprite : public CCNodeRGBA {
public:
    CCScale9Sprite();
    ~CCScale9Sprite() override;

    static CCScale9Sprite* create();
    static CCScale9Sprite* create(const char* file);
    static CCScale9Sprite* create(const char* file, CCRect rect);
    static CCScale9Sprite* create(const char* file, CCRect rect, CCRect capInsets);
    static CCScale9Sprite* create(CCRect capInsets, const char* file);
    static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* spriteFrame);
    static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets);
    static CCScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName);
    static CCScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets);

    bool init() override;
    // rect: the part of the texture to use (zero: all of it); capInsets: the
    // centre slice within it (zero: the middle third both ways).
    virtual bool initWithTexture(CCTexture2D* texture, CCRect rect, CCRect capInsets);
    virtual bool initWithFile(const char* file, CCRect rect, CCRect capInsets);
    virtual bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets);

    void setContentSize(const CCSize& size) override;
    CCSize getPreferredSize() const { return m_preferredSize; }
    void setPreferredSize(CCSize size);
    CCRect getCapInsets() const { return m_capInsets; }
    void setCapInsets(CCRect capInsets);
    CCSize getOriginalSize() const { return m_originalSize; }

    float getInsetLeft() const { return m_insetLeft; }
    float getInsetTop() const { return m_insetTop; }
    float getInsetRight() const { return m_insetRight; }
    float getInsetBottom() const { return m_insetBottom; }
    void setInsetLeft(float value);
    void setInsetTop(float value);
    void setInsetRight(float value);
    void setInsetBottom(float value);

    // A copy of this sprite with other cap insets (the engine's API).
    CCScale9Sprite* resizableSpriteWithCapInsets(CCRect capInsets);

protected:
    // Cuts the nine slices out of the texture rectangle.
    bool buildSlices();
    // Places and scales the slices for the current content size.
    void layoutSlices();
    void removeSlices();
    void updateInsetsFromCapInsets();
    void updateCapInsetsFromInsets();

    CCTexture2D* m_pTexture;
    CCRect m_spriteRect;
    CCRect m_capInsets;      // as given (may be zero)
    CCRect m_capInsetsUsed;  // inside m_spriteRect, never zero
    CCSize m_originalSize;
    CCSize m_preferredSize;
    CCSprite* m_slices[9];   // bottom-left .. top-right, row by row from the top
    float m_insetLeft, m_insetTop, m_insetRight, m_insetBottom;
};

}  // namespace extension
}  // namespace cocos2d
