// The desktop edit box implementation: two labels inside the edit box show
// the text (masked for passwords) or the placeholder; editing happens in the
// process-wide input box, placed over the edit box with the box's font,
// colours and text, and the result comes back through onEditingEnded.
#pragma once

#include <string>

#include "CCEditBoxImpl.h"

namespace cocos2d {
class CCLabelTTF;

namespace extension {

// Where and how big the input box opens, in window pixels and points.
struct InputBoxGeometry {
    int width = 0, height = 0, x = 0, y = 0;
    int fontPoints = 0;
};

// The input box geometry from the edit box's placement. sx, sy: the view's
// scale; S: the product of the edit box's and its ancestors' scales; F: the
// font size; p0: the box origin, p1: the world point of (content width * sx,
// content height * sy), p2: the world point of (box width, box height);
// H: the view's frame height; winHeight: the director's window height;
// offset: the font's size offset.
InputBoxGeometry computeInputBoxGeometry(float sx, float sy, float S, int F, const CCPoint& p0, const CCPoint& p1,
                                         const CCPoint& p2, float H, float winHeight, double offset);

class CCEditBoxImplWin : public CCEditBoxImpl {
public:
    explicit CCEditBoxImplWin(CCEditBox* pEditBox);
    ~CCEditBoxImplWin() override;

    bool initWithSize(const CCSize& size) override;
    void setFont(const char* pFontName, int fontSize) override;
    void setFontColor(const ccColor3B& color) override;
    void setPlaceholderFont(const char* pFontName, int fontSize) override;
    void setPlaceholderFontColor(const ccColor3B& color) override;
    void setInputMode(EditBoxInputMode inputMode) override;
    void setInputFlag(EditBoxInputFlag inputFlag) override;
    void setMaxLength(int maxLength) override;
    int getMaxLength() override;
    void setReturnType(KeyboardReturnType returnType) override;
    bool isEditing() override { return false; }
    void setText(const char* pText) override;
    const char* getText() override { return m_strText.c_str(); }
    void setPlaceHolder(const char* pText) override;
    void doAnimationWhenKeyboardMove(float, float) override {}
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const CCPoint&) override {}
    void setVisible(bool) override {}
    void setContentSize(const CCSize& size) override;
    void setAnchorPoint(const CCPoint&) override {}
    void visit() override {}
    void onEnter() override {}

    // The input box finished; changed tells whether it has a new text.
    virtual void onEditingEnded(bool changed, const std::string& text);
    virtual void openInputBox();

    int getFontSize() const { return m_nFontSize; }
    bool isMultiLine() const;
    CCLabelTTF* getTextLabel() { return m_pLabel; }
    CCLabelTTF* getPlaceholderLabel() { return m_pLabelPlaceHolder; }

private:
    void applyFontLayout(CCLabelTTF* label);

    CCLabelTTF* m_pLabel;
    CCLabelTTF* m_pLabelPlaceHolder;
    EditBoxInputMode m_eEditBoxInputMode;
    EditBoxInputFlag m_eEditBoxInputFlag;
    KeyboardReturnType m_eKeyboardReturnType;
    std::string m_strText;
    std::string m_strPlaceHolder;
    ccColor3B m_colText;
    ccColor3B m_colPlaceHolder;
    int m_nMaxLength;
    CCSize m_EditSize;
    int m_nFontSize;
};

}  // namespace extension
}  // namespace cocos2d
