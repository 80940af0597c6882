// A layer filled with one colour (alpha from its opacity), drawn as one
// quad with the flat-colour program. Its size defaults to the window size.
#pragma once

#include "CCLayer.h"
#include "ccTypes.h"

namespace cocos2d {

class CCLayerColor : public CCLayerRGBA {
public:
    static CCLayerColor* create();
    static CCLayerColor* create(const ccColor4B& color);
    static CCLayerColor* create(const ccColor4B& color, GLfloat width, GLfloat height);

    CCLayerColor();
    ~CCLayerColor() override = default;

    bool init() override;
    virtual bool initWithColor(const ccColor4B& color);
    virtual bool initWithColor(const ccColor4B& color, GLfloat width, GLfloat height);

    void changeWidth(GLfloat width);
    void changeHeight(GLfloat height);
    void changeWidthAndHeight(GLfloat width, GLfloat height);

    void setContentSize(const CCSize& size) override;
    void setColor(const ccColor3B& color) override;
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;

    virtual void setBlendFunc(ccBlendFunc blendFunc) { m_tBlendFunc = blendFunc; }
    virtual ccBlendFunc getBlendFunc() { return m_tBlendFunc; }

    void draw() override;

protected:
    virtual void updateColor();

    ccBlendFunc m_tBlendFunc;
    ccVertex2F m_pSquareVertices[4];
    ccColor4F m_pSquareColors[4];
};

}  // namespace cocos2d
