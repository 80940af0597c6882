// A sprite that shows text rendered by the system's fonts (pango and cairo,
// with the program's font aliases). The texture is rebuilt only when the
// text or a text property really changes; setString with the text already
// shown does nothing, so an idle label never forces a redraw.
#pragma once

#include <string>

#include "CCSprite.h"

namespace cocos2d {

class CCLabelTTF : public CCSprite {
public:
    CCLabelTTF();
    ~CCLabelTTF() override = default;

    static CCLabelTTF* create();
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                              CCTextAlignment hAlignment);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                              CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);

    bool init() override;
    bool initWithString(const char* string, const char* fontName, float fontSize);
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment);
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);

    // Rebuilds the texture and asks for a redraw only when the text differs.
    virtual void setString(const char* label);
    virtual const char* getString() { return m_string.c_str(); }

    const char* getFontName() { return m_fontName.c_str(); }
    void setFontName(const char* fontName);
    float getFontSize() { return m_fFontSize; }
    void setFontSize(float fontSize);
    const CCSize& getDimensions() { return m_tDimensions; }
    void setDimensions(const CCSize& dim);
    CCTextAlignment getHorizontalAlignment() { return m_hAlignment; }
    void setHorizontalAlignment(CCTextAlignment alignment);
    CCVerticalTextAlignment getVerticalAlignment() { return m_vAlignment; }
    void setVerticalAlignment(CCVerticalTextAlignment verticalAlignment);

    void enableStroke(const ccColor3B& strokeColor, float strokeSize, bool mustUpdateTexture = true);
    void disableStroke(bool mustUpdateTexture = true);
    void setFontFillColor(const ccColor3B& tintColor, bool mustUpdateTexture = true);
    ccFontDefinition getTextDefinition() { return fontDefinition(); }

    // How many times the texture was built (for the frame-gate tests).
    unsigned int getTextureUpdateCount() const { return m_uTextureUpdates; }

protected:
    bool updateTexture();
    ccFontDefinition fontDefinition() const;

    std::string m_string;
    std::string m_fontName;
    float m_fFontSize;
    CCSize m_tDimensions;
    CCTextAlignment m_hAlignment;
    CCVerticalTextAlignment m_vAlignment;
    ccColor3B m_textFillColor;
    bool m_strokeEnabled;
    ccColor3B m_strokeColor;
    float m_strokeSize;
    unsigned int m_uTextureUpdates;
};

}  // namespace cocos2d
