// The director as this program changes it: the pass serves a posted module
// switch first, the frame gate decides about drawing after the scheduler has
// run, and every shutdown step is reported before it runs, so the last line
// of the game log shows how far shutdown got.
#include "CCDirector.h"

#include <GL/glew.h>

#include <chrono>

#include "CCActionManager.h"
#include "CCApplication.h"
#include "CCAutoreleasePool.h"
#include "CCEGLView.h"
#include "CCFrameClock.h"
#include "CCFrameGate.h"
#include "CCKeypadDispatcher.h"
#include "CCQuadBatch.h"
#include "CCScene.h"
#include "CCScheduler.h"
#include "CCTouchDispatcher.h"
#include "CCDirectorCaches.h"

namespace cocos2d {

// Both hooks are process-wide rather than per director, so whatever is set here stays in place
// when one director is destroyed and sharedDirector() builds another.
CCTextHook s_pfnPurgeLogHook = nullptr;
CCTextHook s_pfnStatsLogCallback = nullptr;

namespace {

CCDisplayLinkDirector* s_sharedDirector = nullptr;

// Also passed as a plain function pointer to purgeDirectorCaches, so its steps get the same label
// form: step 13 gives "purgeDirector 13". The text lives only for the duration of the hook call; a
// hook that keeps it must copy it.
void reportPurgeStep(int step) {
  if (s_pfnPurgeLogHook != nullptr) {
    const std::string label = "purgeDirector " + std::to_string(step);
    s_pfnPurgeLogHook(label.c_str());
  }
}

// A monotonic clock, so changing the system time cannot distort frame deltas. Only differences
// between two readings mean anything.
double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Created on first use. The destructor clears the pointer, so a call made after shutdown builds a
// fresh director instead of returning the dead one.
CCDirector* CCDirector::sharedDirector() {
  if (s_sharedDirector == nullptr) {
    s_sharedDirector = new CCDisplayLinkDirector();
    s_sharedDirector->init();
  }
  return s_sharedDirector;
}

// The services stay null until init() creates them; sharedDirector() runs both in turn.
CCDirector::CCDirector()
    : m_bSwitchGamePending(false),
      m_pfnSwitchGameCallback(nullptr),
      m_bPurgeDirecotorInNextLoop(false),
      m_pobOpenGLView(nullptr),
      m_pScheduler(nullptr),
      m_pActionManager(nullptr),
      m_pTouchDispatcher(nullptr),
      m_pKeypadDispatcher(nullptr),
      m_dAnimationInterval(1.0 / 60),
      m_dOldAnimationInterval(1.0 / 60),
      m_bDisplayStats(false),
      m_fAccumDt(0),
      m_fFrameRate(0),
      m_bPaused(false),
      m_uTotalFrames(0),
      m_uFrames(0),
      m_fSecondsPerFrame(0),
      m_pRunningScene(nullptr),
      m_pNextScene(nullptr),
      m_bSendCleanupToScene(false),
      m_dLastUpdate(0),
      m_bNextDeltaTimeZero(false),
      m_fDeltaTime(0),
      m_eProjection(kCCDirectorProjectionDefault),
      m_fContentScaleFactor(1.0f),
      m_pNotificationNode(nullptr),
      m_pFrameClock(nullptr) {}

bool CCDirector::init() {
  m_pScheduler = new CCScheduler();
  m_pActionManager = new CCActionManager();
  // Actions advance as a scheduler target, so pausing the director, which stops scheduler updates,
  // halts them too. The system priority puts them ahead of ordinary targets.
  m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kCCPrioritySystem, false);
  m_pTouchDispatcher = new CCTouchDispatcher();
  m_pTouchDispatcher->init();
  m_pKeypadDispatcher = new CCKeypadDispatcher();
  m_dLastUpdate = steadySeconds();
  return true;
}

// Releases only what the director retained. The view, the frame clock and m_pNextScene are
// borrowed pointers and are left alone.
CCDirector::~CCDirector() {
  for (CCScene* scene : m_obScenesStack) {
    scene->release();
  }
  m_obScenesStack.clear();
  CC_SAFE_RELEASE(m_pRunningScene);
  CC_SAFE_RELEASE(m_pNotificationNode);
  CC_SAFE_RELEASE(m_pScheduler);
  CC_SAFE_RELEASE(m_pActionManager);
  CC_SAFE_RELEASE(m_pTouchDispatcher);
  CC_SAFE_RELEASE(m_pKeypadDispatcher);
  // The purge pass returns before mainLoop reaches its own pop, so objects autoreleased during
  // shutdown are drained here.
  CCPoolManager::sharedPoolManager()->pop();
  if (s_sharedDirector == this) {
    s_sharedDirector = nullptr;
  }
}

// ---- frame gate and module switch ----

void CCDirector::calculateDeltaTime() {
  const double now = steadySeconds();
  // A one-shot request: it zeroes a single delta, and because m_dLastUpdate still moves on, the
  // skipped time is not added to the following one. Otherwise a last update at 10.000 and a
  // reading of 10.016 give 0.016 s.
  if (m_bNextDeltaTimeZero) {
    m_fDeltaTime = 0;
    m_bNextDeltaTimeZero = false;
  } else {
    m_fDeltaTime = static_cast<float>(now - m_dLastUpdate);
    if (m_fDeltaTime < 0) {
      m_fDeltaTime = 0;
    }
  }
  m_dLastUpdate = now;
}

bool CCDirector::shouldDrawFrame() {
  calculateDeltaTime();
  // While paused only the scheduler is skipped. The delta is still measured and the gate still
  // decides, so a paused scene can be redrawn.
  if (!m_bPaused) {
    m_pScheduler->update(m_fDeltaTime);
  }
  CCFrameClock* clock = m_pFrameClock != nullptr ? m_pFrameClock : systemFrameClock();
  return decideFrameAndCount(m_frameStatistics, *clock, s_pfnStatsLogCallback);
}

void CCDirector::setFrameClock(CCFrameClock* pClock) {
  m_pFrameClock = pClock;
}

void CCDirector::setStatsLogCallback(CCTextHook pfnCallback) {
  s_pfnStatsLogCallback = pfnCallback;
}

// Only records the request. If two are posted before the next pass, the later name wins and the
// callback runs once.
void CCDirector::postSwitchGame(const std::string& module) {
  m_bSwitchGamePending = true;
  m_strSwitchModule = module;
}

void CCDirector::setSwitchGameCallback(CCSwitchGameCallback pfnCallback) {
  m_pfnSwitchGameCallback = pfnCallback;
}

// ---- scenes ----

void CCDirector::runWithScene(CCScene* pScene) {
  if (pScene == nullptr || m_pRunningScene != nullptr) {
    return;
  }
  pushScene(pScene);
  startAnimation();
}

// Reference rule for scenes: the stack holds one reference per entry, and setNextScene adds a
// second for the running scene. m_pNextScene holds none. The change takes effect in the next pass
// that draws; cleanup is off because the covered scene stays on the stack.
void CCDirector::pushScene(CCScene* pScene) {
  if (pScene == nullptr) {
    return;
  }
  m_bSendCleanupToScene = false;
  pScene->retain();
  m_obScenesStack.push_back(pScene);
  m_pNextScene = pScene;
}

void CCDirector::replaceScene(CCScene* pScene) {
  if (pScene == nullptr) {
    return;
  }
  if (m_obScenesStack.empty()) {
    pushScene(pScene);
    return;
  }
  m_bSendCleanupToScene = true;
  // Retained before the old top is released, so replacing a scene with itself does not destroy it.
  pScene->retain();
  m_obScenesStack.back()->release();
  m_obScenesStack.back() = pScene;
  m_pNextScene = pScene;
}

void CCDirector::popScene() {
  if (m_obScenesStack.empty()) {
    return;
  }
  // Drops the stack's reference only. A running scene survives on its own reference until
  // setNextScene or purgeDirector lets it go.
  m_obScenesStack.back()->release();
  m_obScenesStack.pop_back();
  if (m_obScenesStack.empty()) {
    end();
  } else {
    m_bSendCleanupToScene = true;
    m_pNextScene = m_obScenesStack.back();
  }
}

void CCDirector::popToRootScene() {
  while (m_obScenesStack.size() > 1) {
    CCScene* top = m_obScenesStack.back();
    if (top->isRunning()) {
      top->onExitTransitionDidStart();
      top->onExit();
    }
    top->cleanup();
    top->release();
    m_obScenesStack.pop_back();
  }
  if (!m_obScenesStack.empty()) {
    m_pNextScene = m_obScenesStack.back();
    m_bSendCleanupToScene = false;
  } else {
    end();
  }
}

// Needs a non-null m_pNextScene, which drawScene checks. The old scene leaves completely before
// the new one enters, so the two are never both active.
void CCDirector::setNextScene() {
  if (m_pRunningScene != nullptr) {
    m_pRunningScene->onExitTransitionDidStart();
    m_pRunningScene->onExit();
    if (m_bSendCleanupToScene) {
      m_pRunningScene->cleanup();
    }
    m_pRunningScene->release();
  }
  m_pRunningScene = m_pNextScene;
  m_pRunningScene->retain();
  m_pNextScene = nullptr;
  m_pRunningScene->onEnter();
  m_pRunningScene->onEnterTransitionDidFinish();
}

// ---- pass control ----

void CCDirector::end() {
  m_bPurgeDirecotorInNextLoop = true;
}

void CCDirector::pause() {
  // A second pause must not get past here, or it would save the slow 0.25 s interval as the one to
  // restore.
  if (m_bPaused) {
    return;
  }
  m_dOldAnimationInterval = m_dAnimationInterval;
  setAnimationInterval(1 / 4.0);  // a paused director needs few passes
  m_bPaused = true;
}

void CCDirector::resume() {
  if (!m_bPaused) {
    return;
  }
  setAnimationInterval(m_dOldAnimationInterval);
  // Setting the interval restarts the time base only if the animation is running; this covers a
  // stopped director, so the paused span never shows up as one huge delta.
  m_dLastUpdate = steadySeconds();
  m_bPaused = false;
  m_fDeltaTime = 0;
}

void CCDirector::drawScene() {
  CCQuadBatch::flush();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Scenes change only here, inside a drawn pass, so a pass the gate skips leaves the pending
  // scene waiting.
  if (m_pNextScene != nullptr) {
    setNextScene();
  }
  pushDirectorMatrix();
  if (m_pRunningScene != nullptr) {
    m_pRunningScene->visit();
  }
  if (m_pNotificationNode != nullptr) {
    m_pNotificationNode->visit();
  }
  if (m_bDisplayStats) {
    showStats();
  }
  popDirectorMatrix();
  // Counts drawn frames, not main-loop passes.
  ++m_uTotalFrames;
  if (m_pobOpenGLView != nullptr) {
    m_pobOpenGLView->swapBuffers();
  }
}

void CCDirector::showStats() {
  // The statistics display is switched off at start-up and never shown.
  ++m_uFrames;
}

void CCDirector::purgeCachedData() {
  purgeSharedCaches();
}

// Runs from mainLoop after end(). Timers and touch delegates go first, so neither can call into a
// scene that is being torn down.
void CCDirector::purgeDirector() {
  reportPurgeStep(1);
  m_pScheduler->unscheduleAll();
  reportPurgeStep(2);
  m_pTouchDispatcher->removeAllDelegates();
  reportPurgeStep(3);
  if (m_pRunningScene != nullptr) {
    // Steps 4 to 7 are reported only with a running scene; without one the log goes from 3
    // straight to 8, which is not a sign of a crash.
    reportPurgeStep(4);
    m_pRunningScene->onExitTransitionDidStart();
    reportPurgeStep(5);
    m_pRunningScene->onExit();
    reportPurgeStep(6);
    m_pRunningScene->cleanup();
    reportPurgeStep(7);
    m_pRunningScene->release();
  }
  reportPurgeStep(8);
  m_pRunningScene = nullptr;
  m_pNextScene = nullptr;
  for (CCScene* scene : m_obScenesStack) {
    scene->release();
  }
  m_obScenesStack.clear();
  reportPurgeStep(9);
  stopAnimation();
  // 10-12: the three statistics labels; this program never creates them.
  reportPurgeStep(10);
  reportPurgeStep(11);
  reportPurgeStep(12);
  purgeDirectorCaches(reportPurgeStep);  // 13-23
  reportPurgeStep(24);
  reportPurgeStep(25);
  if (m_pobOpenGLView != nullptr) {
    m_pobOpenGLView->end();
    // The window is gone: the run loop ends on the quit event.
    CCApplication::postQuitMessage(0);
  }
  reportPurgeStep(26);
  m_pobOpenGLView = nullptr;
  // Gives up the reference from creation, which may destroy this object. Nothing after it may
  // touch a member; the last report uses only a global.
  release();
  reportPurgeStep(27);
}

// ---- services ----

void CCDirector::setScheduler(CCScheduler* pScheduler) {
  if (m_pScheduler != pScheduler) {
    CC_SAFE_RETAIN(pScheduler);
    CC_SAFE_RELEASE(m_pScheduler);
    m_pScheduler = pScheduler;
  }
}

void CCDirector::setActionManager(CCActionManager* pActionManager) {
  if (m_pActionManager != pActionManager) {
    CC_SAFE_RETAIN(pActionManager);
    CC_SAFE_RELEASE(m_pActionManager);
    m_pActionManager = pActionManager;
  }
}

void CCDirector::setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher) {
  if (m_pTouchDispatcher != pTouchDispatcher) {
    CC_SAFE_RETAIN(pTouchDispatcher);
    CC_SAFE_RELEASE(m_pTouchDispatcher);
    m_pTouchDispatcher = pTouchDispatcher;
  }
}

