// Actions that run over a duration. step() turns elapsed time into a
// fraction t from 0 to 1 and calls update(t); the concrete actions map t to
// node properties. Position actions are stackable: moves made by others
// while the action runs are kept.
#pragma once

#include <vector>

#include "CCAction.h"
#include "CCGeometry.h"
#include "ccTypes.h"

namespace cocos2d {

// Declares the timed actions a node can run, both single effects and actions built from other
// actions. The base class keeps the clock, and its step() drives the update() of the subclasses.
// Starting has to come first: startWithTarget() records the values a run depends on, and update()
// then works from that record, so one action object serves one run at a time. Sequence, repeat and
// spawn hold inner actions and pass start, progress and stop on to them. The By variants take a
// change; the To variants take a final value and work out the change only at start.
class CCArray;

class CCActionInterval : public CCFiniteTimeAction {
 public:
  static CCActionInterval* create(float d);
  bool initWithDuration(float d);

  float getElapsed() { return m_elapsed; }
  bool isDone() override;
  void step(float dt) override;
  void startWithTarget(CCNode* pTarget) override;
  CCActionInterval* reverse() override;
  // Subclasses override this even when they add no fields, because the copy must have the concrete
  // type and not just the base duration.
  CCObject* copyWithZone(CCZone* pZone) override;

 protected:
  float m_elapsed = 0.f;
  // True until the first step after a start. That step sets the elapsed time to 0 instead of
  // adding dt, so time from before the start isn't counted: steps of 0.5 s on a 2 s action give t
  // = 0, 0.25, 0.5.
  bool m_bFirstTick = true;
};

// Runs actions one after the other.
class CCSequence : public CCActionInterval {
 public:
  ~CCSequence() override;
  // A null-terminated list of actions.
  static CCSequence* create(CCFiniteTimeAction* pAction1, ...);
  static CCSequence* create(CCArray* arrayOfActions);
  static CCSequence* createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);
  bool initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);

  void startWithTarget(CCNode* pTarget) override;
  void stop() override;
  void update(float t) override;
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;

 private:
  static CCSequence* createFromList(const std::vector<CCFiniteTimeAction*>& actions);

  // Only two slots, so a longer list has to be nested: A, B, C becomes a pair in which one member
  // is itself a sequence.
  CCFiniteTimeAction* m_pActions[2] = {nullptr, nullptr};
  // The value of t at which the second action takes over, which is the first one's share of the
  // total duration: 1 s followed by 3 s gives 0.25.
  float m_split = 0.f;
  // Index of the action that last received an update. -1 matches neither slot and means that none
  // has run yet, so a new start must set it back.
  int m_last = -1;
};

// Repeats an action a number of times.
class CCRepeat : public CCActionInterval {
 public:
  ~CCRepeat() override;
  static CCRepeat* create(CCFiniteTimeAction* pAction, unsigned int times);
  // times is unsigned, so -1 would turn into a huge count and not mean endless; CCRepeatForever
  // covers that case.
  bool initWithAction(CCFiniteTimeAction* pAction, unsigned int times);

  void startWithTarget(CCNode* pTarget) override;
  void stop() override;
  void update(float t) override;
  // Overridden because completion depends on the number of finished rounds, not on elapsed time
  // alone.
  bool isDone() override;
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;
  CCFiniteTimeAction* getInnerAction() { return m_pInnerAction; }

 private:
  unsigned int m_uTimes = 0;
  // Rounds finished in the current run, compared with m_uTimes. It must return to 0 at each start,
  // or a second run would end early.
  unsigned int m_uTotal = 0;
  bool m_bActionInstant = false;
  CCFiniteTimeAction* m_pInnerAction = nullptr;
};

// Repeats an interval action until it is stopped.
class CCRepeatForever : public CCActionInterval {
 public:
  ~CCRepeatForever() override;
  static CCRepeatForever* create(CCActionInterval* pAction);
  bool initWithAction(CCActionInterval* pAction);

  void startWithTarget(CCNode* pTarget) override;
  void step(float dt) override;
  // The manager therefore never retires this action by itself; it runs until someone removes it or
  // its target's actions.
  bool isDone() override { return false; }
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;
  CCActionInterval* getInnerAction() { return m_pInnerAction; }

