// Scheduler walking rules: each list is copied before it is walked and each
// entry carries a "removed" mark, so callbacks may add or remove entries at
// will; removed entries are skipped for the rest of the walk. Targets are
// retained around their callbacks so a callback can drop the last outside
// reference to its own target.
#include "CCScheduler.h"

#include <algorithm>

#include "CCArray.h"
#include "CCScriptSupport.h"
#include "CCSet.h"

namespace cocos2d {

// ---- CCTimer ----

CCTimer* CCTimer::timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector) {
  return timerWithTarget(pTarget, pfnSelector, 0.f);
}

CCTimer* CCTimer::timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds) {
  CCTimer* pTimer = new CCTimer();
  pTimer->initWithTarget(pTarget, pfnSelector, fSeconds, kCCRepeatForever, 0.f);
  // The pool takes over the creation reference, so a caller that keeps the timer must retain it.
  pTimer->autorelease();
  return pTimer;
}

CCTimer* CCTimer::timerWithScriptHandler(int nHandler, float fSeconds) {
  CCTimer* pTimer = new CCTimer();
  pTimer->initWithScriptHandler(nHandler, fSeconds);
  pTimer->autorelease();
  return pTimer;
}

bool CCTimer::initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector) {
  return initWithTarget(pTarget, pfnSelector, 0.f, kCCRepeatForever, 0.f);
}

bool CCTimer::initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds, unsigned int nRepeat,
                             float fDelay) {
  // Not retained here: for timers made by scheduleSelector, the scheduler's TimerElement holds the
  // reference to the target.
  m_pTarget = pTarget;
  m_pfnSelector = pfnSelector;
  // -1 means "not started"; the first update() turns it into 0 without firing.
  m_fElapsed = -1.f;
  m_fInterval = fSeconds;
  m_fDelay = fDelay;
  m_bUseDelay = fDelay > 0.f;
  m_uRepeat = nRepeat;
  m_bRunForever = nRepeat == kCCRepeatForever;
  return true;
}

bool CCTimer::initWithScriptHandler(int nHandler, float fSeconds) {
  m_nScriptHandler = nHandler;
  m_fElapsed = -1.f;
  m_fInterval = fSeconds;
  // Script timers have no delay and no repeat limit. Their target stays null, so fire() takes only
  // the script branch.
  m_bRunForever = true;
  return true;
}

void CCTimer::fire() {
  // Locals: GCC's undefined-behaviour checks miscompile a member-pointer
  // call made directly on members.
  CCObject* pTarget = m_pTarget;
  SEL_SCHEDULE pfnSelector = m_pfnSelector;
  // The callback gets the time really elapsed, not the nominal interval.
  if (pTarget && pfnSelector) (pTarget->*pfnSelector)(m_fElapsed);
  if (m_nScriptHandler) {
    if (CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine())
      pEngine->executeSchedule(m_nScriptHandler, m_fElapsed);
  }
}

void CCTimer::update(float dt) {
  // The first pass after scheduling only starts the clock.
  if (m_fElapsed == -1.f) {
    m_fElapsed = 0.f;
    m_uTimesExecuted = 0;
    return;
  }
  m_fElapsed += dt;
  if (m_bRunForever && !m_bUseDelay) {
    // Time beyond the interval is dropped: with an interval of 0.5 and passes of 0.2, the timer
    // fires at 0.6 and starts again from 0. At most one call is made per pass, however long dt is.
    if (m_fElapsed >= m_fInterval) {
      fire();
      m_fElapsed = 0.f;
    }
    return;
  }
  if (m_bUseDelay) {
    if (m_fElapsed >= m_fDelay) {
      fire();
      // Unlike the interval branches, this keeps the surplus: a delay of 1.0 reached at 1.1 leaves
      // 0.1 towards the first interval. The call at the end of the delay counts as the first
      // execution.
      m_fElapsed -= m_fDelay;
      ++m_uTimesExecuted;
      m_bUseDelay = false;
    }
  } else if (m_fElapsed >= m_fInterval) {
    fire();
    m_fElapsed = 0.f;
    ++m_uTimesExecuted;
  }
  // Once the repeats are used up the scheduler removes the timer.
}

// ---- CCScheduler ----

CCScheduler::CCScheduler() : m_fTimeScale(1.f), m_pScriptHandlerEntries(CCArray::createWithCapacity(20)) {
  // Keeps the array for the scheduler's whole life; the destructor releases it.
  m_pScriptHandlerEntries->retain();
}

