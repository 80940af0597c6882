// The platform half of an edit box: everything that shows and takes text.
// The engine makes one per edit box through createSystemEditBox.
#pragma once

#include "CCEditBox.h"

namespace cocos2d {
namespace extension {

// Separates the edit box from the platform code that displays and edits its text. CCEditBox owns
// one such object, forwards its settings to it and calls openKeyboard and closeKeyboard; an
// implementation reports back through the delegate and the edit box stored here. Both are plain
// pointers that this class neither retains nor deletes.
class CCEditBoxImpl {
public:
    explicit CCEditBoxImpl(CCEditBox* pEditBox) : m_pDelegate(nullptr), m_pEditBox(pEditBox) {}
    virtual ~CCEditBoxImpl() = default;

    virtual bool initWithSize(const CCSize& size) = 0;
    virtual void setFont(const char* pFontName, int fontSize) = 0;
    virtual void setFontColor(const ccColor3B& color) = 0;
    virtual void setPlaceholderFont(const char* pFontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const ccColor3B& color) = 0;
    virtual void setInputMode(EditBoxInputMode inputMode) = 0;
    virtual void setInputFlag(EditBoxInputFlag inputFlag) = 0;
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(KeyboardReturnType returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* pText) = 0;
    // CCEditBox::getText hands this pointer straight to its caller, so it must stay valid after
    // the call returns.
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* pText) = 0;
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    // CCEditBox::onExit calls this whether or not an edit is open, so an implementation has to
    // accept it in both states.
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const CCPoint& pos) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const CCSize& size) = 0;
    virtual void setAnchorPoint(const CCPoint& anchorPoint) = 0;
    virtual void visit() = 0;
    virtual void onEnter() = 0;

    void setDelegate(CCEditBoxDelegate* pDelegate) { m_pDelegate = pDelegate; }
    CCEditBoxDelegate* getDelegate() { return m_pDelegate; }
    CCEditBox* getCCEditBox() { return m_pEditBox; }

protected:
    CCEditBoxDelegate* m_pDelegate;
    CCEditBox* m_pEditBox;
};

// Makes the platform implementation for an edit box.
CCEditBoxImpl* createSystemEditBox(CCEditBox* pEditBox);

}  // namespace extension
}  // namespace cocos2d
