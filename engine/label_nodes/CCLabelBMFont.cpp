// CCLabelBMFont: lays the characters out from the font's metrics (pen
// position, per-character offsets, kerning), one sprite per character.
#include "CCLabelBMFont.h"

#include "CCArray.h"
#include "CCBMFontConfiguration.h"
#include "CCCommon.h"
#include "CCFrameGate.h"
#include "CCSprite.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"

namespace cocos2d {

namespace {

// UTF-8 to code points; a broken sequence becomes U+FFFD and decoding goes on.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the sequence length, and 0 marks a byte that cannot start
        // a sequence. For the bytes C3 A9 the length is 2, the lead contributes 0x03, and
        // appending the low six bits 0x29 gives 0xE9.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(valid ? code : 0xFFFD);
        // After a broken sequence only one byte is skipped, so a valid character right behind a
        // truncated one is still decoded.
        i += valid ? length : 1;
    }
    return out;
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t'; }

}  // namespace

CCLabelBMFont::CCLabelBMFont()
    : m_pConfiguration(nullptr),
      m_pTexture(nullptr),
      m_pAlignment(kCCTextAlignmentLeft),
      m_fWidth(kCCLabelAutomaticWidth),
      m_bLineBreakWithoutSpaces(false),
      m_bIsOpacityModifyRGB(false) {}

CCLabelBMFont::~CCLabelBMFont() {
    CC_SAFE_RELEASE(m_pConfiguration);
    CC_SAFE_RELEASE(m_pTexture);
}

void CCLabelBMFont::purgeCachedData() { FNTConfigRemoveCache(); }

CCLabelBMFont* CCLabelBMFont::create() {
    CCLabelBMFont* label = new CCLabelBMFont();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                                     CCPoint imageOffset) {
    CCLabelBMFont* label = new CCLabelBMFont();
    if (label->initWithString(str, fntFile, width, alignment, imageOffset)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

// Without a font file the label has neither configuration nor texture, so its layout is empty and
// its size zero until setFntFile supplies a font.
bool CCLabelBMFont::init() { return initWithString(nullptr, nullptr); }

bool CCLabelBMFont::initWithString(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                                   CCPoint imageOffset) {
    if (!CCNodeRGBA::init()) return false;
    CCTexture2D* texture = nullptr;
    if (fntFile && *fntFile) {
        CCBMFontConfiguration* configuration = FNTConfigLoadFile(fntFile);
        if (!configuration) return false;
        texture = CCTextureCache::sharedTextureCache()->addImage(configuration->getAtlasName().c_str());
        if (!texture) {
            CCLog("cocos2d: the page picture of %s cannot be loaded", fntFile);
            return false;
        }
        // The configuration is retained only once its page picture has loaded, so the failure
        // returns above leave no reference to give back.
        configuration->retain();
        m_pConfiguration = configuration;
        m_sFntFile = fntFile;
    }
    CC_SAFE_RETAIN(texture);
    m_pTexture = texture;
    m_bIsOpacityModifyRGB = texture && texture->hasPremultipliedAlpha();
    m_fWidth = width;
    m_pAlignment = alignment;
    m_tImageOffset = imageOffset;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setString(str ? str : "", true);
    return true;
}

void CCLabelBMFont::setString(const char* newString) { setString(newString, true); }

// With needUpdateLabel false the text is laid out unwrapped and left-aligned, until a later
// updateLabel applies width and alignment.
void CCLabelBMFont::setString(const char* newString, bool needUpdateLabel) {
    m_sInitialString = newString ? newString : "";
    m_sString = decodeUtf8(m_sInitialString);
    if (needUpdateLabel) {
        updateLabel();
    } else {
        createFontChars();
    }
    s_bRedrawThisFrame = true;
}

void CCLabelBMFont::setAlignment(CCTextAlignment alignment) {
    m_pAlignment = alignment;
    updateLabel();
}

void CCLabelBMFont::setWidth(float width) {
    m_fWidth = width;
    updateLabel();
}

void CCLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    m_bLineBreakWithoutSpaces = breakWithoutSpace;
    updateLabel();
}

void CCLabelBMFont::setFntFile(const char* fntFile) {
    if (!fntFile || m_sFntFile == fntFile) return;
    CCBMFontConfiguration* configuration = FNTConfigLoadFile(fntFile);
    if (!configuration) return;
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(configuration->getAtlasName().c_str());
    if (!texture) return;
    // Both loads succeed before anything changes, so a failed load keeps the old font. The new
    // objects are retained before the old ones are released, which keeps an object alive if it is
    // used by both fonts.
    configuration->retain();
    CC_SAFE_RELEASE(m_pConfiguration);
    m_pConfiguration = configuration;
    texture->retain();
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
    m_sFntFile = fntFile;
    // Letters cut from the old page go; new ones are cut from the new page.
    removeAllChildrenWithCleanup(true);
    updateLabel();
}

void CCLabelBMFont::setOpacityModifyRGB(bool value) {
    m_bIsOpacityModifyRGB = value;
    if (!m_pChildren) return;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_pChildren, child) {
        if (CCRGBAProtocol* item = dynamic_cast<CCRGBAProtocol*>(child)) item->setOpacityModifyRGB(value);
    }
}

