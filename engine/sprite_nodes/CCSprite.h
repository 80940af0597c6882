// A node that shows a rectangle of a texture as one quad, tinted by its
// colour and opacity. Pictures come from files (through the texture cache),
// from textures or from sprite frames. A sprite without a texture shows a
// plain white rectangle (tinted by its colour) of its texture rectangle.
#pragma once

#include <string>

#include "CCNode.h"
#include "ccTypes.h"

namespace cocos2d {

class CCSpriteFrame;
class CCTexture2D;

class CCSprite : public CCNodeRGBA {
public:
    static CCSprite* create();
    static CCSprite* create(const char* fileName);
    static CCSprite* create(const char* fileName, const CCRect& rect);
    static CCSprite* createWithTexture(CCTexture2D* texture);
    static CCSprite* createWithTexture(CCTexture2D* texture, const CCRect& rect);
    static CCSprite* createWithSpriteFrame(CCSpriteFrame* spriteFrame);
    // Null (with a log line) when the cache has no frame of that name.
    static CCSprite* createWithSpriteFrameName(const char* spriteFrameName);

    CCSprite();
    ~CCSprite() override;

    bool init() override;
    virtual bool initWithTexture(CCTexture2D* texture);
    virtual bool initWithTexture(CCTexture2D* texture, const CCRect& rect);
    virtual bool initWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated);
    virtual bool initWithSpriteFrame(CCSpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);
    virtual bool initWithFile(const char* fileName);
    virtual bool initWithFile(const char* fileName, const CCRect& rect);

    virtual void setTexture(CCTexture2D* texture);
    virtual CCTexture2D* getTexture() { return m_pobTexture; }
    virtual void setBlendFunc(ccBlendFunc blendFunc) { m_sBlendFunc = blendFunc; }
    virtual ccBlendFunc getBlendFunc() { return m_sBlendFunc; }

    // Shows this rectangle of the texture (points); the content size becomes its size.
    virtual void setTextureRect(const CCRect& rect);
    virtual void setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize);
    virtual void setVertexRect(const CCRect& rect) { m_obRect = rect; }
    const CCRect& getTextureRect() const { return m_obRect; }
    bool isTextureRectRotated() const { return m_bRectRotated; }
    const CCPoint& getOffsetPosition() const { return m_obOffsetPosition; }

    // Shows the frame; always asks for a redraw.
    virtual void setDisplayFrame(CCSpriteFrame* newFrame);
    virtual bool isFrameDisplayed(CCSpriteFrame* frame);
    virtual CCSpriteFrame* displayFrame();

    virtual void setFlipX(bool flipX);
    bool isFlipX() const { return m_bFlipX; }
    virtual void setFlipY(bool flipY);
    bool isFlipY() const { return m_bFlipY; }

    void setColor(const ccColor3B& color3) override;
    void setOpacity(GLubyte opacity) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;

    void draw() override;

    const ccV3F_C4B_T2F_Quad& getQuad() const { return m_sQuad; }

protected:
    void updateColor();
    virtual void setTextureCoords(const CCRect& rect);
    virtual void updateBlendFunc();

    CCTexture2D* m_pobTexture;
    ccBlendFunc m_sBlendFunc;
    CCRect m_obRect;
    bool m_bRectRotated;
    CCPoint m_obOffsetPosition;
    CCPoint m_obUnflippedOffsetPositionFromCenter;
    ccV3F_C4B_T2F_Quad m_sQuad;
    bool m_bOpacityModifyRGB;
    bool m_bFlipX;
    bool m_bFlipY;
};

}  // namespace cocos2d
