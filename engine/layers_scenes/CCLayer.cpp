// CCLayer input registration and script events, and CCLayerRGBA colour.
#include "CCLayer.h"

#include "CCDirector.h"
#include "CCKeypadDispatcher.h"
#include "CCScriptSupport.h"
#include "CCTouchDispatcher.h"

namespace cocos2d {

namespace {
// Connects a layer to the touch and keypad dispatchers while it is on stage, passes input on to
// script handlers, and gives its RGBA variant inherited colour and opacity. The enabled flags
// record what is wanted; registration itself happens in onEnter, or at once when a setter runs on
// a running layer, and onExit undoes it. Incoming events reach the script engine through the
// execute methods, mostly only when a script entry is set. The RGBA part keeps a real value and a
// displayed value, and multiplies the displayed one down the node tree.
CCScriptEngineProtocol* scriptEngine() { return CCScriptEngineManager::sharedManager()->getScriptEngine(); }
CCTouchDispatcher* touchDispatcher() { return CCDirector::sharedDirector()->getTouchDispatcher(); }
CCKeypadDispatcher* keypadDispatcher() { return CCDirector::sharedDirector()->getKeypadDispatcher(); }
}  // namespace

CCLayer::CCLayer()
    : m_bTouchEnabled(false),
      m_bKeypadEnabled(false),
      m_pScriptTouchHandlerEntry(nullptr),
      m_pScriptKeypadHandlerEntry(nullptr),
      m_eTouchMode(kCCTouchesAllAtOnce),
      m_nTouchPriority(0) {
  m_bIgnoreAnchorPointForPosition = true;
  setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCLayer::~CCLayer() {
  unregisterScriptTouchHandler();
  unregisterScriptKeypadHandler();
}

bool CCLayer::init() {
  setContentSize(CCDirector::sharedDirector()->getWinSize());
  // The flag is cleared directly, without going through setTouchEnabled, so no dispatcher is
  // contacted. Touch therefore has to be enabled after init.
  m_bTouchEnabled = false;
  return true;
}

CCLayer* CCLayer::create() {
  CCLayer* pRet = new CCLayer();
  if (pRet->init()) {
    pRet->autorelease();
    return pRet;
  }
  delete pRet;
  return nullptr;
}

void CCLayer::registerWithTouchDispatcher() {
  CCTouchDispatcher* pDispatcher = touchDispatcher();
  if (!pDispatcher) return;
  // A script entry overrides the layer's own touch mode and priority. m_nTouchPriority matters
  // only without an entry and in one-by-one mode, because all-at-once registration passes 0.
  if (m_pScriptTouchHandlerEntry) {
    if (m_pScriptTouchHandlerEntry->isMultiTouches())
      pDispatcher->addStandardDelegate(this, 0);
    else
      pDispatcher->addTargetedDelegate(this, m_pScriptTouchHandlerEntry->getPriority(),
                                       m_pScriptTouchHandlerEntry->getSwallowsTouches());
    return;
  }
  if (m_eTouchMode == kCCTouchesAllAtOnce)
    pDispatcher->addStandardDelegate(this, 0);
  else
    pDispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
}

void CCLayer::refreshTouchRegistration() {
  // A layer that is disabled or off stage needs no refresh, since its next registration reads the
  // new settings. For a running one the old registration is removed first, because a new mode
  // registers it as a different kind of delegate.
  if (!m_bTouchEnabled || !m_bRunning) return;
  if (CCTouchDispatcher* pDispatcher = touchDispatcher()) pDispatcher->removeDelegate(this);
  registerWithTouchDispatcher();
}

// Only stores the entry. It is read at the next registration, so set it before touch is enabled or
// the layer enters if its mode, priority and swallowing are to apply from the start.
void CCLayer::registerScriptTouchHandler(int nHandler, bool bIsMultiTouches, int nPriority, bool bSwallowsTouches) {
  unregisterScriptTouchHandler();
  m_pScriptTouchHandlerEntry = CCTouchScriptHandlerEntry::create(nHandler, bIsMultiTouches, nPriority, bSwallowsTouches);
  // The entry is kept across frames, so it needs a reference of its own;
  // unregisterScriptTouchHandler gives it back and clears the pointer, which makes a second call
  // harmless.
  m_pScriptTouchHandlerEntry->retain();
}

void CCLayer::unregisterScriptTouchHandler() { CC_SAFE_RELEASE_NULL(m_pScriptTouchHandlerEntry); }

void CCLayer::setTouchEnabled(bool enabled) {
  if (m_bTouchEnabled == enabled) return;
  m_bTouchEnabled = enabled;
  // Off stage only the flag changes, and onEnter registers the layer later.
  if (!m_bRunning) return;
  if (enabled)
    registerWithTouchDispatcher();
  else if (CCTouchDispatcher* pDispatcher = touchDispatcher())
    pDispatcher->removeDelegate(this);
}

void CCLayer::setTouchMode(ccTouchesMode mode) {
  if (m_eTouchMode == mode) return;
  m_eTouchMode = mode;
  refreshTouchRegistration();
}

void CCLayer::setTouchPriority(int priority) {
  if (m_nTouchPriority == priority) return;
  m_nTouchPriority = priority;
  refreshTouchRegistration();
}

void CCLayer::setKeypadEnabled(bool enabled) {
  if (m_bKeypadEnabled == enabled) return;
  m_bKeypadEnabled = enabled;
  // As with touch, a layer that is not running only remembers the wish until onEnter.
  if (!m_bRunning) return;
  CCKeypadDispatcher* pDispatcher = keypadDispatcher();
  if (!pDispatcher) return;
  if (enabled)
    pDispatcher->addDelegate(this);
  else
    pDispatcher->removeDelegate(this);
}

void CCLayer::registerScriptKeypadHandler(int nHandler) {
  unregisterScriptKeypadHandler();
  m_pScriptKeypadHandlerEntry = CCScriptHandlerEntry::create(nHandler);
  m_pScriptKeypadHandlerEntry->retain();
}

void CCLayer::unregisterScriptKeypadHandler() { CC_SAFE_RELEASE_NULL(m_pScriptKeypadHandlerEntry); }

void CCLayer::keyBackClicked() {
  // Back events also reach a JavaScript layer that has no keypad entry, while the menu events need
  // an entry.
  if (m_pScriptKeypadHandlerEntry || m_eScriptType == kScriptTypeJavascript)
    executeScriptKeypadHandler(kTypeBackClicked);
}

void CCLayer::keyMenuClicked() {
  if (m_pScriptKeypadHandlerEntry) executeScriptKeypadHandler(kTypeMenuClicked);
}

void CCLayer::keyBackReleased() {
  if (m_pScriptKeypadHandlerEntry || m_eScriptType == kScriptTypeJavascript)
    executeScriptKeypadHandler(kTypeBackReleased);
}

void CCLayer::keyMenuReleased() {
  if (m_pScriptKeypadHandlerEntry) executeScriptKeypadHandler(kTypeMenuReleased);
}

void CCLayer::onEnter() {
  // Registration comes before CCNode::onEnter, which enters the children, so this layer is added
  // to the dispatcher ahead of any child layers.
  if (m_bTouchEnabled) registerWithTouchDispatcher();
  CCNode::onEnter();
  if (m_bKeypadEnabled)
    if (CCKeypadDispatcher* pDispatcher = keypadDispatcher()) pDispatcher->addDelegate(this);
}

void CCLayer::onExit() {
  // The enabled flags are left set, so a layer that is taken off stage and shown again registers
  // itself again in onEnter.
  if (m_bTouchEnabled)
    if (CCTouchDispatcher* pDispatcher = touchDispatcher()) pDispatcher->removeDelegate(this);
  if (m_bKeypadEnabled)
    if (CCKeypadDispatcher* pDispatcher = keypadDispatcher()) pDispatcher->removeDelegate(this);
  CCNode::onExit();
}

void CCLayer::onEnterTransitionDidFinish() { CCNode::onEnterTransitionDidFinish(); }

int CCLayer::executeScriptTouchHandler(int nEventType, CCTouch* pTouch) {
  CCScriptEngineProtocol* pEngine = scriptEngine();
  // Without a script engine the answer is 0, which ccTouchBegan turns into false, so the touch is
  // not claimed.
  return pEngine ? pEngine->executeLayerTouchEvent(this, nEventType, pTouch) : 0;
}

int CCLayer::executeScriptTouchesHandler(int nEventType, CCSet* pTouches) {
  CCScriptEngineProtocol* pEngine = scriptEngine();
  return pEngine ? pEngine->executeLayerTouchesEvent(this, nEventType, pTouches) : 0;
}

int CCLayer::executeScriptKeypadHandler(int nEventType) {
  CCScriptEngineProtocol* pEngine = scriptEngine();
  return pEngine ? pEngine->executeLayerKeypadEvent(this, nEventType) : 0;
}

bool CCLayer::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) {
  // Any non-zero answer from the script claims the touch; 0 declines it.
  if (m_pScriptTouchHandlerEntry) return executeScriptTouchHandler(CCTOUCHBEGAN, pTouch) != 0;
  // A one-by-one layer without a script handler is meant to override this.
  return true;
}

void CCLayer::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) {
  if (m_pScriptTouchHandlerEntry) executeScriptTouchHandler(CCTOUCHMOVED, pTouch);
}