CCScheduler::~CCScheduler() {
  // Must come before the array is released, since it walks the array as well as dropping timers
  // and targets.
  unscheduleAll();
  CC_SAFE_RELEASE(m_pScriptHandlerEntries);
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, bool bPaused) {
  scheduleSelector(pfnSelector, pTarget, fInterval, kCCRepeatForever, 0.f, bPaused);
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval,
                                   unsigned int repeat, float delay, bool bPaused) {
  CCAssert(pfnSelector && pTarget, "scheduleSelector needs a selector and a target");
  if (!pfnSelector || !pTarget) return;
  TimerElementPtr element;
  auto it = m_timerIndex.find(pTarget);
  if (it == m_timerIndex.end()) {
    // One element holds all timers of a target and retains it once, however many selectors follow.
    // bPaused counts only here; a selector added later takes on the pause state the element
    // already has.
    element = std::make_shared<TimerElement>(TimerElement{pTarget, {}, bPaused, false});
    pTarget->retain();
    m_timerElements.push_back(element);
    m_timerIndex[pTarget] = element;
  } else {
    element = it->second;
    for (CCTimer* pTimer : element->timers) {
      if (pTimer->getSelector() == pfnSelector) {
        // Elapsed time, repeat count and delay of the running timer stay as they are.
        pTimer->setInterval(fInterval);
        return;
      }
    }
  }
  CCTimer* pTimer = new CCTimer();
  pTimer->initWithTarget(pTarget, pfnSelector, fInterval, repeat, delay);
  // The creation reference passes to the list; removeTimerAt or removeTimerElement releases it.
  element->timers.push_back(pTimer);
}

void CCScheduler::scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused) {
  // A target has at most one update entry, so a second call changes neither its priority nor its
  // pause state.
  if (!pTarget || m_updateIndex.count(pTarget)) return;
  auto entry = std::make_shared<UpdateEntry>(UpdateEntry{pTarget, nPriority, bPaused, false});
  // Finds the first entry with a higher priority value, which keeps arrival order among equals: a
  // new 0 in the list 0, 0, 5 goes in just before the 5.
  auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), nPriority,
                              [](int priority, const UpdateEntryPtr& e) { return priority < e->priority; });
  pTarget->retain();
  m_updates.insert(pos, entry);
  m_updateIndex[pTarget] = entry;
}

unsigned int CCScheduler::scheduleScriptFunc(unsigned int nHandler, float fInterval, bool bPaused) {
  CCSchedulerScriptHandlerEntry* pEntry = CCSchedulerScriptHandlerEntry::create((int)nHandler, fInterval, bPaused);
  m_pScriptHandlerEntries->addObject(pEntry);
  return (unsigned int)pEntry->getEntryId();
}

// The caller's pointer must be its own copy, not a reference into m_timerElements or m_timerIndex,
// because removing the last timer erases the element from both.
void CCScheduler::removeTimerAt(const TimerElementPtr& element, size_t index) {
  CCTimer* pTimer = element->timers[index];
  element->timers.erase(element->timers.begin() + (long)index);
  // Marked before the release, so a walk in runTimers that still holds a copy skips the timer.
  pTimer->m_bRemoved = true;
  pTimer->release();
  if (element->timers.empty()) removeTimerElement(element);
}

void CCScheduler::removeTimerElement(const TimerElementPtr& element) {
  if (element->removed) return;
  // Set before anything is released, so a nested call for the same element returns at once.
  element->removed = true;
  m_timerIndex.erase(element->target);
  m_timerElements.erase(std::find(m_timerElements.begin(), m_timerElements.end(), element));
  std::vector<CCTimer*> timers;
  // The timers move to a local list first, so the element is already empty if a release leads back
  // into the scheduler.
  timers.swap(element->timers);
  for (CCTimer* pTimer : timers) {
    pTimer->m_bRemoved = true;
    pTimer->release();
  }
  // Released last, because this may destroy the target and the index lookup above needs its
  // pointer as the key.
  element->target->release();
}

// Works in the same order as removeTimerElement: mark, unlink, then release the target.
void CCScheduler::removeUpdateEntry(const UpdateEntryPtr& entry) {
  if (entry->removed) return;
  entry->removed = true;
  m_updateIndex.erase(entry->target);
  m_updates.erase(std::find(m_updates.begin(), m_updates.end(), entry));
  entry->target->release();
}

