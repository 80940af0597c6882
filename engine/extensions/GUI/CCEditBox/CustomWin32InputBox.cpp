// The input box overlay; see CustomWin32InputBox.h.
#include "CustomWin32InputBox.h"

#include <climits>

#include "CCDirector.h"
#include "CCEditBoxImplWin.h"
#include "CCLabelTTF.h"
#include "CCLayerColor.h"
#include "CCScene.h"

namespace cocos2d {
namespace extension {

namespace {

// Runs the single text entry overlay that edit boxes share. show copies the request, builds a
// coloured layer with a label and a caret on top of the running scene and takes the keyboard
// focus. Typed text and keys then change m_text, and refreshText redraws it. Return or a loss of
// focus leads to finish, which hands the text to the active edit box once per opening; close
// removes the overlay and may be called again without effect.
const int kVkBack = 0x08;
const int kVkTab = 0x09;
const int kVkReturn = 0x0D;
// Window pixels per point at the usual 96 dots per inch.
const float kPixelsPerPoint = 96.0f / 72.0f;
const float kTextMargin = 2.0f;

// UTF-8 bytes after the first of a character have the form 10xxxxxx, so the top two bits tell them
// apart.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A window-pixel point as a GL point of the design space.
CCPoint windowToGL(float x, float y) {
    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    CCPoint design = view->convertFramePointToDesign(x, y);
    return director->convertToGL(design);
}

}  // namespace

// Counting only the bytes that start a character makes "aé", three bytes long, count as 2.
size_t utf8CodePointCount(const std::string& text) {
    size_t count = 0;
    for (char c : text)
        if (!isContinuationByte(c)) ++count;
    return count;
}

void utf8PopBack(std::string& text) {
    while (!text.empty() && isContinuationByte(text.back())) text.pop_back();
    // The loop has removed the continuation bytes, and this removes the lead byte: "aé" becomes
    // "a", not a broken sequence.
    if (!text.empty()) text.pop_back();
}

CustomWin32InputBox& CustomWin32InputBox::shared() {
    static CustomWin32InputBox* box = new CustomWin32InputBox();  // outlives every edit box
    return *box;
}

bool CustomWin32InputBox::show(const InputBoxRequest& request) {
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    // A refused request changes nothing, so an edit already open keeps its text.
    if (!view || !scene || m_open) return false;
    m_request = request;
    m_finished = false;
    m_text = request.text;
    // The initial text loses one final line feed, as the field shows it.
    if (!m_text.empty() && m_text.back() == '\n') m_text.pop_back();
    buildOverlay();
    // The highest order puts the overlay above the scene's other children.
    scene->addChild(m_pOverlay, INT_MAX);
    m_open = true;
    view->setKeyboardFocus(this);
    refreshText();
    return true;
}

void CustomWin32InputBox::buildOverlay() {
    const InputBoxRequest& r = m_request;
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    const float scaleX = view->getScaleX() > 0 ? view->getScaleX() : 1;
    const float scaleY = view->getScaleY() > 0 ? view->getScaleY() : 1;
    // The request is in window pixels and the layer in design units: 300 pixels at scale 1.5 are
    // 200 units.
    const float width = r.width / scaleX;
    const float height = r.height / scaleY;
    // The request's y is the top edge counted downwards, so adding the height gives the bottom
    // edge, where the layer has its origin.
    const CCPoint bottomLeft = windowToGL(static_cast<float>(r.x), static_cast<float>(r.y + r.height));
    m_pOverlay = CCLayerColor::create(ccc4(r.background.r, r.background.g, r.background.b, 255), width, height);
    // Keeps the overlay valid until close even if the scene drops its children first. The label
    // and caret live through the overlay.
    m_pOverlay->retain();
    m_pOverlay->setPosition(bottomLeft);
    // 18 points are 24 pixels, which at a vertical scale of 1.5 make a font size of 16.
    const float fontSize = r.fontPoints * kPixelsPerPoint / scaleY;
    m_pLabel = CCLabelTTF::create("", r.fontFace.c_str(), fontSize > 1 ? fontSize : 1,
                                  CCSize(width - 2 * kTextMargin, r.multiLine ? height : 0), kCCTextAlignmentLeft,
                                  r.multiLine ? kCCVerticalTextAlignmentTop : kCCVerticalTextAlignmentCenter);
    m_pLabel->setColor(r.textColor);
    m_pLabel->setAnchorPoint(r.multiLine ? CCPoint(0, 1) : CCPoint(0, 0.5f));
    m_pLabel->setPosition(CCPoint(kTextMargin, r.multiLine ? height : height / 2));
    m_pOverlay->addChild(m_pLabel);
    m_pCaret = CCLayerColor::create(ccc4(r.textColor.r, r.textColor.g, r.textColor.b, 255), 1, fontSize);
    // Layers ignore their anchor point by default; without this the caret would not be centred on
    // its position.
    m_pCaret->ignoreAnchorPointForPosition(false);
    m_pCaret->setAnchorPoint(CCPoint(0, 0.5f));
    m_pOverlay->addChild(m_pCaret);
}

void CustomWin32InputBox::refreshText() {
    if (!m_pLabel) return;
    const std::string shown = m_request.masked ? std::string(utf8CodePointCount(m_text), '*') : m_text;
    m_pLabel->setString(shown.c_str());
    // The caret follows the end of a one-line text.
    const CCSize textSize = m_pLabel->getContentSize();
    const CCSize box = m_pOverlay->getContentSize();
    if (m_request.multiLine) {
        m_pCaret->setVisible(false);
    } else {
        const float x = kTextMargin + textSize.width;
        // A long text stops the caret at the right edge: in a box 100 wide it goes no further than
        // 99.
        m_pCaret->setPosition(CCPoint(x < box.width - 1 ? x : box.width - 1, box.height / 2));
    }
}

void CustomWin32InputBox::close() {
    if (!m_open) return;
    // Cleared first, so that a focus-lost call made during the steps below finds the box closed
    // and reports nothing.
    m_open = false;
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    // Focus that has passed to something else is left alone.
    if (view && view->getKeyboardFocus() == this) view->setKeyboardFocus(nullptr);
    if (m_pOverlay) {
        m_pOverlay->removeFromParentAndCleanup(true);
        m_pOverlay->release();
    }
    m_pOverlay = nullptr;
    m_pLabel = nullptr;
    m_pCaret = nullptr;
    m_text.clear();
    m_request.text.clear();
}

void CustomWin32InputBox::finish() {
    // m_finished stops a second report when a handler called from onEditingEnded leads back here.
    if (!m_open || m_finished) return;
    m_finished = true;
    // The result is passed on by reference, and close clears m_text during that call, so it needs
    // a copy of its own.
    m_result = m_text;
    if (m_pActive) m_pActive->onEditingEnded(true, m_result);
}

void CustomWin32InputBox::sendToActive(const char* eventName) {
    if (m_pActive && m_pActive->getCCEditBox()) m_pActive->getCCEditBox()->sendScriptEvent(eventName);
}

void CustomWin32InputBox::onFocusKey(int virtualKey, bool down) {
    if (!down || !m_open) return;
    if (virtualKey == kVkTab) {
        sendToActive("tab");
    } else if (virtualKey == kVkReturn) {
        sendToActive("enter");
        // The script sees "enter" first; should its handler close the box, finish finds it closed
        // and does nothing.
        finish();
    } else if (virtualKey == kVkBack) {
        utf8PopBack(m_text);
        refreshText();
    }
}

void CustomWin32InputBox::onFocusText(const char* utf8) {
    if (!m_open || !utf8) return;
    for (const char* p = utf8; *p; ++p) {
        const char c = *p;
        // Filters byte by byte: "1a2" adds "12", and signs, decimal points and multi-byte
        // characters are dropped whole.
        if (m_request.numbersOnly && !(c >= '0' && c <= '9')) continue;
        m_text += c;
    }
    refreshText();
}

bool CustomWin32InputBox::containsWindowPoint(float x, float y) const {
    const InputBoxRequest& r = m_request;
    // The right and bottom edges are outside: x 100 with width 50 covers 100 up to but not
    // including 150.
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// Losing the focus accepts the text as Return does, but without the "enter" event.
void CustomWin32InputBox::onFocusLost() { finish(); }

}  // namespace extension
}  // namespace cocos2d
