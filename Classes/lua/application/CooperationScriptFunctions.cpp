// Cooperation functions of the scripts; see CooperationScriptFunctions.h.
// Arguments that only a partner SDK would read are taken and ignored.
#include "CooperationScriptFunctions.h"

#include "CCCommon.h"
#include "CooperationCallbacks.h"
#include "ScriptHandlerCall.h"

namespace {

// Gives the scripts the complete set of partner functions on a platform without a partner SDK.
// Setters store their handler in the shared CooperationCallbacks object, requests such as payment
// or sharing answer false without calling a handler, and the text queries return one shared
// constant. Logout and the battery and signal-level setters differ: they call a handler before
// they return to the script.
CooperationCallbacks& service() { return CooperationCallbacks::instance(); }

// Static storage keeps the returned pointer valid after the query functions return; callers must
// neither free it nor write to it.
const char kNothing[] = "";

}  // namespace

// Only stores the handler; no login starts here. It waits in its slot until a login answer
// releases it, a logout clears it or another login call replaces it.
void cooperationLoginLua(bool, LUA_FUNCTION handler, const char*, bool, const char*, bool) {
  service().loginHandler.set(handler);
}

// Logout completes within this call: the login handler is dropped, and the logout handler hears
// "logout" and 1.
void cooperationLogoutLua() { service().loggedOut(1); }

void cooperationSetReLoginCallbackLua(LUA_FUNCTION handler) { service().reLoginHandler.set(handler); }

void cooperationSetLogoutCallbackLua(LUA_FUNCTION handler) { service().logoutHandler.set(handler); }

void cooperationUpdateFullApkLua(LUA_FUNCTION handler) { service().fullApkHandler.set(handler); }

void setLoginParamLua(const char*) {}

bool cooperationRechargeLua(double, const char*, const char*) { return false; }

void cooperationSetRechargeCallbackLua(LUA_FUNCTION handler) { service().rechargeHandler.set(handler); }

bool cooperationSmsPayLua(double, const char*, const char*, const char*) {
  cocos2d::CCLog("cooperationSmsPay");
  return false;
}

bool cooperationShareLua(const char*, const char*, const char*, const char*, double) { return false; }

void cooperationSetShareCallbackLua(LUA_FUNCTION handler) { service().shareHandler.set(handler); }

void cooperationCopyToWechatLua(const char*) {}

bool cooperationRegularizeLua() { return false; }

void cooperationSetRegularizeCallbackLua(LUA_FUNCTION handler) { service().regularizeHandler.set(handler); }

void cooperationSetVoiceCallbackLua(LUA_FUNCTION handler) { releaseScriptHandler(handler); }

void cooperationInitRecordLua(const char*) {}
void cooperationStartRecordLua() {}
void cooperationStopRecordLua() {}
void cooperationStartPlayLua(const char*) {}
void cooperationStopPlayLua() {}
void cooperationDownloadLua(const char*) {}
void cooperationUploadLua(const char*) {}
void cooperationDeleteRecordLua(const char*) {}

// The handler has to be in its slot first, because the immediate call is made through that slot.
// After batteryChanged(80, true), for example, a newly set handler hears 80 and true at once, and
// stays stored for later changes.
void cooperationSetBatteryChangedCallbackLua(LUA_FUNCTION handler) {
  CooperationCallbacks& callbacks = service();
  callbacks.batteryHandler.set(handler);
  ScriptHandlerCall(callbacks.batteryHandler).number(callbacks.batteryLevel).flag(callbacks.batteryCharging).call();
}

void cooperationSetSignalLevelChangedCallbackLua(LUA_FUNCTION handler) {
  CooperationCallbacks& callbacks = service();
  callbacks.signalLevelHandler.set(handler);
  ScriptHandlerCall(callbacks.signalLevelHandler).number(callbacks.signalLevel).flag(callbacks.signalFlag).call();
}

// Unlike the battery and signal-level setters, this one makes no immediate call; the handler first
// hears of the next signalStatusChanged.
void cooperationSetSignalStatusChangedCallbackLua(LUA_FUNCTION handler) {
  service().signalStatusHandler.set(handler);
}

// A null path is replaced because building a std::string from a null pointer is undefined.
void cooperationInstallAppLua(const char* path) { service().installApp(path != nullptr ? path : ""); }

bool cooperationCheckAppInstalledLua(const char*) { return false; }
const char* cooperationGetExtraParamsLua() { return kNothing; }
const char* CooperationGetPhoneNoLua() { return kNothing; }
const char* cooperationGetLocationLua() { return kNothing; }
const char* cooperationGetJumpRoomIDLua() { return kNothing; }
void cooperationResetJumpRoomIDLua() {}
const char* cooperationGetUnionIDLua() { return kNothing; }
void submitExtendDataLua(const char*) {}
bool cooperationStartAppMsgPushLua(const char*) { return false; }
bool cooperationEnableAppMsgPushLua(const char*, bool) { return false; }