// Needs a configuration, which updateLabel checks before it calls wrapped. A character the font
// lacks counts as zero wide.
float CCLabelBMFont::advanceOf(char32_t previous, char32_t c) const {
    const ccBMFontDef* def = m_pConfiguration->definitionFor(c);
    if (!def) return 0;
    return static_cast<float>(def->xAdvance + m_pConfiguration->kerningAmount(previous, c));
}

// Breaks lines that would run past the width: before the word that does not
// fit, or before the character when breaking without spaces (or when a
// single word is wider than the whole line).
std::u32string CCLabelBMFont::wrapped(const std::u32string& text) const {
    std::u32string out;
    float lineWidth = 0;
    char32_t previous = 0;
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = text[i];
        if (c == '\n') {
            out.push_back(c);
            lineWidth = 0;
            previous = 0;
            ++i;
            continue;
        }
        // The next unit: one character, or a word with its trailing spaces.
        size_t end = i + 1;
        if (!m_bLineBreakWithoutSpaces && !isSpace(c)) {
            while (end < text.size() && text[end] != '\n' && !isSpace(text[end])) ++end;
        }
        while (end < text.size() && isSpace(text[end])) ++end;
        float unitWidth = 0;
        float inkWidth = 0;  // without the trailing spaces
        char32_t last = previous;
        for (size_t k = i; k < end; ++k) {
            unitWidth += advanceOf(last, text[k]);
            if (!isSpace(text[k])) inkWidth = unitWidth;
            last = text[k];
        }
        // Only the ink has to fit, and the first unit of a line is placed whatever its width. With
        // a width of 100 and 60 used, a word with 36 of ink and 8 of trailing space stays, since
        // 96 fits, and the line then counts 104. The next word goes to a new line, and the spaces
        // before the break are dropped.
        if (lineWidth > 0 && lineWidth + inkWidth > m_fWidth) {
            while (!out.empty() && isSpace(out.back())) out.pop_back();
            out.push_back('\n');
            lineWidth = 0;
            // The unit is measured again from a line start, since its first character is no longer
            // kerned against the end of the previous line.
            previous = 0;
            unitWidth = 0;
            last = 0;
            for (size_t k = i; k < end; ++k) {
                unitWidth += advanceOf(last, text[k]);
                last = text[k];
            }
        }
        out.append(text, i, end - i);
        lineWidth += unitWidth;
        previous = last;
        i = end;
    }
    return out;
}

void CCLabelBMFont::updateLabel() {
    // Wrapping rewrites m_sString, so each update starts again from the initial string; otherwise
    // breaks made for an earlier width would stay. The automatic width of -1 skips wrapping and
    // keeps just the text's own line breaks.
    m_sString = decodeUtf8(m_sInitialString);
    if (m_pConfiguration && m_fWidth > 0) m_sString = wrapped(m_sString);
    createFontChars();
    if (m_pAlignment != kCCTextAlignmentLeft) alignLines();
}

