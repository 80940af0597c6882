// The director: owns the running scene, the scheduler, the action manager
// and the input dispatchers, and runs one main-loop pass at a time. The pass
// first serves a posted module switch, then the frame gate decides whether
// the scene is drawn: the scheduler runs on every pass, drawing happens only
// when something visible changed (see CCFrameGate.h). Shutdown steps are
// reported through s_pfnPurgeLogHook so the game log shows how far it got.
#pragma once

#include <string>
#include <vector>

#include "CCFrameGateDecision.h"
#include "CCGeometry.h"
#include "CCObject.h"

namespace cocos2d {

class CCScene;
class CCNode;
class CCScheduler;
class CCActionManager;
class CCTouchDispatcher;
class CCKeypadDispatcher;
class CCEGLView;
class CCFrameClock;

// Receives each shutdown label ("purgeDirector 1" .. "purgeDirector 27");
// null sends them nowhere.
extern CCTextHook s_pfnPurgeLogHook;
// Receives the frame-statistics line every 300000 ms; null suppresses it.
extern CCTextHook s_pfnStatsLogCallback;

typedef void (*CCSwitchGameCallback)();

enum ccDirectorProjection {
  kCCDirectorProjection2D,
  kCCDirectorProjection3D,
  kCCDirectorProjectionCustom,
  kCCDirectorProjectionDefault = kCCDirectorProjection3D
};

class CCDirector : public CCObject {
 public:
  static CCDirector* sharedDirector();

  CCDirector();
  ~CCDirector() override;
  virtual bool init();

  // Scenes
  CCScene* getRunningScene() { return m_pRunningScene; }
  void runWithScene(CCScene* pScene);
  void pushScene(CCScene* pScene);
  void popScene();
  void popToRootScene();
  void replaceScene(CCScene* pScene);
  bool isSendCleanupToScene() { return m_bSendCleanupToScene; }

  // Animation and the pass
  double getAnimationInterval() { return m_dAnimationInterval; }
  virtual void setAnimationInterval(double dValue) = 0;
  virtual void startAnimation() = 0;
  virtual void stopAnimation() = 0;
  virtual void mainLoop() = 0;
  void drawScene();
  void end();
  void pause();
  void resume();
  bool isPaused() { return m_bPaused; }
  unsigned int getTotalFrames() { return m_uTotalFrames; }
  float getDeltaTime() const { return m_fDeltaTime; }
  float getSecondsPerFrame() { return m_fSecondsPerFrame; }
  bool isNextDeltaTimeZero() { return m_bNextDeltaTimeZero; }
  void setNextDeltaTimeZero(bool bNextDeltaTimeZero) { m_bNextDeltaTimeZero = bNextDeltaTimeZero; }
  bool isDisplayStats() { return m_bDisplayStats; }
  void setDisplayStats(bool bDisplayStats) { m_bDisplayStats = bDisplayStats; }

  // The frame gate: updates the scheduler (unless paused) and decides whether
  // this pass draws.
  bool shouldDrawFrame();
  // Replaces the clock of the gate (null: the system clock): tests drive the
  // gate with their own, the run loop with one that folds the gate's short
  // rest into its own wait.
  void setFrameClock(CCFrameClock* pClock);
  CCFrameClock* getFrameClock() const { return m_pFrameClock; }
  const CCFrameStatistics& getFrameStatistics() const { return m_frameStatistics; }
  void setStatsLogCallback(CCTextHook pfnCallback);

  // Module switch: the request is served at the start of the next pass.
  void postSwitchGame(const std::string& module);
  void setSwitchGameCallback(CCSwitchGameCallback pfnCallback);

  // View and geometry
  CCEGLView* getOpenGLView() { return m_pobOpenGLView; }
  void setOpenGLView(CCEGLView* pobOpenGLView);
  CCSize getWinSize();
  CCSize getWinSizeInPixels();
  CCSize getVisibleSize();
  CCPoint getVisibleOrigin();
  CCPoint convertToGL(const CCPoint& obPoint);
  CCPoint convertToUI(const CCPoint& obPoint);
  float getZEye();
  void setContentScaleFactor(float scaleFactor);
  float getContentScaleFactor() { return m_fContentScaleFactor; }
  ccDirectorProjection getProjection() { return m_eProjection; }
  void setProjection(ccDirectorProjection kProjection);
  void setViewport();
  void setGLDefaultValues();
  void setAlphaBlending(bool bOn);
  void setDepthTest(bool bOn);
  void reshapeProjection(const CCSize& newWindowSize);

  CCNode* getNotificationNode() { return m_pNotificationNode; }
  void setNotificationNode(CCNode* node);

  // Services
  CCScheduler* getScheduler() { return m_pScheduler; }
  void setScheduler(CCScheduler* pScheduler);
  CCActionManager* getActionManager() { return m_pActionManager; }
  void setActionManager(CCActionManager* pActionManager);
  CCTouchDispatcher* getTouchDispatcher() { return m_pTouchDispatcher; }
  void setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher);
  CCKeypadDispatcher* getKeypadDispatcher() { return m_pKeypadDispatcher; }
  void setKeypadDispatcher(CCKeypadDispatcher* pKeypadDispatcher);

  void purgeCachedData();

 public:
  // Module-switch state (read and written by the switch routine).
  bool m_bSwitchGamePending;
  std::string m_strSwitchModule;    // last posted module; empty: back to the start module
  std::string m_strCurrentModule;   // module switched to; empty while the start module runs
  std::vector<std::string> m_savedSearchPaths;  // start module's search paths, saved at the first switch
  CCSwitchGameCallback m_pfnSwitchGameCallback;

 protected:
  void purgeDirector();
  void setNextScene();
  void calculateDeltaTime();
  void showStats();

  bool m_bPurgeDirecotorInNextLoop;  // set by end(), served by the next pass
  CCEGLView* m_pobOpenGLView;
  CCScheduler* m_pScheduler;
  CCActionManager* m_pActionManager;
  CCTouchDispatcher* m_pTouchDispatcher;
  CCKeypadDispatcher* m_pKeypadDispatcher;

  double m_dAnimationInterval;
  double m_dOldAnimationInterval;
  bool m_bDisplayStats;
  float m_fAccumDt;
  float m_fFrameRate;
  bool m_bPaused;
  unsigned int m_uTotalFrames;
  unsigned int m_uFrames;
  float m_fSecondsPerFrame;

  CCScene* m_pRunningScene;
  CCScene* m_pNextScene;
  bool m_bSendCleanupToScene;
  std::vector<CCScene*> m_obScenesStack;

  double m_dLastUpdate;  // seconds, steady clock
  bool m_bNextDeltaTimeZero;
  float m_fDeltaTime;

  ccDirectorProjection m_eProjection;
  CCSize m_obWinSizeInPoints;
  float m_fContentScaleFactor;
  CCNode* m_pNotificationNode;

  CCFrameClock* m_pFrameClock;
  CCFrameStatistics m_frameStatistics;

  friend class CCEGLViewProtocol;
  friend class CCEGLView;
};

// The director of this program: one pass per run-loop frame (see CCApplication).
class CCDisplayLinkDirector : public CCDirector {
 public:
  CCDisplayLinkDirector() : m_bInvalid(false) {}
  void mainLoop() override;
  void setAnimationInterval(double dValue) override;
  void startAnimation() override;
  void stopAnimation() override;
  bool isAnimationStopped() const { return m_bInvalid; }

 protected:
  bool m_bInvalid;
};

}  // namespace cocos2d
