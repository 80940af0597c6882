// Desktop edit box implementation; see CCEditBoxImplWin.h.
#include "CCEditBoxImplWin.h"

#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCFontResolution.h"
#include "CCLabelTTF.h"
#include "CustomWin32InputBox.h"

namespace cocos2d {
namespace extension {

namespace {

// Shows an edit box's text or placeholder in two labels and hands editing to the one shared input
// box. openKeyboard makes this object the active one, and openInputBox announces the edit,
// computes the window geometry and shows the input box with the labels hidden. When the input box
// finishes, onEditingEnded stores the text, closes the box, brings the label back and tells the
// delegate and the script. Handlers may release the edit box, which owns this object, so both of
// those methods retain it while they work.
const float kLabelLeft = 13;
const float kLabelWidthInset = 14;
const float kLabelHeightInset = 12;

// The font family the text renderer uses, with its size offset.
std::string fontFaceFor(const std::string& name, double* offset) {
    *offset = 0.0;
    return getCachedFontName(name.c_str(), offset);
}

// A 200 by 40 box gives labels of 186 by 28.
CCSize labelDimensions(const CCSize& box) {
    return CCSize(box.width - kLabelWidthInset, box.height - kLabelHeightInset);
}

}  // namespace

CCEditBoxImpl* createSystemEditBox(CCEditBox* pEditBox) { return new CCEditBoxImplWin(pEditBox); }

// With all scales 1, F 24, p0 (100, 100), p1 and p2 (300, 140), both heights 640 and offset 0,
// twoThirds is 16 and quarter is 6. The result is width 184, height 24, x 110, y 640 - 140 + 10 =
// 510 and 24 points.
InputBoxGeometry computeInputBoxGeometry(float sx, float sy, float S, int F, const CCPoint& p0, const CCPoint& p1,
                                         const CCPoint& p2, float H, float winHeight, double offset) {
    InputBoxGeometry g;
    // Integer division after the multiplication: F 20 gives 40 / 3 = 13, while dividing first
    // would give 12.
    const int twoThirds = 2 * F / 3;
    const int quarter = F / 4;
    g.width = static_cast<int>((p1.x - p0.x) - twoThirds * S);
    g.height = static_cast<int>((p1.y - p0.y) - twoThirds * S);
    g.x = static_cast<int>(p0.x * sx + 10 * S);
    // GL counts y from the bottom and the window from the top, so the box's top edge is subtracted
    // from the frame height and then moved down a little.
    g.y = static_cast<int>(H - p2.y * sy + sy * S * (quarter + 4));
    // A window height of 0 would divide by zero, so it yields 0 points; the input box raises its
    // font size to at least 1.
    g.fontPoints = winHeight > 0 ? static_cast<int>((1 + offset) * F * S * H / winHeight) : 0;
    return g;
}

CCEditBoxImplWin::CCEditBoxImplWin(CCEditBox* pEditBox)
    : CCEditBoxImpl(pEditBox),
      m_pLabel(nullptr),
      m_pLabelPlaceHolder(nullptr),
      m_eEditBoxInputMode(kEditBoxInputModeSingleLine),
      m_eEditBoxInputFlag(kEditBoxInputFlagInitialCapsAllCharacters),
      m_eKeyboardReturnType(kKeyboardReturnTypeDefault),
      m_colText(ccWHITE),
      m_colPlaceHolder(ccc3(166, 166, 166)),
      m_nMaxLength(-1),
      m_nFontSize(6) {}

CCEditBoxImplWin::~CCEditBoxImplWin() {
    CustomWin32InputBox& box = CustomWin32InputBox::shared();
    if (box.getActive() == this) {
        // The shared box outlives this object, so its pointer must not stay behind. Clearing it
        // before close also means that no result is reported to an object being destroyed.
        box.setActive(nullptr);
        box.close();
    }
}

bool CCEditBoxImplWin::initWithSize(const CCSize& size) {
    const CCSize dimensions = labelDimensions(size);
    m_pLabel = CCLabelTTF::create("", "", 22, dimensions, kCCTextAlignmentLeft);
    m_pLabel->setAnchorPoint(CCPoint(0, 0.5f));
    m_pLabel->setPosition(CCPoint(kLabelLeft, size.height / 2));
    m_pLabel->setColor(m_colText);
    // The edit box's child list keeps the label alive; m_pLabel is a plain pointer.
    m_pEditBox->addChild(m_pLabel);
    m_pLabelPlaceHolder = CCLabelTTF::create("", "", 22, dimensions, kCCTextAlignmentLeft);
    m_pLabelPlaceHolder->setAnchorPoint(CCPoint(0, 0.5f));
    m_pLabelPlaceHolder->setPosition(CCPoint(kLabelLeft, size.height / 2));
    // Stays hidden until setPlaceHolder or an empty setText shows it.
    m_pLabelPlaceHolder->setVisible(false);
    m_pLabelPlaceHolder->setColor(m_colPlaceHolder);
    m_pEditBox->addChild(m_pLabelPlaceHolder);
    // isMultiLine, applyFontLayout and the input box geometry all work from this size.
    m_EditSize = size;
    return true;
}

// The height must exceed three font sizes: with size 20 a box of height 60 is one-line and one of
// 61 is multi-line.
bool CCEditBoxImplWin::isMultiLine() const { return 3 * m_nFontSize < m_EditSize.height; }

void CCEditBoxImplWin::applyFontLayout(CCLabelTTF* label) {
    const bool multiLine = isMultiLine();
    label->setVerticalAlignment(multiLine ? kCCVerticalTextAlignmentTop : kCCVerticalTextAlignmentCenter);
    // Multi-line text sits 8 lower: at height 100 the label is placed at y 42 instead of 50.
    label->setPosition(CCPoint(kLabelLeft, m_EditSize.height / 2 - (multiLine ? 8 : 0)));
}

void CCEditBoxImplWin::setFont(const char* pFontName, int fontSize) {
    // Must come before applyFontLayout, which picks the alignment from the new size through
    // isMultiLine.
    m_nFontSize = fontSize;
    for (CCLabelTTF* label : {m_pLabel, m_pLabelPlaceHolder}) {
        if (!label) continue;
        applyFontLayout(label);
        label->setFontName(pFontName ? pFontName : "");
        label->setFontSize(static_cast<float>(fontSize));
    }
}

void CCEditBoxImplWin::setContentSize(const CCSize& size) {
    for (CCLabelTTF* label : {m_pLabel, m_pLabelPlaceHolder})
        if (label) label->setDimensions(labelDimensions(size));
}

void CCEditBoxImplWin::setFontColor(const ccColor3B& color) {
    m_colText = color;
    if (m_pLabel) m_pLabel->setColor(color);
}

void CCEditBoxImplWin::setPlaceholderFont(const char* pFontName, int fontSize) {
    if (!m_pLabelPlaceHolder) return;
    m_pLabelPlaceHolder->setFontName(pFontName ? pFontName : "");
    m_pLabelPlaceHolder->setFontSize(static_cast<float>(fontSize));
}

void CCEditBoxImplWin::setPlaceholderFontColor(const ccColor3B& color) {
    m_colPlaceHolder = color;
    if (m_pLabelPlaceHolder) m_pLabelPlaceHolder->setColor(color);
}

void CCEditBoxImplWin::setInputMode(EditBoxInputMode inputMode) {
    m_eEditBoxInputMode = inputMode;
    CustomWin32InputBox& box = CustomWin32InputBox::shared();
    // Numeric mode reaches an input box that this object already has open; other modes are read
    // only when the next edit opens.
    if (box.isOpen() && box.getActive() == this && inputMode == kEditBoxInputModeNumeric) box.setNumbersOnly(true);
}

// setText reads the flag when it fills the label, so set the password flag before the text for it
// to be masked.
void CCEditBoxImplWin::setInputFlag(EditBoxInputFlag inputFlag) { m_eEditBoxInputFlag = inputFlag; }

void CCEditBoxImplWin::setMaxLength(int maxLength) { m_nMaxLength = maxLength; }

int CCEditBoxImplWin::getMaxLength() { return m_nMaxLength; }

void CCEditBoxImplWin::setReturnType(KeyboardReturnType returnType) { m_eKeyboardReturnType = returnType; }

void CCEditBoxImplWin::setText(const char* pText) {
    if (!pText) return;
    m_strText = pText;
    if (m_strText.empty()) {
        m_pLabelPlaceHolder->setVisible(true);
        m_pLabel->setString("");
        return;
    }
    m_pLabelPlaceHolder->setVisible(false);
    if (m_eEditBoxInputFlag == kEditBoxInputFlagPassword) {
        // One asterisk per character, not per byte: a two-byte é gives one. m_strText keeps the
        // real text for getText and the next edit.
        m_pLabel->setString(std::string(utf8CodePointCount(m_strText), '*').c_str());
    } else {
        m_pLabel->setString(m_strText.c_str());
    }
}

void CCEditBoxImplWin::setPlaceHolder(const char* pText) {
    if (!pText) return;
    m_strPlaceHolder = pText;
    // The placeholder may only appear while there is no text, as both labels occupy the same
    // place.
    if (!m_strPlaceHolder.empty() && m_strText.empty()) m_pLabelPlaceHolder->setVisible(true);
    m_pLabelPlaceHolder->setString(m_strPlaceHolder.c_str());
}

void CCEditBoxImplWin::openKeyboard() {
    CustomWin32InputBox& box = CustomWin32InputBox::shared();
    // Tested before setActive, so a tap during another box's edit cannot take over that edit's
    // result.
    if (box.isOpen()) return;
    box.setActive(this);
    openInputBox();
}

void CCEditBoxImplWin::openInputBox() {
    // The font is limited to half the box height and stays so: height 40 turns size 30 into 20.
    if (m_nFontSize > m_EditSize.height / 2) {
        m_nFontSize = static_cast<int>(m_EditSize.height / 2);
        m_pLabel->setFontSize(static_cast<float>(m_nFontSize));
    }
    // The handlers below may drop the last reference to the edit box.
    m_pEditBox->retain();
    // Both began calls come before the request is filled, so text or colours changed by a handler
    // still reach the input box.
    if (m_pDelegate) m_pDelegate->editBoxEditingDidBegin(m_pEditBox);
    m_pEditBox->sendScriptEvent("began");

    CCEGLView* view = CCEGLView::sharedOpenGLView();
    CCDirector* director = CCDirector::sharedDirector();
    float S = 1;
    // Multiplies the horizontal scales up to the root: a box at 0.5 inside a parent at 2 gives 1.
    for (CCNode* node = m_pEditBox; node; node = node->getParent()) S *= node->getScaleX();
    const float sx = view->getScaleX();
    const float sy = view->getScaleY();
    const CCSize content = m_pEditBox->getContentSize();
    const CCPoint p0 = m_pEditBox->convertToWorldSpace(CCPointZero);
    // The view scale is applied here already, so p1 - p0 measures window pixels; p2 is left
    // unscaled because computeInputBoxGeometry scales it.
    const CCPoint p1 = m_pEditBox->convertToWorldSpace(CCPoint(content.width * sx, content.height * sy));
    const CCPoint p2 = m_pEditBox->convertToWorldSpace(CCPoint(m_EditSize.width, m_EditSize.height));
    double offset = 0;
    const std::string face = fontFaceFor(m_pLabel->getFontName(), &offset);
    const InputBoxGeometry g = computeInputBoxGeometry(sx, sy, S, m_nFontSize, p0, p1, p2, view->getFrameSize().height,
                                                       director->getWinSize().height, offset);

    InputBoxRequest request;
    request.width = g.width;
    request.height = g.height;
    request.x = g.x;
    request.y = g.y;
    request.fontPoints = g.fontPoints;
    request.fontFace = face;
    request.background = m_pEditBox->getBackGroundColor();
    request.textColor = m_colText;
    request.text = m_strText;
    request.multiLine = isMultiLine();
    request.numbersOnly = m_eEditBoxInputMode == kEditBoxInputModeNumeric;
    request.masked = m_eEditBoxInputFlag == kEditBoxInputFlagPassword;
    // The labels are hidden even when no box could be opened; the next edit
    // that opens one shows the text again when it ends.
    CustomWin32InputBox::shared().show(request);
    m_pLabelPlaceHolder->setVisible(false);
    m_pLabel->setVisible(false);
    // This may destroy the edit box and with it this object, so nothing may touch a member
    // afterwards.
    m_pEditBox->release();
}

void CCEditBoxImplWin::onEditingEnded(bool changed, const std::string& text) {
    CustomWin32InputBox& box = CustomWin32InputBox::shared();
    CCEditBox* editBox = m_pEditBox;
    editBox->retain();  // the handlers may remove the box
    if (changed) {
        // Stores the text before the handlers run and also decides whether the placeholder shows,
        // so only the text label needs showing below.
        setText(text.c_str());
        box.close();
        m_pLabel->setVisible(true);
    }
    // Done before the handlers, which may start another edit; clearing it later would cut that
    // edit off from its result.
    if (box.getActive() == this) box.setActive(nullptr);
    if (m_pDelegate) {
        if (changed) m_pDelegate->editBoxTextChanged(editBox, m_strText);
        m_pDelegate->editBoxEditingDidEnd(editBox);
        m_pDelegate->editBoxReturn(editBox);
    }
    // The script gets all three events in this order even when there is no new text, unlike
    // editBoxTextChanged above.
    editBox->sendScriptEvent("changed");
    editBox->sendScriptEvent("ended");
    editBox->sendScriptEvent("return");
    editBox->release();
}

// Ends whichever edit is open, also when it belongs to another edit box: an
// edit box that leaves the scene takes the open input box with it.
void CCEditBoxImplWin::closeKeyboard() {
    CustomWin32InputBox& box = CustomWin32InputBox::shared();
    // Delivers the typed text before close discards it. The handlers may destroy this object, so
    // the lines after it use only the shared box.
    box.finish();
    box.setActive(nullptr);
    box.close();
}

}  // namespace extension
}  // namespace cocos2d
