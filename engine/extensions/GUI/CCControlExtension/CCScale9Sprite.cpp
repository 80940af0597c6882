// Nine-slice sprite: nine child sprites over one texture. The corners keep
// their size; the edges stretch along one axis and the centre along both.
#include "CCScale9Sprite.h"

#include <algorithm>

#include "CCCommon.h"
#include "CCFrameGate.h"
#include "CCSprite.h"
#include "CCSpriteFrame.h"
#include "CCSpriteFrameCache.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"

namespace cocos2d {
namespace extension {

namespace {

// Shared body of the factories: init is a callable that gets the new sprite and returns whether it
// is usable. On success the caller receives an autoreleased object and must retain it to keep it;
// on failure the sprite is deleted and nullptr returned.
template <typename Init>
CCScale9Sprite* make(Init init) {
    CCScale9Sprite* sprite = new CCScale9Sprite();
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

// One missing dimension is enough, and the origin is ignored: a rectangle at (10,10) with size 0 x
// 20 counts as zero and selects the defaults.
bool isZero(const CCRect& rect) { return rect.size.width <= 0 || rect.size.height <= 0; }

}  // namespace

CCScale9Sprite::CCScale9Sprite()
    : m_pTexture(nullptr), m_insetLeft(0), m_insetTop(0), m_insetRight(0), m_insetBottom(0) {
    // The null entries tell removeSlices and layoutSlices that there is nothing to free or place
    // yet.
    std::fill(m_slices, m_slices + 9, nullptr);
}

CCScale9Sprite::~CCScale9Sprite() {
    removeSlices();
    CC_SAFE_RELEASE(m_pTexture);
}

// Gives a sprite without texture or slices. It can be sized, but setCapInsets returns early on it
// until initWithTexture has run.
CCScale9Sprite* CCScale9Sprite::create() {
    return make([](CCScale9Sprite* s) { return s->init(); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file) { return create(file, CCRectZero, CCRectZero); }

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect) { return create(file, rect, CCRectZero); }

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect, CCRect capInsets) {
    return make([&](CCScale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::create(CCRect capInsets, const char* file) {
    return create(file, CCRectZero, capInsets);
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* spriteFrame) {
    return createWithSpriteFrame(spriteFrame, CCRectZero);
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets) {
    return make([&](CCScale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName) {
    return createWithSpriteFrameName(spriteFrameName, CCRectZero);
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets) {
    CCSpriteFrame* frame =
        spriteFrameName ? CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName) : nullptr;
    if (!frame) {
        CCLog("CCScale9Sprite: no sprite frame named %s", spriteFrameName ? spriteFrameName : "(null)");
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

bool CCScale9Sprite::init() {
    if (!CCNodeRGBA::init()) return false;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool CCScale9Sprite::initWithFile(const char* file, CCRect rect, CCRect capInsets) {
    CCTexture2D* texture = file ? CCTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    if (!texture) {
        CCLog("CCScale9Sprite: cannot load %s", file ? file : "(null)");
        return false;
    }
    return initWithTexture(texture, rect, capInsets);
}

// Passes on the frame's own rectangle, so capInsets are measured from the frame's corner and not
// from that of the whole texture.
bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets) {
    if (!spriteFrame || !spriteFrame->getTexture()) return false;
    return initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect(), capInsets);
}

// The file and frame initialisers both end here. The steps depend on each other: buildSlices reads
// the texture, the rectangle and the cap insets, the inset update reads m_originalSize, and
// setContentSize comes last because it lays out the finished slices.
bool CCScale9Sprite::initWithTexture(CCTexture2D* texture, CCRect rect, CCRect capInsets) {
    if (!init() || !texture) return false;
    // Retain comes before release so that passing the texture already held cannot destroy it in
    // between.
    texture->retain();
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
    m_spriteRect = isZero(rect) ? CCRect(0, 0, texture->getContentSize().width, texture->getContentSize().height) : rect;
    m_originalSize = m_spriteRect.size;
    m_preferredSize = m_originalSize;
    m_capInsets = capInsets;
    if (!buildSlices()) return false;
    updateInsetsFromCapInsets();
    setContentSize(m_originalSize);
    return true;
}

void CCScale9Sprite::removeSlices() {
    // Iterates by reference so that the array entry itself becomes null; a second call then finds
    // nothing to do. Leaving the parent drops the parent's reference, and release() drops the one
    // taken in buildSlices.
    for (CCSprite*& slice : m_slices) {
        if (slice) {
            slice->removeFromParentAndCleanup(true);
            slice->release();
            slice = nullptr;
        }
    }
}

bool CCScale9Sprite::buildSlices() {
    removeSlices();
    const CCRect& r = m_spriteRect;
    CCRect caps = m_capInsets;
    // Without usable cap insets the grid is cut in even thirds: a 90 x 60 rectangle gets a 30 x 20
    // centre at (30,20).
    if (isZero(caps)) {
        caps = CCRect(r.size.width / 3, r.size.height / 3, r.size.width / 3, r.size.height / 3);
    }
    // Cap insets are relative to the sprite rectangle; keep them inside it.
    float left = std::max(0.f, std::min(caps.origin.x, r.size.width));
    float top = std::max(0.f, std::min(caps.origin.y, r.size.height));
    // The centre gets at most what remains after the left and top parts. With a width of 100, an
    // inset at x = 80 that is 50 wide is cut to 20, which leaves 0 for the right column.
    float centreW = std::max(0.f, std::min(caps.size.width, r.size.width - left));
    float centreH = std::max(0.f, std::min(caps.size.height, r.size.height - top));
    m_capInsetsUsed = CCRect(left, top, centreW, centreH);
    const float xs[3] = {0, left, left + centreW};
    const float ws[3] = {left, centreW, r.size.width - left - centreW};
    const float ys[3] = {0, top, top + centreH};  // texture rows go downwards
    const float hs[3] = {top, centreH, r.size.height - top - centreH};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // The rectangle's origin is added because slices are cut in texture coordinates, and
            // the picture may sit anywhere in a larger texture.
            CCRect slice(r.origin.x + xs[col], r.origin.y + ys[row], ws[col], hs[row]);
            CCSprite* sprite = CCSprite::createWithTexture(m_pTexture, slice);
            if (!sprite) return false;
            // The array holds a reference of its own beside the parent's, so its pointer stays
            // valid even if the child is removed from this node.
            sprite->retain();
            // With the anchor at the lower left corner, layoutSlices can place that corner
            // directly and scaling grows the slice to the right and upwards.
            sprite->setAnchorPoint(CCPointZero);
            // Empty slices are hidden but still created, so that all nine array entries can be
            // used without a check.
            sprite->setVisible(ws[col] > 0 && hs[row] > 0);
            addChild(sprite, 0);
            // Row 0 is the top row of the picture: index 0 is the top left corner, 4 the centre
            // and 8 the bottom right corner.
            m_slices[row * 3 + col] = sprite;
        }
    }
    return true;
}

void CCScale9Sprite::layoutSlices() {
    // setContentSize can be called before any slices exist; the size is then kept and applied once
    // they are built.
    if (!m_slices[0]) return;
    // Reads the clamped insets rather than m_capInsets, so that the border sizes match the slices
    // as they were cut.
    const CCRect& caps = m_capInsetsUsed;
    const float leftW = caps.origin.x;
    const float rightW = m_spriteRect.size.width - caps.origin.x - caps.size.width;
    const float topH = caps.origin.y;
    const float bottomH = m_spriteRect.size.height - caps.origin.y - caps.size.height;
    const CCSize size = getContentSize();
    // The centre takes what the borders leave. With 30-wide borders, a width of 200 gives a centre
    // of 140. A width of 40 gives 0, and the side columns keep their 30 each, so together they
    // span 60.
    const float centreW = std::max(0.f, size.width - leftW - rightW);
    const float centreH = std::max(0.f, size.height - topH - bottomH);
    const float xs[3] = {0, leftW, leftW + centreW};
    const float ws[3] = {leftW, centreW, rightW};
    const float ys[3] = {bottomH + centreH, bottomH, 0};  // node rows go upwards
    const float hs[3] = {topH, centreH, bottomH};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            CCSprite* sprite = m_slices[row * 3 + col];
            const CCSize original = sprite->getContentSize();
            sprite->setPosition(CCPoint(xs[col], ys[row]));
            // Target size over cut size: a centre cut 30 wide and shown 140 wide is scaled by
            // about 4.67, while corners get 1. The test avoids dividing by zero for empty slices.
            sprite->setScaleX(original.width > 0 ? ws[col] / original.width : 0);
            sprite->setScaleY(original.height > 0 ? hs[row] / original.height : 0);
        }
    }
}

void CCScale9Sprite::setContentSize(const CCSize& size) {
    // The base class must store the size first, because layoutSlices reads it back through
    // getContentSize.
    CCNodeRGBA::setContentSize(size);
    layoutSlices();
    s_bRedrawThisFrame = true;
}

// Remembers the size as well as applying it; a plain setContentSize leaves the preferred size as
// it was.
void CCScale9Sprite::setPreferredSize(CCSize size) {
    m_preferredSize = size;
    setContentSize(size);
}

// Replaces all nine child sprites, so pointers to the old slices must not be kept. Setting the
// unchanged size again at the end is what places and scales the new ones.
void CCScale9Sprite::setCapInsets(CCRect capInsets) {
    if (!m_pTexture) return;
    const CCSize size = getContentSize();
    m_capInsets = capInsets;
    buildSlices();
    updateInsetsFromCapInsets();
    setContentSize(size);
}

// Derives the four margins from the rectangle as given, before clamping. For an original size of
// 90 x 60, cap insets (10,15,50,30) give left 10, top 15, right 30 and bottom 15.
void CCScale9Sprite::updateInsetsFromCapInsets() {
    if (isZero(m_capInsets)) {
        m_insetLeft = m_insetTop = m_insetRight = m_insetBottom = 0;
        return;
    }
    m_insetLeft = m_capInsets.origin.x;
    m_insetTop = m_capInsets.origin.y;
    m_insetRight = m_originalSize.width - m_insetLeft - m_capInsets.size.width;
    m_insetBottom = m_originalSize.height - m_insetTop - m_capInsets.size.height;
}

void CCScale9Sprite::updateCapInsetsFromInsets() {
    CCRect caps;
    // The reverse calculation: margins of 10 on every side of a 90 x 60 picture give
    // (10,10,70,40). If all four are 0 the rectangle stays empty, which selects the even thirds.
    if (m_insetLeft != 0 || m_insetTop != 0 || m_insetRight != 0 || m_insetBottom != 0) {
        caps = CCRect(m_insetLeft, m_insetTop, m_originalSize.width - m_insetLeft - m_insetRight,
                      m_originalSize.height - m_insetTop - m_insetBottom);
    }
    setCapInsets(caps);
}

// Like the other three setters, recuts the slices at once using the current values of the other
// margins. Starting from zero margins on a 90 x 60 picture, a left value of 10 gives cap insets
// (10,0,80,60), so only the left and centre columns of the middle row are visible. Margins that
// leave no width or height for the centre are all reset to 0 by setCapInsets.
void CCScale9Sprite::setInsetLeft(float value) {
    m_insetLeft = value;
    updateCapInsetsFromInsets();
}

void CCScale9Sprite::setInsetTop(float value) {
    m_insetTop = value;
    updateCapInsetsFromInsets();
}

void CCScale9Sprite::setInsetRight(float value) {
    m_insetRight = value;
    updateCapInsetsFromInsets();
}

void CCScale9Sprite::setInsetBottom(float value) {
    m_insetBottom = value;
    updateCapInsetsFromInsets();
}

// Leaves this sprite unchanged and shares its texture. The new sprite starts at the original size,
// not at the current content size, and colour and opacity are not carried over. Without a texture
// the result is nullptr.
CCScale9Sprite* CCScale9Sprite::resizableSpriteWithCapInsets(CCRect capInsets) {
    return make([&](CCScale9Sprite* s) { return s->initWithTexture(m_pTexture, m_spriteRect, capInsets); });
}

}  // namespace extension
}  // namespace cocos2d
