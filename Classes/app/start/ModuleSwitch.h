// Switching between script modules at run time. A script's switchGame posts
// the request; at the start of the next main-loop pass the director calls
// switchToGameModule, which replaces the running scene with a switch scene
// and drops everything the old module left in the engine's caches. When the
// switch scene is entered, enterSwitchedModule points the file search at the
// new module, re-registers the native APIs and unloads the old module's
// packages; a moment later (so the loading screen is drawn first) the new
// module's "plaza/main" runs: a game module's from its own folder only, so a
// module that is not there fails to start instead of running the start
// module's script found at the resource root. Main thread only.
#pragma once

#include "MainScript.h"

namespace cocos2d {
class CCDirector;
}

struct LoadingScreenConfig;

// The director's switch callback.
void switchToGameModule();

// The parts of the switch that need no window, in order; the switch runs
// them from switchToGameModule and from the switch scene.
// Saves the start module's search paths and launch parameters when the
// start module is the one being left.
void saveStartModuleState(cocos2d::CCDirector* director);
// Empties the texture, sprite-frame and path caches, stops sound, removes
// scheduled script functions and running actions, detaches HTTP listeners.
void purgeModuleResources(cocos2d::CCDirector* director);
// Search paths, "dist.config", current module, API registration, package
// unloading, script sockets, g_SwitchToModule and the loading screen of the
// module that will run.
void enterSwitchedModule(cocos2d::CCDirector* director, LoadingScreenConfig& loadingScreen);
// Runs the first script of the module entered: the start module's through
// the search paths, a game module's only from its module folder.
MainScriptOutcome runSwitchedModuleMainScript(cocos2d::CCDirector* director);
