// Application, window and frame functions for the scripts; see
// ScriptAppFunctions.h.
#include "ScriptAppFunctions.h"

#include "CCDirector.h"
#include "CCFrameGate.h"
#include "GameLog.h"
#include "LaunchText.h"
#include "ModuleName.h"
#include "SocketEventDispatcher.h"
#include "WindowSizing.h"

using namespace cocos2d;

// Forwards script requests to the director, the window, the frame flags, the socket dispatcher and
// the log. Null texts become empty ones on the way, and a module switch is the one request whose
// argument is checked.
const char* platformLua() { return "win32"; }

std::string getStartupParamsLua() { return getStartupParams(); }

void setWin32SizeByModuleLua(const char* module) { setWin32SizeByModule(module ? module : ""); }

void switchGameLua(const char* module) {
  const std::string name = module ? module : "";
  // The empty name has to bypass the folder-name check, since it asks for the start module.
  if (!name.empty() && !isPlainFolderName(name)) {
    appLog("switchGame: refused module name that is not a plain folder name");
    return;
  }
  CCDirector::sharedDirector()->postSwitchGame(name);
}

void setFrameSkippingLua(bool on) { s_bFrameSkipping = on; }

void setRedrawThisFrameLua(bool on) { s_bRedrawThisFrame = on; }

void setHandleOneMsgInOneFrameLua(bool on) { SocketEventDispatcher::setHandleOneMsgInOneFrame(on); }

void setAnimationIntervalLua(float seconds) { CCDirector::sharedDirector()->setAnimationInterval(seconds); }

void logLua(const char* text) { appLog(text ? text : ""); }

void crashLua() {
  // Both the pointer and its target are volatile, so the compiler has to load the pointer and
  // perform the store. Otherwise it could drop the undefined write, and no fault would occur.
  volatile int* volatile nowhere = nullptr;
  *nowhere = 0;
}