void CCScheduler::unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget) {
  if (!pfnSelector || !pTarget) return;
  auto it = m_timerIndex.find(pTarget);
  if (it == m_timerIndex.end()) return;
  // A copy, since the removal below may erase the map entry that the iterator points to.
  TimerElementPtr element = it->second;
  for (size_t i = 0; i < element->timers.size(); ++i) {
    if (element->timers[i]->getSelector() == pfnSelector) {
      removeTimerAt(element, i);
      return;
    }
  }
}

void CCScheduler::unscheduleUpdateForTarget(const CCObject* pTarget) {
  auto it = m_updateIndex.find(pTarget);
  // The temporary copy keeps the entry alive while removeUpdateEntry erases it from the index.
  if (it != m_updateIndex.end()) removeUpdateEntry(UpdateEntryPtr(it->second));
}

void CCScheduler::unscheduleAllForTarget(CCObject* pTarget) {
  if (!pTarget) return;
  // Keep the target alive until both kinds of entry are gone.
  pTarget->retain();
  auto it = m_timerIndex.find(pTarget);
  if (it != m_timerIndex.end()) removeTimerElement(TimerElementPtr(it->second));
  unscheduleUpdateForTarget(pTarget);
  pTarget->release();
}

// kCCPrioritySystem is INT_MIN, so no update entry falls below the limit.
void CCScheduler::unscheduleAll() { unscheduleAllWithMinPriority(kCCPrioritySystem); }

// The limit applies to update entries only: selector timers and script entries have no priority
// and all go. Both lists are walked as copies because each removal changes the original.
void CCScheduler::unscheduleAllWithMinPriority(int nMinPriority) {
  std::vector<TimerElementPtr> elements = m_timerElements;
  for (const TimerElementPtr& element : elements) removeTimerElement(element);
  std::vector<UpdateEntryPtr> updates = m_updates;
  for (const UpdateEntryPtr& entry : updates)
    if (entry->priority >= nMinPriority) removeUpdateEntry(entry);
  CCObject* pObj = nullptr;
  CCARRAY_FOREACH(m_pScriptHandlerEntries, pObj) {
    // Emptying the array is not enough: runScriptEntries may be walking its own copy, and tests
    // this mark before each call.
    static_cast<CCSchedulerScriptHandlerEntry*>(pObj)->markedForDeletion();
  }
  m_pScriptHandlerEntries->removeAllObjects();
}

// The entry gets no further calls once marked, but stays in the array until the sweep at the end
// of runScriptEntries. An unknown id changes nothing.
void CCScheduler::unscheduleScriptEntry(unsigned int uScheduleScriptEntryID) {
  for (unsigned int i = 0; i < m_pScriptHandlerEntries->count(); ++i) {
    auto* pEntry = static_cast<CCSchedulerScriptHandlerEntry*>(m_pScriptHandlerEntries->objectAtIndex(i));
    if ((unsigned int)pEntry->getEntryId() == uScheduleScriptEntryID) {
      // Marked only: the entry may be running right now.
      pEntry->markedForDeletion();
      break;
    }
  }
}

bool CCScheduler::isScheduledForTarget(SEL_SCHEDULE pfnSelector, CCObject* pTarget) {
  auto it = m_timerIndex.find(pTarget);
  if (it == m_timerIndex.end()) return false;
  for (CCTimer* pTimer : it->second->timers)
    if (pTimer->getSelector() == pfnSelector) return true;
  return false;
}

// Covers both the timers and the update entry of the target, and does nothing if it has neither.
// Paused timers are not updated at all, so the time spent paused does not count towards their
// interval.
void CCScheduler::pauseTarget(CCObject* pTarget) {
  auto timers = m_timerIndex.find(pTarget);
  if (timers != m_timerIndex.end()) timers->second->paused = true;
  auto update = m_updateIndex.find(pTarget);
  if (update != m_updateIndex.end()) update->second->paused = true;
}

void CCScheduler::resumeTarget(CCObject* pTarget) {
  auto timers = m_timerIndex.find(pTarget);
  if (timers != m_timerIndex.end()) timers->second->paused = false;
  auto update = m_updateIndex.find(pTarget);
  if (update != m_updateIndex.end()) update->second->paused = false;
}

bool CCScheduler::isTargetPaused(CCObject* pTarget) {
  auto timers = m_timerIndex.find(pTarget);
  // The timers' flag answers first; the update entry is asked only when the target has no timers.
  if (timers != m_timerIndex.end()) return timers->second->paused;
  auto update = m_updateIndex.find(pTarget);
  if (update != m_updateIndex.end()) return update->second->paused;
  return false;
}

CCSet* CCScheduler::pauseAllTargets() { return pauseAllTargetsWithMinPriority(kCCPrioritySystem); }

