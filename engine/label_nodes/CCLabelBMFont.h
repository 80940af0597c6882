// A label drawn from a bitmap font: one child sprite per character (tagged
// with the character's index in the shown text, so scripts can animate
// single letters), cut from the font's page picture. Colour and opacity
// cascade to the letters. A fixed width wraps the text at spaces (or
// anywhere when asked), and lines are aligned within the label.
#pragma once

#include <string>

#include "CCNode.h"
#include "ccTypes.h"

namespace cocos2d {

class CCBMFontConfiguration;
class CCTexture2D;

const float kCCLabelAutomaticWidth = -1.0f;

class CCLabelBMFont : public CCNodeRGBA {
public:
    CCLabelBMFont();
    ~CCLabelBMFont() override;

    // Drops every cached font configuration.
    static void purgeCachedData();

    static CCLabelBMFont* create();
    static CCLabelBMFont* create(const char* str, const char* fntFile, float width = kCCLabelAutomaticWidth,
                                 CCTextAlignment alignment = kCCTextAlignmentLeft,
                                 CCPoint imageOffset = CCPointZero);

    bool init() override;
    bool initWithString(const char* str, const char* fntFile, float width = kCCLabelAutomaticWidth,
                        CCTextAlignment alignment = kCCTextAlignmentLeft, CCPoint imageOffset = CCPointZero);

    // Always asks for a redraw.
    virtual void setString(const char* newString);
    virtual void setString(const char* newString, bool needUpdateLabel);
    virtual const char* getString() { return m_sInitialString.c_str(); }
    virtual void setCString(const char* label) { setString(label); }

    virtual void setAlignment(CCTextAlignment alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);
    virtual void updateLabel();

    void setFntFile(const char* fntFile);
    const char* getFntFile() { return m_sFntFile.c_str(); }
    CCBMFontConfiguration* getConfiguration() const { return m_pConfiguration; }
    CCTexture2D* getTexture() const { return m_pTexture; }

    void createFontChars();

    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }

protected:
    // The shown text as code points (wrapped lines included).
    std::u32string m_sString;
    std::string m_sInitialString;
    std::string m_sFntFile;
    CCBMFontConfiguration* m_pConfiguration;
    CCTexture2D* m_pTexture;
    CCTextAlignment m_pAlignment;
    float m_fWidth;
    bool m_bLineBreakWithoutSpaces;
    CCPoint m_tImageOffset;
    bool m_bIsOpacityModifyRGB;

private:
    std::u32string wrapped(const std::u32string& text) const;
    void alignLines();
    float advanceOf(char32_t previous, char32_t c) const;
};

}  // namespace cocos2d