// There is no check for the same pointer here, so retaining before releasing is what keeps the
// dispatcher alive when it is set again.
void CCDirector::setKeypadDispatcher(CCKeypadDispatcher* pKeypadDispatcher) {
  CC_SAFE_RETAIN(pKeypadDispatcher);
  CC_SAFE_RELEASE(m_pKeypadDispatcher);
  m_pKeypadDispatcher = pKeypadDispatcher;
}

void CCDirector::setNotificationNode(CCNode* node) {
  CC_SAFE_RETAIN(node);
  CC_SAFE_RELEASE(m_pNotificationNode);
  m_pNotificationNode = node;
}

// ---- CCDisplayLinkDirector ----

void CCDisplayLinkDirector::mainLoop() {
  if (m_bSwitchGamePending) {
    // Cleared before the call, so a switch posted from inside the callback is kept for the next
    // pass. Without a callback the request is dropped.
    m_bSwitchGamePending = false;
    if (m_pfnSwitchGameCallback != nullptr) {
      m_pfnSwitchGameCallback();
    }
  }
  // Comes after the switch, so an end() called by the callback is served in this same pass, and
  // before the stopped check, so a stopped director can still shut down.
  if (m_bPurgeDirecotorInNextLoop) {
    // Must be cleared first, as the director may no longer exist when purgeDirector returns.
    m_bPurgeDirecotorInNextLoop = false;
    purgeDirector();
    return;
  }
  if (m_bInvalid) {
    return;
  }
  if (shouldDrawFrame()) {
    drawScene();
  }
  // Autoreleased objects live until the end of the pass, whether or not it drew.
  CCPoolManager::sharedPoolManager()->pop();
}

void CCDisplayLinkDirector::startAnimation() {
  // Restarts the time base so the stopped period is not counted in the next delta.
  m_dLastUpdate = steadySeconds();
  m_bInvalid = false;
  if (CCApplication::sharedApplication() != nullptr) {
    CCApplication::sharedApplication()->setAnimationInterval(m_dAnimationInterval);
  }
}

void CCDisplayLinkDirector::stopAnimation() {
  m_bInvalid = true;
}

void CCDisplayLinkDirector::setAnimationInterval(double dValue) {
  m_dAnimationInterval = dValue;
  // The restart is what passes the new interval to the application. A stopped director only stores
  // it, and the next startAnimation delivers it.
  if (!m_bInvalid) {
    stopAnimation();
    startAnimation();
  }
}

}  // namespace cocos2d