// Timers are paused whatever the limit, which applies to update entries only. Targets that were
// paused before also enter the set, so resumeTargets wakes them too.
CCSet* CCScheduler::pauseAllTargetsWithMinPriority(int nMinPriority) {
  CCSet* pSet = CCSet::create();
  for (const TimerElementPtr& element : m_timerElements) {
    element->paused = true;
    pSet->addObject(element->target);
  }
  for (const UpdateEntryPtr& entry : m_updates) {
    if (entry->priority < nMinPriority) continue;
    entry->paused = true;
    pSet->addObject(entry->target);
  }
  return pSet;
}

void CCScheduler::resumeTargets(CCSet* targetsToResume) {
  if (!targetsToResume) return;
  // Each target is looked up again, so one unscheduled in the meantime is simply passed over.
  for (CCSetIterator it = targetsToResume->begin(); it != targetsToResume->end(); ++it) resumeTarget(*it);
}

void CCScheduler::runUpdates(float dt) {
  // Copying the shared pointers keeps removed entries readable during the walk. Entries added by a
  // callback first run in the next pass.
  std::vector<UpdateEntryPtr> updates = m_updates;
  for (const UpdateEntryPtr& entry : updates) {
    if (entry->removed || entry->paused) continue;
    CCObject* pTarget = entry->target;
    // If the callback unschedules its target, the scheduler's own reference is gone, and this one
    // keeps the target alive until update() returns.
    pTarget->retain();
    pTarget->update(dt);
    pTarget->release();
  }
}

void CCScheduler::runTimers(float dt) {
  std::vector<TimerElementPtr> elements = m_timerElements;
  for (const TimerElementPtr& element : elements) {
    if (element->removed || element->paused) continue;
    CCObject* pTarget = element->target;
    pTarget->retain();
    std::vector<CCTimer*> timers = element->timers;
    // A callback may remove any timer of this element, so each one is held until the loop has
    // finished with it.
    for (CCTimer* pTimer : timers) pTimer->retain();
    for (CCTimer* pTimer : timers) {
      // Tested again for every timer, because an earlier one may have paused or unscheduled the
      // whole target.
      if (pTimer->m_bRemoved || element->removed || element->paused) continue;
      pTimer->update(dt);
      // A timer that has used up its repeats leaves the scheduler.
      if (!pTimer->m_bRemoved && !pTimer->m_bRunForever && pTimer->m_uTimesExecuted > pTimer->m_uRepeat) {
        // With a repeat of 2, the timer leaves after its third call. It is searched for in the
        // live list, since callbacks may have shifted positions there.
        auto pos = std::find(element->timers.begin(), element->timers.end(), pTimer);
        if (pos != element->timers.end()) removeTimerAt(element, (size_t)(pos - element->timers.begin()));
      }
    }
    for (CCTimer* pTimer : timers) pTimer->release();
    pTarget->release();
  }
}

void CCScheduler::runScriptEntries(float dt) {
  if (m_pScriptHandlerEntries->count() == 0) return;
  // Entries added by a script during the walk are not in this copy and wait for the next pass.
  std::vector<CCObject*> entries = m_pScriptHandlerEntries->data();
  for (CCObject* pObj : entries) pObj->retain();
  for (CCObject* pObj : entries) {
    auto* pEntry = static_cast<CCSchedulerScriptHandlerEntry*>(pObj);
    if (!pEntry->isMarkedForDeletion() && !pEntry->isPaused()) pEntry->getTimer()->update(dt);
  }
  for (CCObject* pObj : entries) pObj->release();
  // Walks backwards, so a removal shifts only entries that were already checked. It uses the live
  // array, so entries marked during the walk above go as well.
  for (unsigned int i = m_pScriptHandlerEntries->count(); i > 0; --i) {
    auto* pEntry = static_cast<CCSchedulerScriptHandlerEntry*>(m_pScriptHandlerEntries->objectAtIndex(i - 1));
    if (pEntry->isMarkedForDeletion()) m_pScriptHandlerEntries->removeObjectAtIndex(i - 1);
  }
}

void CCScheduler::update(float dt) {
  if (m_fTimeScale != 1.f) dt *= m_fTimeScale;
  retain();  // a callback may drop the director's reference to the scheduler
  // Each stage copies its list only when it starts, so a timer scheduled by an update callback
  // starts its clock in this same pass.
  runUpdates(dt);
  runTimers(dt);
  runScriptEntries(dt);
  // Must stay last: it may destroy the scheduler, after which no member can be used.
  release();
}

}  // namespace cocos2d