 private:
  CCActionInterval* m_pInnerAction = nullptr;
};

// Runs actions at the same time; the shorter ones are padded with a delay.
class CCSpawn : public CCActionInterval {
 public:
  ~CCSpawn() override;
  // The list ends at a null pointer. The compiler can't check the variable arguments, so pass
  // nullptr and not a plain 0, which would travel as an int.
  static CCSpawn* create(CCFiniteTimeAction* pAction1, ...);
  static CCSpawn* create(CCArray* arrayOfActions);
  static CCSpawn* createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);
  // Both halves must last equally long, since they receive the same t. With 1 s and 3 s the total
  // is 3 s, and the first is wrapped in a sequence with a 2 s delay.
  bool initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);

  void startWithTarget(CCNode* pTarget) override;
  void stop() override;
  void update(float t) override;
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;

 private:
  static CCSpawn* createFromList(const std::vector<CCFiniteTimeAction*>& actions);

  CCFiniteTimeAction* m_pOne = nullptr;
  CCFiniteTimeAction* m_pTwo = nullptr;
};

class CCDelayTime : public CCActionInterval {
 public:
  static CCDelayTime* create(float d);
  // Does nothing on purpose: the inherited clock still runs, and that alone holds up a sequence or
  // fills out a spawn.
  void update(float t) override {}
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;
};

class CCMoveBy : public CCActionInterval {
 public:
  static CCMoveBy* create(float duration, const CCPoint& deltaPosition);
  bool initWithDuration(float duration, const CCPoint& deltaPosition);
  void startWithTarget(CCNode* pTarget) override;
  void update(float t) override;
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;

 protected:
  CCPoint m_positionDelta;
  CCPoint m_startPosition;
  // The position written by the last update. Any difference from the node's present position was
  // caused by others and is added to m_startPosition. With a start of 0 and a delta of 100, t =
  // 0.5 writes 50; if another action moves the node to 60, the start becomes 10 and the move ends
  // at 110.
  CCPoint m_previousPosition;
};

class CCMoveTo : public CCMoveBy {
 public:
  static CCMoveTo* create(float duration, const CCPoint& position);
  bool initWithDuration(float duration, const CCPoint& position);
  // Sets the inherited delta to the end position minus the node's present one. CCMoveBy::update()
  // does the rest, so this must run before it.
  void startWithTarget(CCNode* pTarget) override;
  CCObject* copyWithZone(CCZone* pZone) override;

 protected:
  CCPoint m_endPosition;
};

class CCScaleTo : public CCActionInterval {
 public:
  static CCScaleTo* create(float duration, float s);
  static CCScaleTo* create(float duration, float sx, float sy);
  bool initWithDuration(float duration, float sx, float sy);
  void startWithTarget(CCNode* pTarget) override;
  void update(float t) override;
  CCObject* copyWithZone(CCZone* pZone) override;

 protected:
  float m_fStartScaleX = 1.f, m_fStartScaleY = 1.f;
  float m_fEndScaleX = 1.f, m_fEndScaleY = 1.f;
  // End minus start, fixed when the action starts; update() adds this times t to the start scale.
  float m_fDeltaX = 0.f, m_fDeltaY = 0.f;
};

class CCScaleBy : public CCScaleTo {
 public:
  static CCScaleBy* create(float duration, float s);
  static CCScaleBy* create(float duration, float sx, float sy);
  // Treats the given scale as a factor and replaces the inherited delta: a start of 2 with a
  // factor of 3 gives a delta of 4, so CCScaleTo::update() ends at 6.
  void startWithTarget(CCNode* pTarget) override;
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;
};

// Turns to an angle along the shorter way round.
class CCRotateTo : public CCActionInterval {
 public:
  static CCRotateTo* create(float fDuration, float fDeltaAngle);
  static CCRotateTo* create(float fDuration, float fDeltaAngleX, float fDeltaAngleY);
  // The angles are destinations in spite of the parameter names. The signed difference is found at
  // start: from 350 to 10 degrees it is +20, not -340.
  bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);
  void startWithTarget(CCNode* pTarget) override;
  void update(float t) override;
  CCObject* copyWithZone(CCZone* pZone) override;

 protected:
  float m_fDstAngleX = 0.f, m_fStartAngleX = 0.f, m_fDiffAngleX = 0.f;
  float m_fDstAngleY = 0.f, m_fStartAngleY = 0.f, m_fDiffAngleY = 0.f;
};

