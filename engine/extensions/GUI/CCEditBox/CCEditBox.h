// A one-line or multi-line text field. The field itself only shows its text
// (or placeholder) over a nine-slice background; a tap opens the platform's
// input box over it (CCEditBoxImpl), and the result comes back through the
// delegate and the script handler ("began", "changed", "ended", "return",
// and "tab" and "enter" from the input box).
#pragma once

#include <string>

#include "CCLayer.h"

namespace cocos2d {
namespace extension {

class CCEditBox;
class CCEditBoxImpl;
class CCScale9Sprite;

enum EditBoxInputMode {
    kEditBoxInputModeAny = 0,
    kEditBoxInputModeEmailAddr,
    kEditBoxInputModeNumeric,
    kEditBoxInputModePhoneNumber,
    kEditBoxInputModeUrl,
    kEditBoxInputModeDecimal,
    kEditBoxInputModeSingleLine,
};

enum EditBoxInputFlag {
    kEditBoxInputFlagPassword = 0,
    kEditBoxInputFlagSensitive,
    kEditBoxInputFlagInitialCapsWord,
    kEditBoxInputFlagInitialCapsSentence,
    kEditBoxInputFlagInitialCapsAllCharacters,
};

enum KeyboardReturnType {
    kKeyboardReturnTypeDefault = 0,
    kKeyboardReturnTypeDone,
    kKeyboardReturnTypeSend,
    kKeyboardReturnTypeSearch,
    kKeyboardReturnTypeGo,
};

class CCEditBoxDelegate {
public:
    virtual ~CCEditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(CCEditBox* editBox) {}
    virtual void editBoxEditingDidEnd(CCEditBox* editBox) {}
    virtual void editBoxTextChanged(CCEditBox* editBox, const std::string& text) {}
    virtual void editBoxReturn(CCEditBox* editBox) {}
};

class CCEditBox : public CCLayerRGBA {
public:
    CCEditBox();
    ~CCEditBox() override;

    static CCEditBox* create(const CCSize& size, CCScale9Sprite* pNormal9SpriteBg,
                             CCScale9Sprite* pPressed9SpriteBg = nullptr,
                             CCScale9Sprite* pDisabled9SpriteBg = nullptr);
    bool initWithSizeAndBackgroundSprite(const CCSize& size, CCScale9Sprite* pNormal9SpriteBg);

    void setDelegate(CCEditBoxDelegate* pDelegate);
    CCEditBoxDelegate* getDelegate() { return m_pDelegate; }
    // The script function called as handler(eventName, editBox).
    void registerScriptEditBoxHandler(int handler);
    void unregisterScriptEditBoxHandler();
    int getScriptEditBoxHandler() const { return m_nScriptEditBoxHandler; }
    // Sends an event to the script handler, when there is one.
    void sendScriptEvent(const char* eventName);

    void setText(const char* pText);
    const char* getText();
    void setFont(const char* pFontName, int fontSize);
    void setFontName(const char* pFontName);
    void setFontSize(int fontSize);
    void setFontColor(const ccColor3B& color);
    void setPlaceholderFont(const char* pFontName, int fontSize);
    void setPlaceholderFontName(const char* pFontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const ccColor3B& color);
    void setPlaceHolder(const char* pText);
    const char* getPlaceHolder();
    void setInputMode(EditBoxInputMode inputMode);
    void setMaxLength(int maxLength);
    int getMaxLength();
    void setInputFlag(EditBoxInputFlag inputFlag);
    void setReturnType(KeyboardReturnType returnType);

    // The input box's background colour (default 45, 1, 5).
    void setBackGroundColor(const ccColor3B& color);
    const ccColor3B& getBackGroundColor() const { return m_backGroundColor; }

    void setPosition(const CCPoint& pos) override;
    void setVisible(bool visible) override;
    void setContentSize(const CCSize& size) override;
    void setAnchorPoint(const CCPoint& anchorPoint) override;
    void visit() override;
    void onEnter() override;
    void onExit() override;

    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void registerWithTouchDispatcher() override;

    // Opens the input box (what a tap does).
    void touchDownAction();
    CCEditBoxImpl* getImpl() { return m_pEditBoxImpl; }
    CCScale9Sprite* getBackgroundSprite() { return m_pBackgroundSprite; }

protected:
    bool containsTouch(CCTouch* pTouch);

    CCEditBoxImpl* m_pEditBoxImpl;
    CCEditBoxDelegate* m_pDelegate;
    CCScale9Sprite* m_pBackgroundSprite;
    int m_nScriptEditBoxHandler;
    ccColor3B m_backGroundColor;
    std::string m_strFontName;
    int m_nFontSize;
    std::string m_strPlaceholderFontName;
    int m_nPlaceholderFontSize;
};

}  // namespace extension
}  // namespace cocos2d
