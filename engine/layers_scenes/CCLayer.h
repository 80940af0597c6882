// A window-sized node that can receive touches and keypad keys. Input is
// registered with the director's dispatchers only while the layer is in a
// running scene. A script touch or keypad handler, when registered, gets
// the events by name ("began", "backClicked", ...) through the script
// engine.
#pragma once

#include <climits>

#include "CCKeypadDelegate.h"
#include "CCNode.h"
#include "CCTouchDelegateProtocol.h"

namespace cocos2d {

class CCTouchScriptHandlerEntry;
class CCScriptHandlerEntry;

typedef enum {
  kCCTouchesAllAtOnce,
  kCCTouchesOneByOne,
} ccTouchesMode;

class CCLayer : public CCNode, public CCTouchDelegate, public CCKeypadDelegate {
 public:
  CCLayer();
  ~CCLayer() override;
  bool init() override;
  static CCLayer* create();

  void onEnter() override;
  void onExit() override;
  void onEnterTransitionDidFinish() override;

  bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
  void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
  void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
  void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;
  void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent) override;
  void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent) override;
  void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent) override;
  void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent) override;
  bool ccMouseHover(CCTouch* pTouch, CCEvent* pEvent) override;
  void ccRightTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
  void ccRightTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
  void ccRightTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;

  // Registers with the touch dispatcher as the mode, priority and script
  // handler say (called on enter when touches are enabled).
  virtual void registerWithTouchDispatcher();

  virtual void registerScriptTouchHandler(int nHandler, bool bIsMultiTouches = false, int nPriority = INT_MIN,
                                          bool bSwallowsTouches = false);
  virtual void unregisterScriptTouchHandler();
  CCTouchScriptHandlerEntry* getScriptTouchHandlerEntry() { return m_pScriptTouchHandlerEntry; }

  virtual bool isTouchEnabled() { return m_bTouchEnabled; }
  virtual void setTouchEnabled(bool value);
  virtual void setTouchMode(ccTouchesMode mode);
  virtual int getTouchMode() { return m_eTouchMode; }
  virtual void setTouchPriority(int priority);
  virtual int getTouchPriority() { return m_nTouchPriority; }

  virtual bool isKeypadEnabled() { return m_bKeypadEnabled; }
  virtual void setKeypadEnabled(bool value);
  void registerScriptKeypadHandler(int nHandler);
  void unregisterScriptKeypadHandler();
  CCScriptHandlerEntry* getScriptKeypadHandlerEntry() { return m_pScriptKeypadHandlerEntry; }

  void keyBackClicked() override;
  void keyMenuClicked() override;
  void keyBackReleased() override;
  void keyMenuReleased() override;

 protected:
  int executeScriptTouchHandler(int nEventType, CCTouch* pTouch);
  int executeScriptTouchesHandler(int nEventType, CCSet* pTouches);
  int executeScriptKeypadHandler(int nEventType);
  // Re-registers with the dispatcher after the touch options changed.
  void refreshTouchRegistration();

  bool m_bTouchEnabled;
  bool m_bKeypadEnabled;
  CCTouchScriptHandlerEntry* m_pScriptTouchHandlerEntry;
  CCScriptHandlerEntry* m_pScriptKeypadHandlerEntry;
  ccTouchesMode m_eTouchMode;
  int m_nTouchPriority;
};

// A layer with colour and opacity (the base of the colour layer).
class CCLayerRGBA : public CCLayer, public CCRGBAProtocol {
 public:
  CCLayerRGBA();
  bool init() override;
  static CCLayerRGBA* create();

  GLubyte getOpacity() override { return _realOpacity; }
  GLubyte getDisplayedOpacity() override { return _displayedOpacity; }
  void setOpacity(GLubyte opacity) override;
  void updateDisplayedOpacity(GLubyte parentOpacity) override;
  bool isCascadeOpacityEnabled() override { return _cascadeOpacityEnabled; }
  void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override { _cascadeOpacityEnabled = cascadeOpacityEnabled; }

  const ccColor3B& getColor() override { return _realColor; }
  const ccColor3B& getDisplayedColor() override { return _displayedColor; }
  void setColor(const ccColor3B& color) override;
  void updateDisplayedColor(const ccColor3B& parentColor) override;
  bool isCascadeColorEnabled() override { return _cascadeColorEnabled; }
  void setCascadeColorEnabled(bool cascadeColorEnabled) override { _cascadeColorEnabled = cascadeColorEnabled; }

  void setOpacityModifyRGB(bool bValue) override { CC_UNUSED_PARAM(bValue); }
  bool isOpacityModifyRGB() override { return false; }

 protected:
  GLubyte _displayedOpacity;
  GLubyte _realOpacity;
  ccColor3B _displayedColor;
  ccColor3B _realColor;
  bool _cascadeOpacityEnabled;
  bool _cascadeColorEnabled;
};

}  // namespace cocos2d