void CCLayer::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) {
  if (m_pScriptTouchHandlerEntry) executeScriptTouchHandler(CCTOUCHENDED, pTouch);
}

void CCLayer::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) {
  if (m_pScriptTouchHandlerEntry) executeScriptTouchHandler(CCTOUCHCANCELLED, pTouch);
}

void CCLayer::ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent) {
  // The all-at-once events use the same event codes as the single-touch ones, but hand the script
  // the whole set of touches.
  if (m_pScriptTouchHandlerEntry) executeScriptTouchesHandler(CCTOUCHBEGAN, pTouches);
}

void CCLayer::ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent) {
  if (m_pScriptTouchHandlerEntry) executeScriptTouchesHandler(CCTOUCHMOVED, pTouches);
}

void CCLayer::ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent) {
  if (m_pScriptTouchHandlerEntry) executeScriptTouchesHandler(CCTOUCHENDED, pTouches);
}

void CCLayer::ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent) {
  if (m_pScriptTouchHandlerEntry) executeScriptTouchesHandler(CCTOUCHCANCELLED, pTouches);
}

bool CCLayer::ccMouseHover(CCTouch* pTouch, CCEvent* pEvent) {
  // Unlike ccTouchBegan, a layer without a script handler answers false here, so it does not claim
  // the hover.
  return m_pScriptTouchHandlerEntry && executeScriptTouchHandler(CCTOUCHHOVER, pTouch) != 0;
}

