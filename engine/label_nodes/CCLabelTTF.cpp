// CCLabelTTF: keeps the text and its font description, renders them into a
// texture through CCTexture2D::initWithString and shows it as a sprite.
#include "CCLabelTTF.h"

#include "CCFrameGate.h"
#include "CCTexture2D.h"

namespace cocos2d {

// Stores text and font properties, and turns them into a texture that the sprite base class
// displays. The setters compare first and store a changed value, then lead to updateTexture, which
// packs the current state through fontDefinition and replaces both the texture and its rectangle.
// The stroke and fill setters can postpone that rebuild, so several changes can share one. Of
// these setters, setString is the one that also raises the shared redraw flag.
CCLabelTTF::CCLabelTTF()
    : m_fFontSize(0),
      m_hAlignment(kCCTextAlignmentCenter),
      m_vAlignment(kCCVerticalTextAlignmentTop),
      m_textFillColor(ccWHITE),
      m_strokeEnabled(false),
      m_strokeColor(ccBLACK),
      m_strokeSize(0),
      m_uTextureUpdates(0) {}

CCLabelTTF* CCLabelTTF::create() {
    CCLabelTTF* label = new CCLabelTTF();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize) {
    return create(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentCenter, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                               CCTextAlignment hAlignment) {
    return create(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                               CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment) {
    CCLabelTTF* label = new CCLabelTTF();
    if (label->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool CCLabelTTF::init() { return initWithString("", "Helvetica", 12); }

// The short form aligns left, while the matching create passes centre, so the two ways of making a
// label differ once its text has several lines.
bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize) {
    return initWithString(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                                CCTextAlignment hAlignment) {
    return initWithString(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                                CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment) {
    if (!CCSprite::init()) return false;
    m_fontName = fontName ? fontName : "";
    m_fFontSize = fontSize;
    m_tDimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_string = string ? string : "";
    // The result is ignored on purpose of the return below: a label with empty text, or text that
    // could not be rendered, still initialises and can be given text later.
    updateTexture();
    return true;
}

void CCLabelTTF::setString(const char* label) {
    std::string text = label ? label : "";
    // Null was turned into an empty string above, so passing null to an empty label also counts as
    // unchanged.
    if (text == m_string) return;
    m_string = text;
    updateTexture();
    s_bRedrawThisFrame = true;
}

void CCLabelTTF::setFontName(const char* fontName) {
    std::string name = fontName ? fontName : "";
    if (name == m_fontName) return;
    m_fontName = name;
    // An empty label has nothing to render, so the name is just stored; the next setString with
    // real text builds the texture from it. The size, dimension and alignment setters follow the
    // same rule.
    if (!m_string.empty()) updateTexture();
}

void CCLabelTTF::setFontSize(float fontSize) {
    if (fontSize == m_fFontSize) return;
    m_fFontSize = fontSize;
    if (!m_string.empty()) updateTexture();
}

void CCLabelTTF::setDimensions(const CCSize& dim) {
    if (dim.equals(m_tDimensions)) return;
    m_tDimensions = dim;
    if (!m_string.empty()) updateTexture();
}

void CCLabelTTF::setHorizontalAlignment(CCTextAlignment alignment) {
    if (alignment == m_hAlignment) return;
    m_hAlignment = alignment;
    if (!m_string.empty()) updateTexture();
}

void CCLabelTTF::setVerticalAlignment(CCVerticalTextAlignment verticalAlignment) {
    if (verticalAlignment == m_vAlignment) return;
    m_vAlignment = verticalAlignment;
    if (!m_string.empty()) updateTexture();
}

void CCLabelTTF::enableStroke(const ccColor3B& strokeColor, float strokeSize, bool mustUpdateTexture) {
    // The comparison must come before the assignments, which overwrite the old values. After a
    // call with mustUpdateTexture false, repeating the same values does not rebuild the texture,
    // because nothing differs any more; a different change has to trigger it.
    bool changed = !m_strokeEnabled || strokeColor != m_strokeColor || strokeSize != m_strokeSize;
    m_strokeEnabled = true;
    m_strokeColor = strokeColor;
    m_strokeSize = strokeSize;
    if (changed && mustUpdateTexture) updateTexture();
}

void CCLabelTTF::disableStroke(bool mustUpdateTexture) {
    if (!m_strokeEnabled) return;
    m_strokeEnabled = false;
    if (mustUpdateTexture) updateTexture();
}

void CCLabelTTF::setFontFillColor(const ccColor3B& tintColor, bool mustUpdateTexture) {
    if (tintColor == m_textFillColor) return;
    m_textFillColor = tintColor;
    if (mustUpdateTexture) updateTexture();
}

ccFontDefinition CCLabelTTF::fontDefinition() const {
    ccFontDefinition definition;
    definition.m_fontName = m_fontName;
    // The fraction is cut off, so a size of 12.7 is rendered as 12, although getFontSize still
    // returns 12.7.
    definition.m_fontSize = static_cast<int>(m_fFontSize);
    definition.m_dimensions = m_tDimensions;
    definition.m_alignment = m_hAlignment;
    definition.m_vertAlignment = m_vAlignment;
    definition.m_fontFillColor = m_textFillColor;
    definition.m_stroke.m_strokeEnabled = m_strokeEnabled;
    definition.m_stroke.m_strokeColor = m_strokeColor;
    definition.m_stroke.m_strokeSize = m_strokeSize;
    return definition;
}

bool CCLabelTTF::updateTexture() {
    // Counts every attempt, including those that end with no texture.
    ++m_uTextureUpdates;
    CCTexture2D* texture = new CCTexture2D();
    ccFontDefinition definition = fontDefinition();
    if (m_string.empty() || !texture->initWithString(m_string.c_str(), &definition)) {
        // Nothing to show: an empty rectangle.
        texture->release();
        setTexture(nullptr);
        setTextureRect(CCRectZero);
        return false;
    }
    setTexture(texture);
    // The sprite holds its own reference after setTexture, so the one from new is given back here.
    // Without this release each rebuild would leak a texture.
    texture->release();
    CCRect rect;
    // The rectangle takes the new texture's full size, since text of another length gives a
    // texture of another size.
    rect.size = m_pobTexture->getContentSize();
    setTextureRect(rect);
    return true;
}

}  // namespace cocos2d