class CCRotateBy : public CCActionInterval {
 public:
  static CCRotateBy* create(float fDuration, float fDeltaAngle);
  static CCRotateBy* create(float fDuration, float fDeltaAngleX, float fDeltaAngleY);
  // Here the angles are true changes and are not shortened: 720 makes two full turns.
  bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);
  void startWithTarget(CCNode* pTarget) override;
  void update(float t) override;
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;

 protected:
  float m_fAngleX = 0.f, m_fStartAngleX = 0.f;
  float m_fAngleY = 0.f, m_fStartAngleY = 0.f;
};

// Opacity actions; the target must have colour (CCRGBAProtocol), others
// are left alone.
class CCFadeIn : public CCActionInterval {
 public:
  static CCFadeIn* create(float d);
  // Opacity is 255 * t whatever it was before, so a half-visible node first drops to 0.
  void update(float t) override;
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;
};

class CCFadeOut : public CCActionInterval {
 public:
  static CCFadeOut* create(float d);
  // The mirror of CCFadeIn: 255 * (1 - t), again without regard to the opacity at the start.
  void update(float t) override;
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;
};

class CCFadeTo : public CCActionInterval {
 public:
  static CCFadeTo* create(float duration, GLubyte opacity);
  bool initWithDuration(float duration, GLubyte opacity);
  void startWithTarget(CCNode* pTarget) override;
  void update(float t) override;
  CCObject* copyWithZone(CCZone* pZone) override;

 protected:
  GLubyte m_toOpacity = 0;
  // Read from the target at start. The step towards m_toOpacity can be negative, so it must be
  // computed in a signed type: 200 to 50 at t = 0.5 gives 125.
  GLubyte m_fromOpacity = 0;
};

class CCTintTo : public CCActionInterval {
 public:
  static CCTintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);
  bool initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue);
  void startWithTarget(CCNode* pTarget) override;
  void update(float t) override;
  CCObject* copyWithZone(CCZone* pZone) override;

 protected:
  ccColor3B m_to = {0, 0, 0};
  ccColor3B m_from = {0, 0, 0};
};

class CCTintBy : public CCActionInterval {
 public:
  static CCTintBy* create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);
  bool initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);
  void startWithTarget(CCNode* pTarget) override;
  void update(float t) override;
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;

 protected:
  // Signed and wider than a colour byte, so that a channel can be darkened: 100 with a delta of
  // -50 ends at 50.
  GLshort m_deltaR = 0, m_deltaG = 0, m_deltaB = 0;
  GLshort m_fromR = 0, m_fromG = 0, m_fromB = 0;
};

// A cubic Bezier curve from the start point through two control points to
// the end point, all relative to the start (CCBezierBy) or absolute
// (CCBezierTo).
struct ccBezierConfig {
  CCPoint endPosition;
  CCPoint controlPoint_1;
  CCPoint controlPoint_2;
};

class CCBezierBy : public CCActionInterval {
 public:
  static CCBezierBy* create(float t, const ccBezierConfig& c);
  bool initWithDuration(float t, const ccBezierConfig& c);
  void startWithTarget(CCNode* pTarget) override;
  // Evaluates the curve for x and y separately with 0 as the first point, since the other points
  // are offsets from the start.
  void update(float t) override;
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;

 protected:
  ccBezierConfig m_sConfig;
  CCPoint m_startPosition;
  CCPoint m_previousPosition;
};

class CCBezierTo : public CCBezierBy {
 public:
  static CCBezierTo* create(float t, const ccBezierConfig& c);
  bool initWithDuration(float t, const ccBezierConfig& c);
  void startWithTarget(CCNode* pTarget) override;
  CCObject* copyWithZone(CCZone* pZone) override;

 protected:
  // The absolute points as given. Each start subtracts the node's position and stores the offsets
  // in m_sConfig, so these stay intact for another run: an end x of 300 from 100 becomes 200.
  ccBezierConfig m_sToConfig;
};

// The point at t of the cubic Bezier a-b-c-d along one axis.
float ccBezierAt(float a, float b, float c, float d, float t);

}  // namespace cocos2d