void CCLayer::ccRightTouchBegan(CCTouch* pTouch, CCEvent* pEvent) {
  // The script's answer is dropped, so it cannot decline a right-button touch the way it can in
  // ccTouchBegan.
  if (m_pScriptTouchHandlerEntry) executeScriptTouchHandler(CCRIGHTTOUCHBEGAN, pTouch);
}

void CCLayer::ccRightTouchMoved(CCTouch* pTouch, CCEvent* pEvent) {
  if (m_pScriptTouchHandlerEntry) executeScriptTouchHandler(CCRIGHTTOUCHMOVED, pTouch);
}

void CCLayer::ccRightTouchEnded(CCTouch* pTouch, CCEvent* pEvent) {
  if (m_pScriptTouchHandlerEntry) executeScriptTouchHandler(CCRIGHTTOUCHENDED, pTouch);
}

// ---- CCLayerRGBA ----

CCLayerRGBA::CCLayerRGBA()
    : _displayedOpacity(255),
      _realOpacity(255),
      _displayedColor(ccWHITE),
      _realColor(ccWHITE),
      _cascadeOpacityEnabled(false),
      _cascadeColorEnabled(false) {}

bool CCLayerRGBA::init() {
  if (!CCLayer::init()) return false;
  _displayedOpacity = _realOpacity = 255;
  _displayedColor = _realColor = ccWHITE;
  setCascadeOpacityEnabled(false);
  setCascadeColorEnabled(false);
  return true;
}

