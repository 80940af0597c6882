// The scene-graph node: placement (position, anchor, size, scale, rotation,
// skew, z), children kept in drawing order (z order, then order of
// arrival), the enter/exit life cycle, scheduling and actions through the
// director's scheduler and action manager, and drawing through visit().
// Setters that change what is shown raise the frame gate's redraw flag.
#pragma once

#include <vector>

#include "CCAffineTransform.h"
#include "CCArray.h"
#include "CCGeometry.h"
#include "CCObject.h"
#include "CCScriptSupport.h"
#include "ccTypes.h"
#include "kazmath/kazmath.h"

namespace cocos2d {

class CCScheduler;
class CCActionManager;
class CCAction;
class CCTouch;
class CCGLProgram;

enum {
  kCCNodeTagInvalid = -1,
};

// Nodes whose order of arrival has not been set.
enum {
  kCCNodeOrderOfArrivalUnset = 0,
};

class CCNode : public CCObject {
 public:
  CCNode();
  ~CCNode() override;

  virtual bool init();
  static CCNode* create();
  const char* description();

  // ---- placement ----
  virtual void setZOrder(int zOrder);
  // Sets the z order without telling the parent (used while inserting).
  virtual void _setZOrder(int z) { m_nZOrder = z; }
  virtual int getZOrder() { return m_nZOrder; }
  virtual void setVertexZ(float vertexZ);
  virtual float getVertexZ() { return m_fVertexZ; }
  virtual void setScaleX(float fScaleX);
  virtual float getScaleX() { return m_fScaleX; }
  virtual void setScaleY(float fScaleY);
  virtual float getScaleY() { return m_fScaleY; }
  virtual void setScale(float scale);
  virtual void setScale(float fScaleX, float fScaleY);
  // The common scale; asserts when x and y differ and answers x.
  virtual float getScale();
  virtual void setPosition(const CCPoint& position);
  virtual const CCPoint& getPosition() { return m_obPosition; }
  virtual void setPosition(float x, float y);
  virtual void getPosition(float* x, float* y);
  virtual void setPositionX(float x);
  virtual float getPositionX() { return m_obPosition.x; }
  virtual void setPositionY(float y);
  virtual float getPositionY() { return m_obPosition.y; }
  virtual void setSkewX(float fSkewX);
  virtual float getSkewX() { return m_fSkewX; }
  virtual void setSkewY(float fSkewY);
  virtual float getSkewY() { return m_fSkewY; }
  virtual void setAnchorPoint(const CCPoint& anchorPoint);
  virtual const CCPoint& getAnchorPoint() { return m_obAnchorPoint; }
  virtual const CCPoint& getAnchorPointInPoints() { return m_obAnchorPointInPoints; }
  virtual void setContentSize(const CCSize& contentSize);
  virtual const CCSize& getContentSize() const { return m_obContentSize; }
  virtual void setVisible(bool visible);
  virtual bool isVisible() { return m_bVisible; }
  virtual void setRotation(float fRotation);
  // The common rotation; asserts when x and y differ and answers x.
  virtual float getRotation();
  virtual void setRotationX(float fRotaionX);
  virtual float getRotationX() { return m_fRotationX; }
  virtual void setRotationY(float fRotationY);
  virtual float getRotationY() { return m_fRotationY; }
  virtual void setOrderOfArrival(unsigned int uOrderOfArrival) { m_uOrderOfArrival = uOrderOfArrival; }
  virtual unsigned int getOrderOfArrival() { return m_uOrderOfArrival; }
  virtual void setGLServerState(int glServerState) { m_eGLServerState = glServerState; }
  virtual int getGLServerState() { return m_eGLServerState; }
  virtual void ignoreAnchorPointForPosition(bool ignore);
  virtual bool isIgnoreAnchorPointForPosition() { return m_bIgnoreAnchorPointForPosition; }

  // ---- children ----
  virtual void addChild(CCNode* child);
  virtual void addChild(CCNode* child, int zOrder);
  // Refuses null, a node that already has a parent, and the node itself or
  // one of its ancestors.
  virtual void addChild(CCNode* child, int zOrder, int tag);
  CCNode* getChildByTag(int tag);
  virtual CCArray* getChildren() { return m_pChildren; }
  unsigned int getChildrenCount() const { return m_pChildren ? m_pChildren->count() : 0; }
  virtual void setParent(CCNode* parent) { m_pParent = parent; }
  virtual CCNode* getParent() { return m_pParent; }
  virtual void removeFromParent();
  virtual void removeFromParentAndCleanup(bool cleanup);
  virtual void removeChild(CCNode* child);
  virtual void removeChild(CCNode* child, bool cleanup);
  virtual void removeChildByTag(int tag);
  virtual void removeChildByTag(int tag, bool cleanup);
  virtual void removeAllChildren();
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  virtual void reorderChild(CCNode* child, int zOrder);
  // Puts the children in drawing order when an insertion or reorder asked.
  virtual void sortAllChildren();

