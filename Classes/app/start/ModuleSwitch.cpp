// The module switch; see ModuleSwitch.h.
#include "ModuleSwitch.h"

#include <SDL.h>

#include <memory>
#include <string>

#include "CCActionInstant.h"
#include "CCActionInterval.h"
#include "CCActionManager.h"
#include "CCAnimationCache.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCFileUtils.h"
#include "CCLayer.h"
#include "CCLuaEngine.h"
#include "CCScene.h"
#include "CCScheduler.h"
#include "CCSpriteFrameCache.h"
#include "CCTextureCache.h"
#include "HeadlessRun.h"
#include "LaunchParams.h"
#include "ModuleConfig.h"
#include "NativeApiRegistration.h"
#include "MainScript.h"
#include "ScriptModuleReset.h"
#include "StartupServices.h"
#include "WindowSizing.h"

using namespace cocos2d;

namespace {

// The design size fitted to the usable screen (less the window frame), the
// same way the window is sized for a module at start-up.
FrameSize fitDesignSizeToScreen(CCEGLView* view, FrameSize design) {
  // Without a window the bounds of display 0 are used, and the index SDL returns on failure, which
  // is negative, is turned into 0 too. If the bounds cannot be read, the design size comes back
  // unfitted. If the borders cannot be read, they count as 0, so the client area may take the
  // whole usable screen.
  SDL_Window* window = view->getWindow();
  SDL_Rect usable{0, 0, 0, 0};
  const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return design;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (!window || SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  return fitFrameSizeToScreen(design, FrameSize{usable.w, usable.h}, FrameSize{left + right, top + bottom});
}

// The scene shown while a module switch completes.
class SwitchGameScene : public CCScene {
 public:
  // The scene is handed out autoreleased, so the caller does not own it: replaceScene takes the
  // reference that keeps it alive.
  static SwitchGameScene* create() {
    SwitchGameScene* scene = new SwitchGameScene();
    scene->init();
    scene->autorelease();
    return scene;
  }

  // The order matters: enterSwitchedModule fills m_loadingScreen, which sizes the window and then
  // supplies what the layer shows. The delayed action is created only here, after
  // switchToGameModule has purged the running actions, so the purge cannot remove it.
  void onEnterTransitionDidFinish() override {
    CCScene::onEnterTransitionDidFinish();
    CCDirector* director = CCDirector::sharedDirector();
    enterSwitchedModule(director, m_loadingScreen);
    showModuleWindow();
    CCLayer* layer = CCLayer::create();
    addChild(layer);
    showLoadingScreen(layer, m_loadingScreen);
    // The new module starts on a later pass, after the loading screen is drawn.
    runAction(CCSequence::create(CCDelayTime::create(0.01f),
                                 CCCallFunc::create(this, callfunc_selector(SwitchGameScene::startModuleScripts)),
                                 nullptr));
  }

 private:
  // A headless run counts the switched-to module's start like the first one's.
  void startModuleScripts() { onStartScriptOutcome(runSwitchedModuleMainScript(CCDirector::sharedDirector())); }

  // With no GL view nothing is resized and the switch goes on.
  void showModuleWindow() {
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    if (!view) return;
    const FrameSize design =
        fitDesignSizeToScreen(view, FrameSize{m_loadingScreen.designWidth, m_loadingScreen.designHeight});
    // The frame is set before the design resolution because the engine derives its scale from the
    // current frame size. Both get the same fitted size, so one design unit covers one frame unit.
    view->setFrameSize(static_cast<float>(design.width), static_cast<float>(design.height));
    // Any policy text other than "fixedHeight", an empty one included, selects fixed width.
    const ResolutionPolicy policy =
        m_loadingScreen.designPolicy == "fixedHeight" ? kResolutionFixedHeight : kResolutionFixedWidth;
    view->setDesignResolutionSize(static_cast<float>(design.width), static_cast<float>(design.height), policy);
  }

  // Empty until enterSwitchedModule has run; read it only after that.
  LoadingScreenConfig m_loadingScreen;
};

// Every script function the scheduler holds. The scheduler offers removal by
// entry id only; entry ids are handed out in rising order from 1, so every id
// up to the newest one is removed (ids no longer scheduled are ignored).
void unscheduleAllScriptFunctions(CCScheduler* scheduler) {
  if (!scheduler) return;
  // The probe takes an id of its own, which tells how far the numbering has got. If it gets 8, the
  // loop removes 1 to 7 and leaves out the probe itself. The loop therefore grows with the ids
  // handed out so far, not with the functions still scheduled.
  CCScriptHandlerEntry* probe = CCScriptHandlerEntry::create(0);
  const int newest = probe->getEntryId();
  for (int id = 1; id < newest; ++id) scheduler->unscheduleScriptEntry(static_cast<unsigned int>(id));
}

}  // namespace

void saveStartModuleState(CCDirector* director) {
  // An empty current module stands for the start module. Going from start to A, to B and back to
  // start saves on the first step only, so the state restored at the end is the start module's and
  // not A's.
  if (!director->m_strCurrentModule.empty()) return;
  director->m_savedSearchPaths = CCFileUtils::sharedFileUtils()->getSearchPaths();
  savedLaunchParams() = getLaunchParams();
}

// Clearing a cache drops the cache's own references; textures still held by nodes of the outgoing
// scene live until those nodes let go of them.
void purgeModuleResources(CCDirector* director) {
  CCTextureCache::sharedTextureCache()->removeAllTextures();
  CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
  CocosDenshion::SimpleAudioEngine* audio = CocosDenshion::SimpleAudioEngine::sharedEngine();
  audio->stopBackgroundMusic(true);
  audio->stopAllEffects();
  audio->clear();
  CCAnimationCache::purgeSharedAnimationCache();
  CCFileUtils::sharedFileUtils()->purgeCachedEntries();
  unscheduleAllScriptFunctions(director->getScheduler());
  if (CCActionManager* actions = director->getActionManager()) actions->removeAllActions();
  CCHTTPRequest::detachAllLuaListeners();
}

// The start state must be saved before enterSwitchedModule changes the search paths and launch
// parameters. replaceScene only queues the new scene, so the purge runs before that scene is
// entered and does not touch what it loads.
void switchToGameModule() {
  CCDirector* director = CCDirector::sharedDirector();
  saveStartModuleState(director);
  director->replaceScene(SwitchGameScene::create());
  purgeModuleResources(director);
}

void enterSwitchedModule(CCDirector* director, LoadingScreenConfig& loadingScreen) {
  CCFileUtils* files = CCFileUtils::sharedFileUtils();
  const std::string& requested = director->m_strSwitchModule;
  // This tests the module being left, so m_strCurrentModule must not be assigned before it. Going
  // from a game module back to the start module restores the saved state; a switch from the start
  // module to itself keeps the paths and parameters in force.
  if (requested.empty() && !director->m_strCurrentModule.empty()) {
    files->setSearchPaths(director->m_savedSearchPaths);
    getLaunchParams() = savedLaunchParams();
  }
  // The list is replaced, not extended, so for a game module the relative lookups below are made
  // in its own folder.
  if (!requested.empty()) files->setSearchPaths({moduleFolder(files->getWritablePath(), requested)});

  unsigned long size = 0;
  // The lookup depends on the search paths set above. The buffer belongs to the caller and is
  // freed as an array; its length is passed on because the data need not end in a zero byte. A
  // missing or empty file leaves the launch parameters as they are.
  std::unique_ptr<unsigned char[]> distConfig(files->getFileData("dist.config", "rb", &size));
  if (distConfig && size) applyDistConfig(std::string(reinterpret_cast<char*>(distConfig.get()), size), getLaunchParams());

  director->m_strCurrentModule = requested;
  CCLuaEngine* engine = CCLuaEngine::existingEngine();
  lua_State* L = engine ? engine->getLuaStack()->getLuaState() : nullptr;
  registerNativeApis(L);
  unloadScriptModules();
  LuaClientSocket::destroyAll();
  // A name returned by the script overrides the launch value, including one from "dist.config". It
  // has to be settled before the loading screen is read, since that is looked up by this name.
  const std::string chosen = scriptSwitchToModule(L);
  if (!chosen.empty()) getLaunchParams().launch = chosen;
  readLoadingScreenConfig(getLaunchParams().launch, "", loadingScreen);
}

MainScriptOutcome runSwitchedModuleMainScript(CCDirector* director) {
  const std::string& module = director->m_strCurrentModule;
  // Uses the module recorded by enterSwitchedModule, which must therefore have run first.
  if (module.empty()) return runMainScript();
  return runModuleMainScript(moduleFolder(CCFileUtils::sharedFileUtils()->getWritablePath(), module));
}
