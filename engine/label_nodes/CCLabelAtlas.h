// A label drawn from a character-map picture: equal cells in rows, the first
// cell showing startCharMap and the others the following byte values. Each
// byte of the text becomes one cell-sized quad; bytes outside the map are
// left blank. Drawn as one batch of quads, tinted by colour and opacity.
#pragma once

#include <string>
#include <vector>

#include "CCNode.h"
#include "ccTypes.h"

namespace cocos2d {

class CCTexture2D;

class CCLabelAtlas : public CCNodeRGBA {
public:
    CCLabelAtlas();
    ~CCLabelAtlas() override;

    static CCLabelAtlas* create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                unsigned int itemHeight, unsigned int startCharMap);
    // The map described by a property list: "textureFilename" (beside the
    // list), "itemWidth", "itemHeight", "firstChar".
    static CCLabelAtlas* create(const char* string, const char* fntFile);

    bool initWithString(const char* string, const char* charMapFile, unsigned int itemWidth, unsigned int itemHeight,
                        unsigned int startCharMap);
    bool initWithString(const char* string, CCTexture2D* texture, unsigned int itemWidth, unsigned int itemHeight,
                        unsigned int startCharMap);
    bool initWithString(const char* string, const char* fntFile);

    // Always asks for a redraw.
    virtual void setString(const char* label);
    virtual const char* getString() { return m_sString.c_str(); }
    void updateAtlasValues();

    CCTexture2D* getTexture() const { return m_pTexture; }
    void setBlendFunc(ccBlendFunc blendFunc) { m_tBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() const { return m_tBlendFunc; }
    void setOpacityModifyRGB(bool value) override { m_bIsOpacityModifyRGB = value; }
    bool isOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }

    void draw() override;

    const std::vector<ccV3F_C4B_T2F_Quad>& getQuads() const { return m_quads; }

protected:
    std::string m_sString;
    CCTexture2D* m_pTexture;
    unsigned int m_uItemWidth;
    unsigned int m_uItemHeight;
    unsigned int m_uMapStartChar;
    ccBlendFunc m_tBlendFunc;
    bool m_bIsOpacityModifyRGB;
    std::vector<ccV3F_C4B_T2F_Quad> m_quads;
};

}  // namespace cocos2d