  // ---- attributes ----
  virtual int getTag() const { return m_nTag; }
  virtual void setTag(int nTag) { m_nTag = nTag; }
  virtual void* getUserData() { return m_pUserData; }
  virtual void setUserData(void* pUserData) { m_pUserData = pUserData; }
  virtual CCObject* getUserObject() { return m_pUserObject; }
  virtual void setUserObject(CCObject* pUserObject);
  virtual CCGLProgram* getShaderProgram() { return m_pShaderProgram; }
  virtual void setShaderProgram(CCGLProgram* pShaderProgram);
  virtual bool isRunning() { return m_bRunning; }

  // ---- script handlers ----
  // The node's script function for "enter", "exit" and the other node
  // events; registering replaces (and releases) the previous one.
  virtual void registerScriptHandler(int handler);
  virtual void unregisterScriptHandler();
  int getScriptHandler() { return m_nScriptHandler; }
  // A script function called every pass with dt, at the given priority.
  void scheduleUpdateWithPriorityLua(int nHandler, int priority);

  // ---- life cycle ----
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExit();
  virtual void onExitTransitionDidStart();
  // Stops actions and scheduled selectors of the node and its children.
  virtual void cleanup();

  // ---- drawing ----
  virtual void draw();
  virtual void visit();
  // The node's box in its parent's coordinates.
  CCRect boundingBox();

  // ---- actions ----
  virtual void setActionManager(CCActionManager* actionManager);
  virtual CCActionManager* getActionManager() { return m_pActionManager; }
  CCAction* runAction(CCAction* action);
  void stopAllActions();
  void stopAction(CCAction* action);
  void stopActionByTag(int tag);
  CCAction* getActionByTag(int tag);
  unsigned int numberOfRunningActions();

  // ---- scheduling ----
  virtual void setScheduler(CCScheduler* scheduler);
  virtual CCScheduler* getScheduler() { return m_pScheduler; }
  bool isScheduled(SEL_SCHEDULE selector);
  void scheduleUpdate();
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
  void schedule(SEL_SCHEDULE selector, float interval);
  void scheduleOnce(SEL_SCHEDULE selector, float delay);
  void schedule(SEL_SCHEDULE selector);
  void unschedule(SEL_SCHEDULE selector);
  void unscheduleAllSelectors();
  void resumeSchedulerAndActions();
  void pauseSchedulerAndActions();
  // Called every pass after scheduleUpdate(); calls the script update
  // function when one is registered.
  void update(float delta) override;

  // ---- transforms ----
  // Multiplies the node's transform onto the model-view matrix stack.
  void transform();
  void transformAncestors();
  virtual void updateTransform();
  virtual CCAffineTransform nodeToParentTransform();
  virtual CCAffineTransform parentToNodeTransform();
  virtual CCAffineTransform nodeToWorldTransform();
  virtual CCAffineTransform worldToNodeTransform();
  void setAdditionalTransform(const CCAffineTransform& additionalTransform);
  CCPoint convertToNodeSpace(const CCPoint& worldPoint);
  CCPoint convertToWorldSpace(const CCPoint& nodePoint);
  CCPoint convertToNodeSpaceAR(const CCPoint& worldPoint);
  CCPoint convertToWorldSpaceAR(const CCPoint& nodePoint);
  CCPoint convertTouchToNodeSpace(CCTouch* touch);
  CCPoint convertTouchToNodeSpaceAR(CCTouch* touch);

 protected:
  // Inserts without the checks and the redraw of addChild.
  void insertChild(CCNode* child, int z);
  // Takes the child out; answers whether it was a child.
  bool detachChild(CCNode* child, bool doCleanup);
  void childrenAlloc();
  // Sends a node event to the registered script function.
  void sendScriptNodeEvent(int nAction);
  // The children as they are now, retained, for walks that run callbacks.
  std::vector<CCNode*> retainedChildren();
  static void releaseAll(std::vector<CCNode*>& nodes);
  void markTransformDirty() { m_bTransformDirty = m_bInverseDirty = true; }
  // Whether the node's transform is the identity, so drawing it needs no
  // matrix of its own.
  bool isAtParentOrigin();
  // Ask the memory for what a coming visit reads (see CCNode::visit): the
  // node's own first bytes; its child list; the list's storage; the first
  // children's first bytes. Each needs the one before to have arrived to be
  // of use.
  void prefetchNodeForVisit() const;
  void prefetchChildListForVisit() const;
  void prefetchChildrenForVisit() const;
  void prefetchFirstChildrenForVisit() const;

