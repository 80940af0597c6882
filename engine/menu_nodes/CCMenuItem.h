// Menu items: a tappable node that calls its target's selector and/or its
// script tap handler when activated. Items show a sprite per state
// (CCMenuItemSprite, CCMenuItemImage from files) or a label that zooms
// while pressed (CCMenuItemLabel). CCMenu does the touch tracking.
#pragma once

#include "CCNode.h"
#include "ccTypes.h"

namespace cocos2d {

class CCSpriteFrame;

class CCMenuItem : public CCNodeRGBA {
public:
    static CCMenuItem* create();
    static CCMenuItem* create(CCObject* target, SEL_MenuHandler selector);

    CCMenuItem();
    ~CCMenuItem() override;

    bool initWithTarget(CCObject* target, SEL_MenuHandler selector);
    // The item's box in its parent's coordinates.
    CCRect rect();
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    // The mouse entered or left the item, or the right button went down or
    // up over it. With a script tap handler, these and selected/unselected
    // reach the item's node script handler ("hover", "mouseout", "rbdown",
    // "rbup", "selected", "unselected").
    virtual void hovered();
    virtual void rightSelected();
    virtual void rightUnselected();
    virtual void unhovered();

    // The one item under the mouse, process-wide (not retained: an item
    // clears it when it dies).
    static CCMenuItem* getHoveredItem();
    static void setHoveredItem(CCMenuItem* item);

    // The script function called on activation (replaces and releases the previous one).
    virtual void registerScriptTapHandler(int handler);
    virtual void unregisterScriptTapHandler();
    int getScriptTapHandler() const { return m_nScriptTapHandler; }

    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool value) { m_bEnabled = value; }
    virtual bool isSelected() { return m_bSelected; }
    void setTarget(CCObject* target, SEL_MenuHandler selector);

protected:
    void sendScriptMenuEvent(int nEvent);

    bool m_bSelected;
    bool m_bEnabled;
    CCObject* m_pListener;
    SEL_MenuHandler m_pfnSelector;
    int m_nScriptTapHandler;
};

class CCMenuItemLabel : public CCMenuItem {
public:
    static CCMenuItemLabel* create(CCNode* label, CCObject* target, SEL_MenuHandler selector);
    static CCMenuItemLabel* create(CCNode* label);

    CCMenuItemLabel();
    bool initWithLabel(CCNode* label, CCObject* target, SEL_MenuHandler selector);

    // Sets the text of a text label and takes its size.
    void setString(const char* label);
    CCNode* getLabel() { return m_pLabel; }
    void setLabel(CCNode* label);
    const ccColor3B& getDisabledColor() { return m_tDisabledColor; }
    void setDisabledColor(const ccColor3B& color) { m_tDisabledColor = color; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    ccColor3B m_tColorBackup;
    float m_fOriginalScale;
    ccColor3B m_tDisabledColor;
    CCNode* m_pLabel;
};

class CCMenuItemSprite : public CCMenuItem {
public:
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite = nullptr);
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite, CCObject* target,
                                    SEL_MenuHandler selector);
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                                    CCObject* target, SEL_MenuHandler selector);

    CCMenuItemSprite();
    bool initWithNormalSprite(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                              CCObject* target, SEL_MenuHandler selector);

    CCNode* getNormalImage() { return m_pNormalImage; }
    void setNormalImage(CCNode* image);
    CCNode* getSelectedImage() { return m_pSelectedImage; }
    void setSelectedImage(CCNode* image);
    CCNode* getDisabledImage() { return m_pDisabledImage; }
    void setDisabledImage(CCNode* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    virtual void updateImagesVisibility();

    CCNode* m_pNormalImage;
    CCNode* m_pSelectedImage;
    CCNode* m_pDisabledImage;
};

class CCMenuItemImage : public CCMenuItemSprite {
public:
    static CCMenuItemImage* create();
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage);
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage, const char* disabledImage);
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage, CCObject* target,
                                   SEL_MenuHandler selector);
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage, const char* disabledImage,
                                   CCObject* target, SEL_MenuHandler selector);

    bool init() override;
    bool initWithNormalImage(const char* normalImage, const char* selectedImage, const char* disabledImage,
                             CCObject* target, SEL_MenuHandler selector);
    void setNormalSpriteFrame(CCSpriteFrame* frame);
    void setSelectedSpriteFrame(CCSpriteFrame* frame);
    void setDisabledSpriteFrame(CCSpriteFrame* frame);
};

}  // namespace cocos2d
