// The one input box of the process: a text field drawn over the game at the
// edit box's place while a person types, fed by the window's keyboard focus
// (SDL text input, whole code points). It draws as the top-most child of the
// running scene: its background colour, the text in its colour, and a caret
// at the end. Enter sends "enter" and finishes, Tab sends "tab", a press
// elsewhere in the window finishes; finishing hands the text to the active
// edit box implementation.
#pragma once

#include <string>

#include "CCEGLView.h"
#include "ccTypes.h"

namespace cocos2d {
class CCLabelTTF;
class CCLayerColor;

namespace extension {

class CCEditBoxImplWin;

struct InputBoxRequest {
    int width = 0, height = 0, x = 0, y = 0;  // window pixels, origin top left
    int fontPoints = 0;
    std::string fontFace;
    ccColor3B background = {0, 0, 0};
    ccColor3B textColor = {255, 255, 255};
    std::string text;
    bool multiLine = false;
    bool numbersOnly = false;
    bool masked = false;  // password: every character shows as "*"
};

class CustomWin32InputBox : public CCKeyboardFocus {
public:
    static CustomWin32InputBox& shared();

    // Opens the box; false when there is no window or running scene to put it in.
    bool show(const InputBoxRequest& request);
    // Closes the open box (nothing when none is open).
    void close();
    // Takes the text of the open box and ends editing (once).
    void finish();
    bool isOpen() const { return m_open; }
    void setNumbersOnly(bool numbersOnly) { m_request.numbersOnly = numbersOnly; }

    // The implementation being edited; cleared when it closes or dies.
    CCEditBoxImplWin* getActive() const { return m_pActive; }
    void setActive(CCEditBoxImplWin* impl) { m_pActive = impl; }

    const std::string& getText() const { return m_text; }
    const std::string& getResultText() const { return m_result; }

    // Keyboard focus.
    void onFocusKey(int virtualKey, bool down) override;
    void onFocusText(const char* utf8) override;
    bool containsWindowPoint(float x, float y) const override;
    void onFocusLost() override;

private:
    CustomWin32InputBox() = default;
    void buildOverlay();
    void refreshText();
    void sendToActive(const char* eventName);

    bool m_open = false;
    bool m_finished = true;
    InputBoxRequest m_request;
    std::string m_text;    // UTF-8, what has been typed
    std::string m_result;  // UTF-8, taken by finish
    CCLayerColor* m_pOverlay = nullptr;
    CCLabelTTF* m_pLabel = nullptr;
    CCLayerColor* m_pCaret = nullptr;
    CCEditBoxImplWin* m_pActive = nullptr;
};

// UTF-8 helpers of the input box.
size_t utf8CodePointCount(const std::string& text);
void utf8PopBack(std::string& text);

}  // namespace extension
}  // namespace cocos2d