CCLayerRGBA* CCLayerRGBA::create() {
  CCLayerRGBA* pRet = new CCLayerRGBA();
  if (pRet->init()) {
    pRet->autorelease();
    return pRet;
  }
  delete pRet;
  return nullptr;
}

void CCLayerRGBA::setOpacity(GLubyte opacity) {
  _displayedOpacity = _realOpacity = opacity;
  if (_cascadeOpacityEnabled) {
    // 255 is the neutral factor, used when there is no parent, the parent has no colour protocol,
    // or it does not cascade opacity.
    GLubyte parentOpacity = 255;
    CCRGBAProtocol* pParent = dynamic_cast<CCRGBAProtocol*>(m_pParent);
    if (pParent && pParent->isCascadeOpacityEnabled()) parentOpacity = pParent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
  }
}

void CCLayerRGBA::updateDisplayedOpacity(GLubyte parentOpacity) {
  // Starts from the real opacity, so repeated updates do not fade the layer further. A real 200
  // under a parent at 128 gives 100.39, cut to 100.
  _displayedOpacity = (GLubyte)(_realOpacity * parentOpacity / 255.0);
  // The layer's own value is updated even when cascading is off; only the passing on to children
  // stops here.
  if (!_cascadeOpacityEnabled || !m_pChildren) return;
  CCObject* pObj = nullptr;
  CCARRAY_FOREACH(m_pChildren, pObj) {
    // A child without the colour protocol is skipped, and the cascade does not reach the nodes
    // below it.
    if (CCRGBAProtocol* item = dynamic_cast<CCRGBAProtocol*>(pObj)) item->updateDisplayedOpacity(_displayedOpacity);
  }
}

void CCLayerRGBA::setColor(const ccColor3B& color) {
  _displayedColor = _realColor = color;
  if (_cascadeColorEnabled) {
    ccColor3B parentColor = ccWHITE;
    CCRGBAProtocol* pParent = dynamic_cast<CCRGBAProtocol*>(m_pParent);
    // The parent's displayed colour already contains the tints of its own cascading ancestors, so
    // one level is enough here.
    if (pParent && pParent->isCascadeColorEnabled()) parentColor = pParent->getDisplayedColor();
    updateDisplayedColor(parentColor);
  }
}

void CCLayerRGBA::updateDisplayedColor(const ccColor3B& parentColor) {
  // Each channel is scaled by itself, and a white parent changes nothing. A real green of 100
  // under a parent green of 128 gives 50.19, cut to 50.
  _displayedColor.r = (GLubyte)(_realColor.r * parentColor.r / 255.0);
  _displayedColor.g = (GLubyte)(_realColor.g * parentColor.g / 255.0);
  _displayedColor.b = (GLubyte)(_realColor.b * parentColor.b / 255.0);
  if (!_cascadeColorEnabled || !m_pChildren) return;
  CCObject* pObj = nullptr;
  CCARRAY_FOREACH(m_pChildren, pObj) {
    if (CCRGBAProtocol* item = dynamic_cast<CCRGBAProtocol*>(pObj)) item->updateDisplayedColor(_displayedColor);
  }
}

}  // namespace cocos2d
