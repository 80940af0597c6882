// The scheduler: every pass the director calls update(dt), which runs the
// per-frame update targets in priority order (lower first, equal priorities
// in order of arrival), then the selector timers, then the script entries.
// Targets are retained while scheduled and around each of their callbacks,
// so a callback may unschedule itself or others, or release its own target.
#pragma once

#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CCObject.h"

namespace cocos2d {

class CCSet;
class CCArray;

// Repeat count meaning "until unscheduled".
#define kCCRepeatForever (UINT_MAX - 1)

enum {
  // Reserved for the director's own targets (the action manager).
  kCCPrioritySystem = INT_MIN,
  kCCPriorityNonSystemMin = kCCPrioritySystem + 1,
};

// One selector (or script function) called every interval, after an
// optional delay, for a number of repeats or for ever.
class CCTimer : public CCObject {
 public:
  CCTimer() = default;

  static CCTimer* timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector);
  static CCTimer* timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds);
  static CCTimer* timerWithScriptHandler(int nHandler, float fSeconds);

  bool initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector);
  bool initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds, unsigned int nRepeat,
                      float fDelay);
  bool initWithScriptHandler(int nHandler, float fSeconds);

  float getInterval() const { return m_fInterval; }
  void setInterval(float fInterval) { m_fInterval = fInterval; }
  SEL_SCHEDULE getSelector() const { return m_pfnSelector; }
  int getScriptHandler() const { return m_nScriptHandler; }

  // Advances the timer; calls the selector when it is due.
  void update(float dt) override;

 private:
  void fire();

  CCObject* m_pTarget = nullptr;
  float m_fElapsed = -1.f;
  bool m_bRunForever = false;
  bool m_bUseDelay = false;
  unsigned int m_uTimesExecuted = 0;
  unsigned int m_uRepeat = 0;
  float m_fDelay = 0.f;
  float m_fInterval = 0.f;
  SEL_SCHEDULE m_pfnSelector = nullptr;
  int m_nScriptHandler = 0;
  // Set when the scheduler dropped the timer while it was being walked.
  bool m_bRemoved = false;

  friend class CCScheduler;
};

class CCScheduler : public CCObject {
 public:
  CCScheduler();
  ~CCScheduler() override;

  float getTimeScale() const { return m_fTimeScale; }
  // Scales every dt passed on: below 1 slows, above 1 speeds up.
  void setTimeScale(float fTimeScale) { m_fTimeScale = fTimeScale; }

  void update(float dt) override;

  // Calls pfnSelector on pTarget every fInterval seconds (every pass when
  // 0), after fDelay, nRepeat + 1 times in all (kCCRepeatForever: always).
  // Scheduling a selector again only changes its interval.
  void scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, unsigned int repeat,
                        float delay, bool bPaused);
  void scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, bool bPaused);
  // Calls pTarget->update(dt) every pass.
  void scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused);
  // A script function called every fInterval seconds; answers its entry id.
  unsigned int scheduleScriptFunc(unsigned int nHandler, float fInterval, bool bPaused);

  void unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget);
  void unscheduleUpdateForTarget(const CCObject* pTarget);
  void unscheduleAllForTarget(CCObject* pTarget);
  void unscheduleAll();
  void unscheduleAllWithMinPriority(int nMinPriority);
  void unscheduleScriptEntry(unsigned int uScheduleScriptEntryID);

  // Whether the selector is scheduled on the target.
  bool isScheduledForTarget(SEL_SCHEDULE pfnSelector, CCObject* pTarget);

  void pauseTarget(CCObject* pTarget);
  void resumeTarget(CCObject* pTarget);
  bool isTargetPaused(CCObject* pTarget);
  // Pauses every target and answers them (retained by the set).
  CCSet* pauseAllTargets();
  CCSet* pauseAllTargetsWithMinPriority(int nMinPriority);
  void resumeTargets(CCSet* targetsToResume);

 private:
  struct UpdateEntry {
    CCObject* target;
    int priority;
    bool paused;
    bool removed;
  };
  struct TimerElement {
    CCObject* target;
    std::vector<CCTimer*> timers;  // retained
    bool paused;
    bool removed;
  };
  using UpdateEntryPtr = std::shared_ptr<UpdateEntry>;
  using TimerElementPtr = std::shared_ptr<TimerElement>;

  void runUpdates(float dt);
  void runTimers(float dt);
  void runScriptEntries(float dt);
  void removeUpdateEntry(const UpdateEntryPtr& entry);
  void removeTimerElement(const TimerElementPtr& element);
  void removeTimerAt(const TimerElementPtr& element, size_t index);

  float m_fTimeScale;
  std::vector<UpdateEntryPtr> m_updates;  // sorted by priority, stable
  std::unordered_map<const CCObject*, UpdateEntryPtr> m_updateIndex;
  std::vector<TimerElementPtr> m_timerElements;  // order of arrival
  std::unordered_map<const CCObject*, TimerElementPtr> m_timerIndex;
  CCArray* m_pScriptHandlerEntries;
};

}  // namespace cocos2d