void CCLabelBMFont::createFontChars() {
    if (m_pChildren) {
        CCObject* child = nullptr;
        // Letters are reused: they are hidden first, and those the new text needs are shown again.
        // Going from five characters to three leaves the sprites tagged 3 and 4 hidden.
        CCARRAY_FOREACH(m_pChildren, child) static_cast<CCNode*>(child)->setVisible(false);
    }
    if (!m_pConfiguration || !m_pTexture) {
        setContentSize(CCSizeZero);
        return;
    }
    const float commonHeight = static_cast<float>(m_pConfiguration->getCommonHeight());
    int lines = 1;
    for (char32_t c : m_sString) lines += c == '\n';
    float nextX = 0;
    // Y grows upward, so the first line gets the highest position. Three lines of height 20 start
    // at 40, 20 and 0.
    float nextY = commonHeight * (lines - 1);
    float longestLine = 0;
    char32_t previous = 0;
    float lastOverhang = 0;
    for (size_t i = 0; i < m_sString.size(); ++i) {
        char32_t c = m_sString[i];
        if (c == '\n') {
            nextX = 0;
            nextY -= commonHeight;
            previous = 0;
            continue;
        }
        const ccBMFontDef* def = m_pConfiguration->definitionFor(c);
        // A character without a definition takes no width and leaves previous alone, so the next
        // one is kerned against the last character placed.
        if (!def) {
            CCLog("cocos2d: LabelBMFont: character U+%04X is not in the font", static_cast<unsigned>(c));
            continue;
        }
        int kerning = m_pConfiguration->kerningAmount(previous, c);
        CCRect rect = def->rect;
        rect.origin.x += m_tImageOffset.x;
        rect.origin.y += m_tImageOffset.y;
        // The index counts line breaks too, including those added by wrapping, so tags can have
        // gaps and a letter's tag can change with the width.
        int tag = static_cast<int>(i);
        CCSprite* letter = dynamic_cast<CCSprite*>(getChildByTag(tag));
        if (letter) {
            letter->setTextureRect(rect, false, rect.size);
        } else {
            letter = CCSprite::createWithTexture(m_pTexture, rect);
            if (!letter) continue;
            addChild(letter, 0, tag);
        }
        letter->setVisible(true);
        letter->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
        // A letter created here has missed earlier colour and opacity cascades, so the label's
        // displayed values are handed to it now.
        letter->updateDisplayedColor(_displayedColor);
        letter->updateDisplayedOpacity(_displayedOpacity);
        float yOffset = commonHeight - def->yOffset;
        // Positions are letter centres. With nextX 10, xOffset 1, width 8 and kerning -1 the
        // centre is at x 14. With a line height of 20, yOffset 3, letter height 10 and nextY 0 it
        // is at y 12, which puts the letter's top 3 below the line's top.
        letter->setPosition(CCPoint(nextX + def->xOffset + rect.size.width * 0.5f + kerning,
                                    nextY + yOffset - rect.size.height * 0.5f));
        nextX += def->xAdvance + kerning;
        previous = c;
        // A picture wider than its advance sticks out past the pen, so the excess counts towards
        // the line's width: 12 wide with an advance of 9 adds 3.
        lastOverhang = rect.size.width > def->xAdvance ? rect.size.width - def->xAdvance : 0;
        if (nextX + lastOverhang > longestLine) longestLine = nextX + lastOverhang;
    }
    setContentSize(CCSize(longestLine, commonHeight * lines));
}

// Moves each line's letters so the line sits left, centred or right within
// the label's width.
void CCLabelBMFont::alignLines() {
    // This is the longest line's width as measured by createFontChars, not m_fWidth, so shorter
    // lines are aligned against the longest one.
    float labelWidth = getContentSize().width;
    size_t lineStart = 0;
    // For "ab", a line break and "c", the size is 4: the spans are 0 to 2 and 3 to 4, then
    // lineStart becomes 5 and the loop ends.
    while (lineStart <= m_sString.size()) {
        size_t lineEnd = m_sString.find('\n', lineStart);
        if (lineEnd == std::u32string::npos) lineEnd = m_sString.size();
        float right = 0;
        bool any = false;
        for (size_t i = lineStart; i < lineEnd; ++i) {
            CCNode* letter = getChildByTag(static_cast<int>(i));
            if (!letter || !letter->isVisible()) continue;
            float edge = letter->getPositionX() + letter->getContentSize().width * 0.5f;
            if (edge > right) right = edge;
            any = true;
        }
        if (any) {
            // A line ending at 60 in a label 100 wide moves by 40 for right alignment and by 20
            // for centre. Since createFontChars sets fresh positions before each call from
            // updateLabel, shifts do not add up.
            float shift = labelWidth - right;
            if (m_pAlignment == kCCTextAlignmentCenter) shift /= 2;
            for (size_t i = lineStart; i < lineEnd; ++i) {
                CCNode* letter = getChildByTag(static_cast<int>(i));
                if (letter && letter->isVisible()) {
                    letter->setPosition(CCPoint(letter->getPositionX() + shift, letter->getPositionY()));
                }
            }
        }
        lineStart = lineEnd + 1;
    }
}

}  // namespace cocos2d
