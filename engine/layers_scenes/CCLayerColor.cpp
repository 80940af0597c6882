// CCLayerColor: four corner vertices (bl, br, tl, tr) drawn as a strip.
#include "CCLayerColor.h"

#include "CCDirector.h"
#include "CCFrameGate.h"
#include "CCGLProgram.h"
#include "CCShaderCache.h"
#include "ccGLStateCache.h"

namespace cocos2d {

// Keeps a coloured rectangle ready as two arrays, corner positions and corner colours, and draws
// it in one call. Each factory runs an initialiser that ends in the three-argument initWithColor.
// After that, size changes rewrite the positions through setContentSize, while colour and opacity
// changes, made directly or passed down by a parent, rewrite the colours through updateColor.
// Drawing only reads the arrays, so a new path that alters the displayed colour has to call
// updateColor too.
CCLayerColor* CCLayerColor::create() {
    CCLayerColor* layer = new CCLayerColor();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color) {
    CCLayerColor* layer = new CCLayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color, GLfloat width, GLfloat height) {
    CCLayerColor* layer = new CCLayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

CCLayerColor::CCLayerColor() : m_tBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA} {
    for (ccVertex2F& vertex : m_pSquareVertices) vertex = vertex2(0, 0);
    for (ccColor4F& color : m_pSquareColors) color = ccc4f(0, 0, 0, 0);
}

// The colour is black with alpha 0, so with the default blending the layer stays invisible until
// its opacity is raised.
bool CCLayerColor::init() {
    CCSize size = CCDirector::sharedDirector()->getWinSize();
    return initWithColor(ccc4(0, 0, 0, 0), size.width, size.height);
}

bool CCLayerColor::initWithColor(const ccColor4B& color) {
    CCSize size = CCDirector::sharedDirector()->getWinSize();
    return initWithColor(color, size.width, size.height);
}

// Writes the real and displayed values directly, so updateColor can fill the corners at once. The
// corners are zeroed before setContentSize because that call leaves alone the coordinates that
// must be 0.
bool CCLayerColor::initWithColor(const ccColor4B& color, GLfloat width, GLfloat height) {
    if (!CCLayerRGBA::init()) return false;
    m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    _displayedColor.r = _realColor.r = color.r;
    _displayedColor.g = _realColor.g = color.g;
    _displayedColor.b = _realColor.b = color.b;
    _displayedOpacity = _realOpacity = color.a;
    for (ccVertex2F& vertex : m_pSquareVertices) vertex = vertex2(0, 0);
    updateColor();
    setContentSize(CCSize(width, height));
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor));
    return true;
}

// Corner 0 stays at the origin: for 480 by 320 the others become (480, 0), (0, 320) and (480,
// 320).
void CCLayerColor::setContentSize(const CCSize& size) {
    m_pSquareVertices[1].x = size.width;
    m_pSquareVertices[2].y = size.height;
    m_pSquareVertices[3].x = size.width;
    m_pSquareVertices[3].y = size.height;
    CCLayerRGBA::setContentSize(size);
}

void CCLayerColor::changeWidthAndHeight(GLfloat width, GLfloat height) { setContentSize(CCSize(width, height)); }

void CCLayerColor::changeWidth(GLfloat width) { setContentSize(CCSize(width, m_obContentSize.height)); }

void CCLayerColor::changeHeight(GLfloat height) { setContentSize(CCSize(m_obContentSize.width, height)); }

// Bytes become floats from 0 to 1, so 51 gives 0.2. Alpha is not multiplied into the colour, which
// suits the default blend pair.
void CCLayerColor::updateColor() {
    ccColor4F color = ccc4f(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                            _displayedOpacity / 255.0f);
    for (ccColor4F& corner : m_pSquareColors) corner = color;
}

void CCLayerColor::setColor(const ccColor3B& color) {
    CCLayerRGBA::setColor(color);
    updateColor();
    s_bRedrawThisFrame = true;
}

void CCLayerColor::setOpacity(GLubyte opacity) {
    CCLayerRGBA::setOpacity(opacity);
    updateColor();
    s_bRedrawThisFrame = true;
}

void CCLayerColor::updateDisplayedColor(const ccColor3B& parentColor) {
    CCLayerRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

// The base class must work out the displayed value first, since updateColor copies it.
void CCLayerColor::updateDisplayedOpacity(GLubyte parentOpacity) {
    CCLayerRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void CCLayerColor::draw() {
    if (!m_pShaderProgram) return;
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color);
    // Stride 0 means tightly packed. The pointers lead into this object's own arrays, so no vertex
    // buffer may be bound here.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pSquareVertices);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_pSquareColors);
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // The strip gives triangles 0-1-2 and 1-2-3, which share the br to tl edge.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    CC_INCREMENT_GL_DRAWS(1);
}

}  // namespace cocos2d
