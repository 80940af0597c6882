// CCSprite: the quad's vertices follow the texture rectangle and the frame's
// offset; its texture coordinates follow the rectangle, rotation and flips;
// its colours follow the displayed colour and opacity.
#include "CCSprite.h"

#include <cstring>

#include "CCCommon.h"
#include "CCFrameGate.h"
#include "CCGLProgram.h"
#include "CCImage.h"
#include "CCQuadBatch.h"
#include "CCShaderCache.h"
#include "CCSpriteFrame.h"
#include "CCSpriteFrameCache.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "ccGLStateCache.h"

namespace cocos2d {

namespace {

// Key of the white picture that textureless sprites show.
const char kWhiteTextureKey[] = "/cc_2x2_white_image";

// Looks in the texture cache first, so the white picture is built only when its key is absent. The
// result is null if the image cannot be initialised.
CCTexture2D* whiteTexture() {
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    CCTexture2D* texture = cache->textureForKey(kWhiteTextureKey);
    if (texture) return texture;
    unsigned char pixels[2 * 2 * 4];
    // All 16 bytes (2 x 2 pixels of 4 bytes) at 0xff give opaque white, which leaves the tint to
    // the vertex colours alone.
    memset(pixels, 0xff, sizeof(pixels));
    CCImage* image = new CCImage();
    if (image->initWithImageData(pixels, sizeof(pixels), CCImage::kFmtRawData, 2, 2, 8)) {
        texture = cache->addUIImage(image, kWhiteTextureKey);
    }
    image->release();
    return texture;
}

// Runs the given init on a new sprite. A successful one is returned autoreleased, so the caller
// retains it or adds it to a parent to keep it; a failed one is deleted and null is returned.
template <typename Init>
CCSprite* makeSprite(Init init) {
    CCSprite* sprite = new CCSprite();
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

}  // namespace

CCSprite* CCSprite::create() {
    return makeSprite([](CCSprite* s) { return s->init(); });
}

CCSprite* CCSprite::create(const char* fileName) {
    return makeSprite([&](CCSprite* s) { return s->initWithFile(fileName); });
}

CCSprite* CCSprite::create(const char* fileName, const CCRect& rect) {
    return makeSprite([&](CCSprite* s) { return s->initWithFile(fileName, rect); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* texture) {
    return makeSprite([&](CCSprite* s) { return s->initWithTexture(texture); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* texture, const CCRect& rect) {
    return makeSprite([&](CCSprite* s) { return s->initWithTexture(texture, rect); });
}

CCSprite* CCSprite::createWithSpriteFrame(CCSpriteFrame* spriteFrame) {
    return makeSprite([&](CCSprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

CCSprite* CCSprite::createWithSpriteFrameName(const char* spriteFrameName) {
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName);
    if (!frame) {
        // A null name is logged as an empty string, because printf-style %s needs a valid pointer.
        CCLog("Invalid spriteFrameName: %s", spriteFrameName ? spriteFrameName : "");
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

CCSprite::CCSprite()
    : m_pobTexture(nullptr),
      m_sBlendFunc{CC_BLEND_SRC, CC_BLEND_DST},
      m_bRectRotated(false),
      m_bOpacityModifyRGB(true),
      m_bFlipX(false),
      m_bFlipY(false) {
    memset(&m_sQuad, 0, sizeof(m_sQuad));
}

CCSprite::~CCSprite() { CC_SAFE_RELEASE(m_pobTexture); }

// Goes straight to the overload with a rectangle, since the one taking only a texture refuses
// null. The zero rectangle gives a quad without area, so draw() skips the sprite until a rectangle
// is set.
bool CCSprite::init() { return initWithTexture(nullptr, CCRectZero); }

bool CCSprite::initWithTexture(CCTexture2D* texture) {
    if (!texture) return false;
    CCRect rect;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool CCSprite::initWithTexture(CCTexture2D* texture, const CCRect& rect) {
    return initWithTexture(texture, rect, false);
}

// The other init methods end here. A null texture is accepted, because setTexture puts the white
// one in its place.
bool CCSprite::initWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated) {
    if (!CCNodeRGBA::init()) return false;
    m_bOpacityModifyRGB = true;
    m_sBlendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
    m_bFlipX = m_bFlipY = false;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_obOffsetPosition = CCPointZero;
    memset(&m_sQuad, 0, sizeof(m_sQuad));
    ccColor4B white = {255, 255, 255, 255};
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = white;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    // The texture comes before the rectangle: setTextureCoords divides by the size of the current
    // texture.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool CCSprite::initWithSpriteFrame(CCSpriteFrame* spriteFrame) {
    if (!spriteFrame || !spriteFrame->getTexture()) return false;
    if (!initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect())) return false;
    // The init above took the rectangle as upright and untrimmed; this lays the quad out again
    // with the frame's rotation, offset and original size.
    setDisplayFrame(spriteFrame);
    return true;
}

bool CCSprite::initWithSpriteFrameName(const char* spriteFrameName) {
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName);
    return initWithSpriteFrame(frame);
}

bool CCSprite::initWithFile(const char* fileName) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(fileName);
    if (!texture) return false;
    CCRect rect;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool CCSprite::initWithFile(const char* fileName, const CCRect& rect) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(fileName);
    return texture && initWithTexture(texture, rect);
}

// Changing the texture also resets the blend function through updateBlendFunc, so a custom one has
// to be set afterwards; setting the same texture again leaves it alone. Texture coordinates are
// not recomputed here: a texture of another size needs setTextureRect next, as setDisplayFrame
// does.
void CCSprite::setTexture(CCTexture2D* texture) {
    if (!texture) texture = whiteTexture();
    if (m_pobTexture == texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = texture;
    updateBlendFunc();
    s_bRedrawThisFrame = true;
}

// Keeps the blend function and the vertex colours in step. With straight alpha, GL_SRC_ALPHA
// multiplies the colour by opacity while blending, so updateColor must not do it too, or opacity
// would count twice. With premultiplied alpha the blend does not multiply, so updateColor has to.
void CCSprite::updateBlendFunc() {
    if (!m_pobTexture || !m_pobTexture->hasPremultipliedAlpha()) {
        m_sBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(false);
    } else {
        m_sBlendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
        setOpacityModifyRGB(true);
    }
}

void CCSprite::setTextureRect(const CCRect& rect) { setTextureRect(rect, false, rect.size); }

void CCSprite::setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize) {
    // Stored before setTextureCoords runs, which reads it to choose the corner mapping.
    m_bRectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    CCPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX) relativeOffset.x = -relativeOffset.x;
    if (m_bFlipY) relativeOffset.y = -relativeOffset.y;
    // The offset is measured between centres; adding half the trimmed-away size turns it into the
    // quad's lower left corner. For a 60x40 rectangle in a 100x80 original with offset (10, -5),
    // that is x = 10 + 20 = 30 and y = -5 + 20 = 15, so the quad spans 30..90 by 15..55. With
    // flipX, x = -10 + 20 = 10 and the span 10..70 is the mirror image within the 100.
    m_obOffsetPosition.x = relativeOffset.x + (m_obContentSize.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relativeOffset.y + (m_obContentSize.height - m_obRect.size.height) / 2;

    float x1 = m_obOffsetPosition.x;
    float y1 = m_obOffsetPosition.y;
    float x2 = x1 + m_obRect.size.width;
    float y2 = y1 + m_obRect.size.height;
    m_sQuad.bl.vertices = vertex3(x1, y1, 0);
    m_sQuad.br.vertices = vertex3(x2, y1, 0);
    m_sQuad.tl.vertices = vertex3(x1, y2, 0);
    m_sQuad.tr.vertices = vertex3(x2, y2, 0);
    s_bRedrawThisFrame = true;
}

void CCSprite::setTextureCoords(const CCRect& rect) {
    if (!m_pobTexture) return;
    float atlasWidth = static_cast<float>(m_pobTexture->getPixelsWide());
    float atlasHeight = static_cast<float>(m_pobTexture->getPixelsHigh());
    // A texture without size would mean dividing by zero; the previous coordinates stay.
    if (atlasWidth <= 0 || atlasHeight <= 0) return;
    float left, right, top, bottom;
    // A rotated rectangle still carries the upright width and height, so in the texture it covers
    // height pixels across and width pixels down. For origin (10, 20) and size 30x50 in a 100x200
    // texture, left = 0.1, right = 60/100 = 0.6, top = 0.1 and bottom = 50/200 = 0.25.
    if (m_bRectRotated) {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.height) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        // The sprite's horizontal axis runs down the texture here (bl takes top, br takes bottom),
        // so flipX swaps top and bottom, and flipY swaps left and right.
        if (m_bFlipX) std::swap(top, bottom);
        if (m_bFlipY) std::swap(left, right);
        m_sQuad.bl.texCoords = tex2(left, top);
        m_sQuad.br.texCoords = tex2(left, bottom);
        m_sQuad.tl.texCoords = tex2(right, top);
        m_sQuad.tr.texCoords = tex2(right, bottom);
    } else {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.width) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        // Upright pictures flip along their own axes. The same 30x50 example gives right = 40/100
        // = 0.4 and bottom = 70/200 = 0.35.
        if (m_bFlipX) std::swap(left, right);
        if (m_bFlipY) std::swap(top, bottom);
        m_sQuad.bl.texCoords = tex2(left, bottom);
        m_sQuad.br.texCoords = tex2(right, bottom);
        m_sQuad.tl.texCoords = tex2(left, top);
        m_sQuad.tr.texCoords = tex2(right, top);
    }
}

void CCSprite::setDisplayFrame(CCSpriteFrame* newFrame) {
    if (!newFrame) return;
    // Set before setTextureRect, which works out the quad's position from it.
    m_obUnflippedOffsetPositionFromCenter = newFrame->getOffset();
    CCTexture2D* texture = newFrame->getTexture();
    // Frames that share the current texture skip setTexture, so a custom blend function survives
    // an animation within one texture.
    if (texture != m_pobTexture) setTexture(texture);
    m_bRectRotated = newFrame->isRotated();
    setTextureRect(newFrame->getRect(), m_bRectRotated, newFrame->getOriginalSize());
    s_bRedrawThisFrame = true;
}

// Compares values, not frame objects: a different frame with an equal rectangle, texture and
// offset also counts as displayed.
bool CCSprite::isFrameDisplayed(CCSpriteFrame* frame) {
    if (!frame) return false;
    return frame->getRect().equals(m_obRect) && frame->getTexture() == m_pobTexture &&
           frame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

// Builds a new autoreleased frame from the sprite's present state. It carries the unflipped
// offset, so flips do not become part of the frame and are applied once when it is shown again.
CCSpriteFrame* CCSprite::displayFrame() {
    return CCSpriteFrame::createWithTexture(m_pobTexture, m_obRect, m_bRectRotated,
                                            m_obUnflippedOffsetPositionFromCenter, m_obContentSize);
}

void CCSprite::setFlipX(bool flipX) {
    if (m_bFlipX == flipX) return;
    m_bFlipX = flipX;
    // Feeds the present values back in, because a flip changes both the texture coordinates and
    // the side the trimming offset falls on.
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

void CCSprite::setFlipY(bool flipY) {
    if (m_bFlipY == flipY) return;
    m_bFlipY = flipY;
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

// Copies the displayed colour and opacity into the four corners, scaling the colour when the
// texture is premultiplied. Red 200 at opacity 128 becomes 200 * 128 / 255 = 100, rounded down;
// the product is computed as int, so it does not overflow a byte.
void CCSprite::updateColor() {
    ccColor4B color4 = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    if (m_bOpacityModifyRGB) {
        color4.r = static_cast<GLubyte>(color4.r * _displayedOpacity / 255);
        color4.g = static_cast<GLubyte>(color4.g * _displayedOpacity / 255);
        color4.b = static_cast<GLubyte>(color4.b * _displayedOpacity / 255);
    }
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = color4;
}

void CCSprite::setColor(const ccColor3B& color3) {
    // The base class goes first here and in the three overrides below that call it: updateColor
    // reads the displayed values, which this class never sets itself.
    CCNodeRGBA::setColor(color3);
    updateColor();
}

void CCSprite::setOpacity(GLubyte opacity) {
    CCNodeRGBA::setOpacity(opacity);
    updateColor();
}

void CCSprite::setOpacityModifyRGB(bool modify) {
    if (m_bOpacityModifyRGB == modify) return;
    m_bOpacityModifyRGB = modify;
    updateColor();
}

void CCSprite::updateDisplayedColor(const ccColor3B& parentColor) {
    CCNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void CCSprite::updateDisplayedOpacity(GLubyte parentOpacity) {
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void CCSprite::draw() {
    if (!m_pobTexture || !m_pShaderProgram) return;
    // A quad without area (an empty sprite used as a container) shows nothing.
    if (ccQuadIsEmpty(m_sQuad)) return;
    // The batch copies the corners, already transformed, so later changes to this sprite do not
    // alter what is queued. If the program is not accepted or add declines, the quad is drawn
    // directly below.
    if (CCQuadBatch::accepts(m_pShaderProgram) &&
        CCQuadBatch::add(m_sQuad, m_pobTexture->getName(), m_pShaderProgram, m_sBlendFunc)) {
        return;
    }
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    ccGLBindTexture2D(m_pobTexture->getName());
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);

    // Reads the quad as four consecutive corners starting at tl. The strip makes the triangles
    // tl-bl-tr and tr-bl-br, the same two the batch's indices describe.
    ccPointAttribsAtCorners(&m_sQuad.tl);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    CC_INCREMENT_GL_DRAWS(1);
}

}  // namespace cocos2d
