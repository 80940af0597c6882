// CCSpriteFrame. The content scale of this program is 1, so points and
// pixels coincide.
#include "CCSpriteFrame.h"

#include "CCTexture2D.h"
#include "CCTextureCache.h"

namespace cocos2d {

CCSpriteFrame::CCSpriteFrame() : m_bRotated(false), m_pobTexture(nullptr) {}

CCSpriteFrame::~CCSpriteFrame() { CC_SAFE_RELEASE(m_pobTexture); }

namespace {

// Same ownership as makeSprite: an autoreleased frame on success, null after a failed init.
template <typename Init>
CCSpriteFrame* makeFrame(Init init) {
    CCSpriteFrame* frame = new CCSpriteFrame();
    if (init(frame)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

}  // namespace

CCSpriteFrame* CCSpriteFrame::create(const char* filename, const CCRect& rect) {
    return makeFrame([&](CCSpriteFrame* f) { return f->initWithTextureFilename(filename, rect); });
}

CCSpriteFrame* CCSpriteFrame::create(const char* filename, const CCRect& rect, bool rotated, const CCPoint& offset,
                                     const CCSize& originalSize) {
    return makeFrame(
        [&](CCSpriteFrame* f) { return f->initWithTextureFilename(filename, rect, rotated, offset, originalSize); });
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* texture, const CCRect& rect) {
    return makeFrame([&](CCSpriteFrame* f) { return f->initWithTexture(texture, rect); });
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated,
                                                const CCPoint& offset, const CCSize& originalSize) {
    return makeFrame([&](CCSpriteFrame* f) { return f->initWithTexture(texture, rect, rotated, offset, originalSize); });
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* texture, const CCRect& rect) {
    // An untrimmed picture: zero offset and an original size equal to the rectangle, so a sprite
    // showing it places the quad at its own origin.
    return initWithTexture(texture, rect, false, CCPointZero, rect.size);
}

// Needs a texture at once, unlike the file name variant. For a rotated picture, rect keeps the
// upright width and height, as CCSprite::setTextureCoords expects.
bool CCSpriteFrame::initWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated, const CCPoint& offset,
                                    const CCSize& originalSize) {
    if (!texture) return false;
    setTexture(texture);
    m_bRotated = rotated;
    setRect(rect);
    setOffset(offset);
    setOriginalSize(originalSize);
    return true;
}

bool CCSpriteFrame::initWithTextureFilename(const char* filename, const CCRect& rect) {
    return initWithTextureFilename(filename, rect, false, CCPointZero, rect.size);
}

// Only records the name and the geometry; nothing is loaded yet. Success therefore does not show
// that the file exists, and getTexture can still return null later.
bool CCSpriteFrame::initWithTextureFilename(const char* filename, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize) {
    // An empty name is refused because getTexture takes it to mean that there is no file to load.
    if (!filename || !*filename) return false;
    m_strTextureFilename = filename;
    m_bRotated = rotated;
    setRect(rect);
    setOffset(offset);
    setOriginalSize(originalSize);
    return true;
}

// The caller owns the copy, which is not autoreleased, and must release it.
CCObject* CCSpriteFrame::copyWithZone(CCZone* zone) {
    CCSpriteFrame* copy = new CCSpriteFrame();
    copy->m_strTextureFilename = m_strTextureFilename;
    copy->m_bRotated = m_bRotated;
    copy->m_obRect = m_obRect;
    copy->m_obRectInPixels = m_obRectInPixels;
    copy->m_obOffset = m_obOffset;
    copy->m_obOffsetInPixels = m_obOffsetInPixels;
    copy->m_obOriginalSize = m_obOriginalSize;
    copy->m_obOriginalSizeInPixels = m_obOriginalSizeInPixels;
    // Goes through the setter so the copy holds its own reference to the shared texture. If this
    // frame has not loaded its file yet, the copy stays without a texture too and loads it on its
    // own first use.
    copy->setTexture(m_pobTexture);
    return copy;
}

// A load that yields null is not remembered, so the next call tries the file again. The returned
// texture belongs to the frame; callers retain it to keep it longer.
CCTexture2D* CCSpriteFrame::getTexture() {
    if (!m_pobTexture && !m_strTextureFilename.empty()) {
        setTexture(CCTextureCache::sharedTextureCache()->addImage(m_strTextureFilename.c_str()));
    }
    return m_pobTexture;
}

// Null drops the present texture; a frame with a file name then fetches it again at the next
// getTexture.
void CCSpriteFrame::setTexture(CCTexture2D* texture) {
    if (m_pobTexture == texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = texture;
}

}  // namespace cocos2d
