// CCLabelAtlas: cell lookup per byte and one triangle batch for the text.
#include "CCLabelAtlas.h"

#include <cstring>
#include <memory>

#include "CCCommon.h"
#include "CCFileUtils.h"
#include "CCFrameGate.h"
#include "CCGLProgram.h"
#include "CCPlistReader.h"
#include "CCShaderCache.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "CCQuadBatch.h"
#include "ccGLStateCache.h"
#include "ccMacros.h"

namespace cocos2d {

// The blend defaults and the opacity flag suit textures with premultiplied alpha; initWithString
// changes both together for other textures.
CCLabelAtlas::CCLabelAtlas()
    : m_pTexture(nullptr),
      m_uItemWidth(0),
      m_uItemHeight(0),
      m_uMapStartChar(0),
      m_tBlendFunc({CC_BLEND_SRC, CC_BLEND_DST}),
      m_bIsOpacityModifyRGB(true) {}

CCLabelAtlas::~CCLabelAtlas() { CC_SAFE_RELEASE(m_pTexture); }

CCLabelAtlas* CCLabelAtlas::create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                   unsigned int itemHeight, unsigned int startCharMap) {
    CCLabelAtlas* label = new CCLabelAtlas();
    if (label->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

CCLabelAtlas* CCLabelAtlas::create(const char* string, const char* fntFile) {
    CCLabelAtlas* label = new CCLabelAtlas();
    if (label->initWithString(string, fntFile)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

// The overloads form a chain: the description file leads to a picture name, the picture name to a
// texture, and the texture form does the real set-up. A picture that fails to load arrives there
// as null and is refused.
bool CCLabelAtlas::initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap) {
    if (!charMapFile) return false;
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(charMapFile);
    return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool CCLabelAtlas::initWithString(const char* string, CCTexture2D* texture, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap) {
    // Zero item sizes are refused here because updateAtlasValues divides the texture size by them.
    if (!texture || itemWidth == 0 || itemHeight == 0 || !CCNodeRGBA::init()) return false;
    // Retaining before releasing keeps the texture alive when the label is initialised again with
    // the one it already holds.
    texture->retain();
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
    m_uItemWidth = itemWidth;
    m_uItemHeight = itemHeight;
    m_uMapStartChar = startCharMap;
    // With straight alpha the blending itself multiplies by the alpha, so draw must not multiply
    // the colour by the opacity as well.
    if (!texture->hasPremultipliedAlpha()) {
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        m_bIsOpacityModifyRGB = false;
    }
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    // Comes last because it builds the quads from the texture, the item size and the start
    // character set above.
    setString(string);
    return true;
}

// Here the file is a property list that names the picture, the cell size and the first character,
// not the text form read by CCBMFontConfiguration.
bool CCLabelAtlas::initWithString(const char* string, const char* fntFile) {
    if (!fntFile) return false;
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string fullPath = files->fullPathForFilename(fntFile);
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(files->getFileData(fullPath.c_str(), "rb", &size));
    if (!data) return false;
    PlistValue description = parsePlist(reinterpret_cast<const char*>(data.get()), size);
    if (description.intFor("version") != 1) {
        CCLog("cocos2d: %s is not a version 1 character map", fntFile);
        return false;
    }
    // The picture is looked up relative to the description file, so the two can be moved together.
    std::string textureFile = files->fullPathFromRelativeFile(description.stringFor("textureFilename").c_str(),
                                                             fullPath.c_str());
    int width = description.intFor("itemWidth"), height = description.intFor("itemHeight");
    int first = description.intFor("firstChar");
    // Checked while still signed: a negative number cast to unsigned would become a huge size or
    // start character.
    if (width <= 0 || height <= 0 || first < 0) return false;
    return initWithString(string, textureFile.c_str(), static_cast<unsigned>(width), static_cast<unsigned>(height),
                          static_cast<unsigned>(first));
}

void CCLabelAtlas::setString(const char* label) {
    m_sString = label ? label : "";
    updateAtlasValues();
    // Every byte counts towards the width, even one without a cell, to match the positions in
    // updateAtlasValues. With items 16 wide, three bytes give 48.
    setContentSize(CCSize(static_cast<float>(m_sString.size() * m_uItemWidth), static_cast<float>(m_uItemHeight)));
    s_bRedrawThisFrame = true;
}

// Rebuilds one quad per byte that has a cell. For a 128 by 32 texture, 16 by 16 items and start
// character 48, there are 8 cells per row and 2 rows; byte 57 is cell 9, so column 1 and row 1,
// with left 0.125 times maxS and top 0.5 times maxT.
void CCLabelAtlas::updateAtlasValues() {
    m_quads.clear();
    if (!m_pTexture) return;
    const float textureWide = static_cast<float>(m_pTexture->getPixelsWide());
    const float textureHigh = static_cast<float>(m_pTexture->getPixelsHigh());
    const unsigned int perRow = m_pTexture->getPixelsWide() / m_uItemWidth;
    const unsigned int rows = m_pTexture->getPixelsHigh() / m_uItemHeight;
    const float maxS = m_pTexture->getMaxS(), maxT = m_pTexture->getMaxT();
    for (size_t i = 0; i < m_sString.size(); ++i) {
        // Plain char may be signed; without the cast, bytes from 128 up would turn into huge codes
        // and never find their cell.
        unsigned int code = static_cast<unsigned char>(m_sString[i]);
        // Comparing first keeps the unsigned subtraction below from wrapping around. The perRow
        // test guards the division and the remainder when the texture is narrower than one item.
        if (code < m_uMapStartChar || perRow == 0) continue;
        unsigned int cell = code - m_uMapStartChar;
        if (cell >= perRow * rows) continue;
        float left = (cell % perRow) * m_uItemWidth / textureWide * maxS;
        float right = left + m_uItemWidth / textureWide * maxS;
        float top = (cell / perRow) * m_uItemHeight / textureHigh * maxT;
        float bottom = top + m_uItemHeight / textureHigh * maxT;
        // The position follows the byte index, not the number of quads, so a skipped byte leaves a
        // gap one item wide.
        float x = static_cast<float>(i * m_uItemWidth);
        float h = static_cast<float>(m_uItemHeight);
        float w = static_cast<float>(m_uItemWidth);
        ccV3F_C4B_T2F_Quad quad;
        memset(&quad, 0, sizeof quad);
        // Vertices count upwards from the bottom while cell rows count from the top of the
        // picture, so the upper corners take the smaller texture coordinate.
        quad.tl.vertices = {x, h, 0};
        quad.tr.vertices = {x + w, h, 0};
        quad.bl.vertices = {x, 0, 0};
        quad.br.vertices = {x + w, 0, 0};
        quad.tl.texCoords = {left, top};
        quad.tr.texCoords = {right, top};
        quad.bl.texCoords = {left, bottom};
        quad.br.texCoords = {right, bottom};
        m_quads.push_back(quad);
    }
}

void CCLabelAtlas::draw() {
    if (!m_pTexture || !m_pShaderProgram || m_quads.empty()) return;
    GLubyte opacity = _displayedOpacity;
    ccColor4B colour = {_displayedColor.r, _displayedColor.g, _displayedColor.b, opacity};
    // Premultiplied textures need the colour scaled too: 200 at opacity 128 becomes 25600 / 255,
    // which is 100. The product is computed as int, so it doesn't overflow a byte.
    if (m_bIsOpacityModifyRGB) {
        colour.r = static_cast<GLubyte>(colour.r * opacity / 255);
        colour.g = static_cast<GLubyte>(colour.g * opacity / 255);
        colour.b = static_cast<GLubyte>(colour.b * opacity / 255);
    }
    // Two triangles per quad, corners in the order tl, bl, tr and tr, bl, br.
    std::vector<ccV3F_C4B_T2F> vertices;
    vertices.reserve(m_quads.size() * 6);
    // Each quad is copied and coloured here, so a change of colour or opacity shows at the next
    // draw without rebuilding m_quads.
    for (ccV3F_C4B_T2F_Quad quad : m_quads) {
        quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = colour;
        for (const ccV3F_C4B_T2F* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.tr, &quad.bl, &quad.br}) {
            vertices.push_back(*corner);
        }
    }
    // The program must be in use before its uniforms are set, because GL writes uniforms to the
    // current program.
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    ccGLBindTexture2D(m_pTexture->getName());
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    ccPointAttribsAtCorners(vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    CC_INCREMENT_GL_DRAWS(1);
}

}  // namespace cocos2d