  float m_fRotationX;
  float m_fRotationY;
  float m_fScaleX;
  float m_fScaleY;
  float m_fVertexZ;
  CCPoint m_obPosition;
  float m_fSkewX;
  float m_fSkewY;
  CCPoint m_obAnchorPointInPoints;
  CCPoint m_obAnchorPoint;
  CCSize m_obContentSize;
  CCAffineTransform m_sAdditionalTransform;
  CCAffineTransform m_sTransform;
  CCAffineTransform m_sInverse;
  int m_nZOrder;
  CCArray* m_pChildren;
  CCNode* m_pParent;
  int m_nTag;
  void* m_pUserData;
  CCObject* m_pUserObject;
  CCGLProgram* m_pShaderProgram;
  int m_eGLServerState;
  unsigned int m_uOrderOfArrival;
  CCScheduler* m_pScheduler;
  CCActionManager* m_pActionManager;
  bool m_bRunning;
  bool m_bTransformDirty;
  bool m_bInverseDirty;
  bool m_bAdditionalTransformDirty;
  bool m_bVisible;
  bool m_bIgnoreAnchorPointForPosition;
  bool m_bReorderChildDirty;
  int m_nScriptHandler;
  int m_nUpdateScriptHandler;
  ccScriptType m_eScriptType;
};

// Colour and opacity of a node, as the fade and tint actions see them.
class CCRGBAProtocol {
 public:
  virtual ~CCRGBAProtocol() = default;
  virtual void setColor(const ccColor3B& color) = 0;
  virtual const ccColor3B& getColor() = 0;
  virtual const ccColor3B& getDisplayedColor() = 0;
  virtual GLubyte getDisplayedOpacity() = 0;
  virtual GLubyte getOpacity() = 0;
  virtual void setOpacity(GLubyte opacity) = 0;
  virtual void setOpacityModifyRGB(bool bValue) = 0;
  virtual bool isOpacityModifyRGB() = 0;
  virtual bool isCascadeColorEnabled() = 0;
  virtual void setCascadeColorEnabled(bool cascadeColorEnabled) = 0;
  virtual void updateDisplayedColor(const ccColor3B& color) = 0;
  virtual bool isCascadeOpacityEnabled() = 0;
  virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) = 0;
  virtual void updateDisplayedOpacity(GLubyte opacity) = 0;
};

// A node with colour and opacity that it can pass down to its children
// (cascading) so a whole subtree fades or tints together.
class CCNodeRGBA : public CCNode, public CCRGBAProtocol {
 public:
  CCNodeRGBA();
  ~CCNodeRGBA() override = default;

  bool init() override;
  static CCNodeRGBA* create();

  virtual GLubyte getOpacity() override { return _realOpacity; }
  virtual GLubyte getDisplayedOpacity() override { return _displayedOpacity; }
  virtual void setOpacity(GLubyte opacity) override;
  virtual void updateDisplayedOpacity(GLubyte parentOpacity) override;
  virtual bool isCascadeOpacityEnabled() override { return _cascadeOpacityEnabled; }
  virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override { _cascadeOpacityEnabled = cascadeOpacityEnabled; }

  virtual const ccColor3B& getColor() override { return _realColor; }
  virtual const ccColor3B& getDisplayedColor() override { return _displayedColor; }
  virtual void setColor(const ccColor3B& color) override;
  virtual void updateDisplayedColor(const ccColor3B& parentColor) override;
  virtual bool isCascadeColorEnabled() override { return _cascadeColorEnabled; }
  virtual void setCascadeColorEnabled(bool cascadeColorEnabled) override { _cascadeColorEnabled = cascadeColorEnabled; }

  // Whether opacity changes the colour too (premultiplied textures).
  virtual void setOpacityModifyRGB(bool bValue) override { CC_UNUSED_PARAM(bValue); }
  virtual bool isOpacityModifyRGB() override { return false; }

 protected:
  GLubyte _displayedOpacity;
  GLubyte _realOpacity;
  ccColor3B _displayedColor;
  ccColor3B _realColor;
  bool _cascadeColorEnabled;
  bool _cascadeOpacityEnabled;
};

}  // namespace cocos2d
