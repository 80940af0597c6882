// A window onto a larger container node. The container is the only direct
// child; everything added to the view goes into it. The content offset is
// the container's position: (0, 0) shows the container's lower left corner
// at the view's lower left corner, and offsets run down to
// minContainerOffset() (view size minus container size) so the far edge can
// be reached. Dragging moves the container with the touch along the allowed
// direction; after release it glides and slows down, and when it ends past
// an edge it springs back (bounce). Drawing is clipped to the view's
// rectangle with the GL scissor, intersected with any clip already active.
// A delegate hears every change of the offset; scripts listen through
// setDelegate() with their handlers registered per event.
#pragma once

#include <map>

#include "CCLayer.h"

namespace cocos2d {
namespace extension {

typedef enum {
  kCCScrollViewDirectionNone = -1,
  kCCScrollViewDirectionHorizontal = 0,
  kCCScrollViewDirectionVertical,
  kCCScrollViewDirectionBoth
} CCScrollViewDirection;

class CCScrollView;

class CCScrollViewDelegate {
 public:
  virtual ~CCScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(CCScrollView* view) = 0;
  virtual void scrollViewDidZoom(CCScrollView* view) {}
};

class CCScrollView : public CCLayer {
 public:
  // Script events of a scroll view (registerScriptHandler).
  enum {
    kScrollViewScroll = 0,
    kScrollViewZoom,
  };

  CCScrollView();
  ~CCScrollView() override;

  static CCScrollView* create();
  // A view of the given size onto the container (a new empty layer when null).
  static CCScrollView* create(CCSize size, CCNode* container = nullptr);
  bool init() override;
  virtual bool initWithViewSize(CCSize size, CCNode* container = nullptr);

  // ---- offset ----
  // Without animation the offset is kept within the edges unless the view
  // bounces; animated, it moves there over a short bounce time.
  virtual void setContentOffset(CCPoint offset, bool animated = false);
  virtual CCPoint getContentOffset();
  // Moves the container to the offset over dt seconds, telling the delegate
  // on every frame and once more at the end. A new call replaces a running one.
  virtual void setContentOffsetInDuration(CCPoint offset, float dt);
  // The lowest and highest offsets that keep the container covering the view.
  CCPoint minContainerOffset();
  CCPoint maxContainerOffset();
  // Whether any part of the node (a descendant of the container) shows in the view.
  bool isNodeVisible(CCNode* node);
  // The view's rectangle in world coordinates.
  CCRect getViewRect();

  // ---- configuration ----
  virtual CCSize getViewSize() { return m_tViewSize; }
  virtual void setViewSize(CCSize size);
  virtual CCNode* getContainer() { return m_pContainer; }
  virtual void setContainer(CCNode* container);
  // The content size is the container's.
  const CCSize& getContentSize() const override;
  void setContentSize(const CCSize& size) override;
  virtual CCScrollViewDirection getDirection() { return m_eDirection; }
  virtual void setDirection(CCScrollViewDirection direction) { m_eDirection = direction; }
  bool isBounceable() { return m_bBounceable; }
  void setBounceable(bool bBounceable) { m_bBounceable = bBounceable; }
  bool isClippingToBounds() { return m_bClippingToBounds; }
  void setClippingToBounds(bool bClippingToBounds);
  CCScrollViewDelegate* getDelegate() { return m_pDelegate; }
  // Not retained: the delegate outlives the view or clears itself.
  void setDelegate(CCScrollViewDelegate* pDelegate) { m_pDelegate = pDelegate; }
  bool isDragging() { return m_bDragging; }
  bool isTouchMoved() { return m_bTouchMoved; }

  // ---- script handlers ----
  // A script function per event (kScrollViewScroll, ...); it is called
  // once the script delegate is installed with setScriptDelegate().
  void registerScriptHandler(int nHandler, int nScriptEventType);
  void unregisterScriptHandler(int nScriptEventType);
  int getScriptHandler(int nScriptEventType);
  // Makes the view its own delegate, forwarding to the script handlers.
  void setScriptDelegate();

  // ---- children go into the container ----
  using CCLayer::addChild;
  void addChild(CCNode* child, int zOrder, int tag) override;

  // ---- touches ----
  void registerWithTouchDispatcher() override;
  // Leaving the scene ends a drag in progress (the dispatcher lets go of it).
  void onExit() override;
  void setTouchEnabled(bool enabled) override;
  bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
  void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
  void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
  void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

  void visit() override;

 protected:
  class ScriptDelegate;

  // Brings the offset back within the edges (animated: over the bounce time).
  void relocateContainer(bool animated);
  // One frame of the glide after a release.
  void deaccelerateScrolling(float dt);
  void performedAnimatedScroll(float dt);
  void stoppedAnimatedScroll(CCNode* node);
  void stopAnimatedScroll();
  virtual void notifyDidScroll();
  // The limits of a drag: past the edges by a share of the view when
  // bouncing, exactly the edges otherwise.
  CCPoint dragMinimum();
  CCPoint dragMaximum();
  bool takesTouches();
  void beforeDraw();
  void afterDraw();

  CCNode* m_pContainer;
  CCSize m_tViewSize;
  CCScrollViewDirection m_eDirection;
  CCScrollViewDelegate* m_pDelegate;
  ScriptDelegate* m_pScriptDelegate;
  std::map<int, int> m_scriptHandlers;
  bool m_bBounceable;
  bool m_bClippingToBounds;
  bool m_bDragging;
  bool m_bTouchMoved;
  CCTouch* m_pTrackedTouch;  // not retained: the dispatcher holds it while it is tracked
  CCPoint m_tTouchPoint;     // last touch point, in the view's space
  CCPoint m_tScrollDistance;  // the last drag step, kept for the glide
  bool m_bScissorRestored;
  CCRect m_tParentScissorRect;
};

}  // namespace extension
}  // namespace cocos2d
