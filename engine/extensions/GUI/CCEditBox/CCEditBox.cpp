// CCEditBox: the background, the touch that opens the input box, and the
// forwarding of every text setting to the platform implementation.
#include "CCEditBox.h"

#include "CCEditBoxImpl.h"
#include "CCScale9Sprite.h"
#include "CCScriptSupport.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"
#include "CCDirector.h"

namespace cocos2d {
namespace extension {

namespace {
// Edit boxes take touches just after menus.
const int kEditBoxTouchPriority = 1;
}  // namespace

// Puts a tappable text field into the scene and passes its settings on to an implementation
// object. That object is made in initWithSizeAndBackgroundSprite; until then m_pEditBoxImpl is
// null, which is why the forwarding methods test it. A touch is claimed in ccTouchBegan, and its
// release inside the box leads through touchDownAction to openKeyboard. Results come back from the
// implementation through the delegate and sendScriptEvent. Leaving the scene closes the keyboard,
// and destruction deletes the implementation and drops the script handler.
CCEditBox::CCEditBox()
    : m_pEditBoxImpl(nullptr),
      m_pDelegate(nullptr),
      m_pBackgroundSprite(nullptr),
      m_nScriptEditBoxHandler(0),
      m_backGroundColor(ccc3(45, 1, 5)),
      m_nFontSize(-1),
      m_nPlaceholderFontSize(-1) {}

CCEditBox::~CCEditBox() {
    delete m_pEditBoxImpl;
    m_pEditBoxImpl = nullptr;
    // Balances the retain in initWithSizeAndBackgroundSprite; the child list holds a reference of
    // its own.
    CC_SAFE_RELEASE(m_pBackgroundSprite);
    unregisterScriptEditBoxHandler();
}

// The two unnamed sprites are accepted but ignored. The returned box is autoreleased, so a caller
// that wants to keep it must retain it or add it to a parent.
CCEditBox* CCEditBox::create(const CCSize& size, CCScale9Sprite* pNormal9SpriteBg, CCScale9Sprite*,
                             CCScale9Sprite*) {
    CCEditBox* box = new CCEditBox();
    if (box->initWithSizeAndBackgroundSprite(size, pNormal9SpriteBg)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

bool CCEditBox::initWithSizeAndBackgroundSprite(const CCSize& size, CCScale9Sprite* pNormal9SpriteBg) {
    if (!CCLayerRGBA::init()) return false;
    ignoreAnchorPointForPosition(false);
    // The implementation does not exist yet, so this reaches only the layer.
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setTouchMode(kCCTouchesOneByOne);
    setTouchPriority(kEditBoxTouchPriority);
    setTouchEnabled(true);
    if (pNormal9SpriteBg) {
        pNormal9SpriteBg->retain();
        m_pBackgroundSprite = pNormal9SpriteBg;
        m_pBackgroundSprite->setAnchorPoint(CCPointZero);
        // The order -1 draws the background below the labels, which the implementation adds at the
        // default order 0.
        addChild(m_pBackgroundSprite, -1);
    }
    m_pEditBoxImpl = createSystemEditBox(this);
    m_pEditBoxImpl->initWithSize(size);
    // Gives the background its size as well, so m_pBackgroundSprite must be set by now.
    setContentSize(size);
    return true;
}

// The implementation keeps its own copy of the pointer and makes the calls through it. Neither
// copy owns the delegate, so pass null before the delegate dies.
void CCEditBox::setDelegate(CCEditBoxDelegate* pDelegate) {
    m_pDelegate = pDelegate;
    if (m_pEditBoxImpl) m_pEditBoxImpl->setDelegate(pDelegate);
}

void CCEditBox::registerScriptEditBoxHandler(int handler) {
    // The old handler is given back to the script engine first; overwriting the id would leave it
    // registered there.
    unregisterScriptEditBoxHandler();
    m_nScriptEditBoxHandler = handler;
}

void CCEditBox::unregisterScriptEditBoxHandler() {
    // An id of 0 means that no handler is registered.
    if (!m_nScriptEditBoxHandler) return;
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine()) {
        engine->removeScriptHandler(m_nScriptEditBoxHandler);
    }
    m_nScriptEditBoxHandler = 0;
}

void CCEditBox::sendScriptEvent(const char* eventName) {
    if (!m_nScriptEditBoxHandler) return;
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine()) {
        // The handler may drop the last reference to this box.
        retain();
        engine->executeEvent(m_nScriptEditBoxHandler, eventName, this, "CCEditBox");
        release();
    }
}

// Null is ignored, but an empty string is forwarded and clears the text.
void CCEditBox::setText(const char* pText) {
    if (pText && m_pEditBoxImpl) m_pEditBoxImpl->setText(pText);
}

const char* CCEditBox::getText() { return m_pEditBoxImpl ? m_pEditBoxImpl->getText() : ""; }

// A null name is stored as an empty one and not forwarded. After setFont(nullptr, 20) the
// implementation keeps its font, while a later setFontSize(24) does forward an empty name with
// size 24.
void CCEditBox::setFont(const char* pFontName, int fontSize) {
    m_strFontName = pFontName ? pFontName : "";
    m_nFontSize = fontSize;
    if (pFontName && m_pEditBoxImpl) m_pEditBoxImpl->setFont(pFontName, fontSize);
}

void CCEditBox::setFontName(const char* pFontName) { setFont(pFontName, m_nFontSize); }

void CCEditBox::setFontSize(int fontSize) { setFont(m_strFontName.c_str(), fontSize); }

void CCEditBox::setFontColor(const ccColor3B& color) {
    if (m_pEditBoxImpl) m_pEditBoxImpl->setFontColor(color);
}

// The desktop implementation's setFont changes the placeholder label too, so a separate
// placeholder font has to be set after the text font.
void CCEditBox::setPlaceholderFont(const char* pFontName, int fontSize) {
    m_strPlaceholderFontName = pFontName ? pFontName : "";
    m_nPlaceholderFontSize = fontSize;
    if (pFontName && m_pEditBoxImpl) m_pEditBoxImpl->setPlaceholderFont(pFontName, fontSize);
}

void CCEditBox::setPlaceholderFontName(const char* pFontName) {
    setPlaceholderFont(pFontName, m_nPlaceholderFontSize);
}

void CCEditBox::setPlaceholderFontSize(int fontSize) {
    setPlaceholderFont(m_strPlaceholderFontName.c_str(), fontSize);
}

void CCEditBox::setPlaceholderFontColor(const ccColor3B& color) {
    if (m_pEditBoxImpl) m_pEditBoxImpl->setPlaceholderFontColor(color);
}

void CCEditBox::setPlaceHolder(const char* pText) {
    if (pText && m_pEditBoxImpl) m_pEditBoxImpl->setPlaceHolder(pText);
}

const char* CCEditBox::getPlaceHolder() { return ""; }

void CCEditBox::setInputMode(EditBoxInputMode inputMode) {
    if (m_pEditBoxImpl) m_pEditBoxImpl->setInputMode(inputMode);
}

void CCEditBox::setMaxLength(int maxLength) {
    if (m_pEditBoxImpl) m_pEditBoxImpl->setMaxLength(maxLength);
}

int CCEditBox::getMaxLength() { return m_pEditBoxImpl ? m_pEditBoxImpl->getMaxLength() : -1; }

void CCEditBox::setInputFlag(EditBoxInputFlag inputFlag) {
    if (m_pEditBoxImpl) m_pEditBoxImpl->setInputFlag(inputFlag);
}

void CCEditBox::setReturnType(KeyboardReturnType returnType) {
    if (m_pEditBoxImpl) m_pEditBoxImpl->setReturnType(returnType);
}

// Only stored here; the desktop implementation reads it when it opens the input box, so a change
// during an edit shows at the next one.
void CCEditBox::setBackGroundColor(const ccColor3B& color) { m_backGroundColor = color; }

void CCEditBox::setPosition(const CCPoint& pos) {
    CCLayerRGBA::setPosition(pos);
    if (m_pEditBoxImpl) m_pEditBoxImpl->setPosition(pos);
}

void CCEditBox::setVisible(bool visible) {
    CCLayerRGBA::setVisible(visible);
    if (m_pEditBoxImpl) m_pEditBoxImpl->setVisible(visible);
}

void CCEditBox::setContentSize(const CCSize& size) {
    CCLayerRGBA::setContentSize(size);
    if (m_pBackgroundSprite) m_pBackgroundSprite->setContentSize(size);
    if (m_pEditBoxImpl) m_pEditBoxImpl->setContentSize(size);
}

void CCEditBox::setAnchorPoint(const CCPoint& anchorPoint) {
    CCLayerRGBA::setAnchorPoint(anchorPoint);
    if (m_pEditBoxImpl) m_pEditBoxImpl->setAnchorPoint(anchorPoint);
}

void CCEditBox::visit() {
    CCLayerRGBA::visit();
    // Runs after the layer and its children, so whatever an implementation draws here lands on top
    // of them.
    if (m_pEditBoxImpl) m_pEditBoxImpl->visit();
}

void CCEditBox::onEnter() {
    CCLayerRGBA::onEnter();
    if (m_pEditBoxImpl) m_pEditBoxImpl->onEnter();
}

void CCEditBox::onExit() {
    // A box that leaves the scene while edited ends its editing first.
    if (m_pEditBoxImpl) m_pEditBoxImpl->closeKeyboard();
    // Comes after closeKeyboard so that the end-of-edit handlers run before the layer has left the
    // scene.
    CCLayerRGBA::onExit();
}

void CCEditBox::registerWithTouchDispatcher() {
    if (CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher()) {
        // The last argument makes the box swallow a touch it has claimed, so delegates later in
        // the order do not get it.
        dispatcher->addTargetedDelegate(this, getTouchPriority(), true);
    }
}

// Testing in node space takes the scale and rotation of the box and its ancestors into account.
// All four edges count as inside: in a 200 by 40 box (200, 40) hits and (201, 10) misses.
bool CCEditBox::containsTouch(CCTouch* pTouch) {
    const CCPoint local = convertToNodeSpace(pTouch->getLocation());
    const CCSize size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool CCEditBox::ccTouchBegan(CCTouch* pTouch, CCEvent*) {
    if (!isVisible()) return false;
    // Hiding a parent leaves this node's own visible flag set, so the ancestors have to be checked
    // up to the root.
    for (CCNode* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible()) return false;
    }
    return containsTouch(pTouch);
}

void CCEditBox::ccTouchEnded(CCTouch* pTouch, CCEvent*) {
    // The position is tested again at release, so a finger that slides off the box cancels the
    // tap.
    if (containsTouch(pTouch)) touchDownAction();
}

void CCEditBox::touchDownAction() {
    if (m_pEditBoxImpl) m_pEditBoxImpl->openKeyboard();
}

}  // namespace extension
}  // namespace cocos2d
