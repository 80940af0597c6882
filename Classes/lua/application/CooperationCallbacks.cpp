// CooperationCallbacks; see CooperationCallbacks.h.
#include "CooperationCallbacks.h"

#include "CCCommon.h"
#include "DeviceOrientation.h"
#include "ScriptHandlerCall.h"

// Hands platform results to the Lua handlers kept in one process-wide object. Each answer
// operation opens a call on its slot, appends the arguments in the order the script receives them
// and then fires it. Battery and signal operations record their values first, so that a handler
// registered later can be told the last report. Login and orientation answers release their
// handler; the other reports keep theirs for the next one.
CooperationCallbacks& CooperationCallbacks::instance() {
  static CooperationCallbacks* callbacks = new CooperationCallbacks();  // outlives the Lua engine at exit
  return *callbacks;
}

namespace {

// Gives both login answers the same argument list: "SUCCESS", two numbers, three texts and a last
// number. The release flag alone decides whether the handler survives the call.
void callLoginAnswer(LuaHandlerSlot& slot, int a, int b, const std::string& s1, const std::string& s2,
                     const std::string& s3, int c, bool release) {
  ScriptHandlerCall answer(slot);
  answer.text("SUCCESS").number(a).number(b).text(s1).text(s2).text(s3).number(c);
  if (release) {
    answer.callReleasing();
  } else {
    answer.call();
  }
}

}  // namespace

void CooperationCallbacks::loginSucceeded(int a, int b, const std::string& s1, const std::string& s2,
                                          const std::string& s3, int c) {
  callLoginAnswer(loginHandler, a, b, s1, s2, s3, c, true);
}

// The handler stays stored, so later re-logins reach it without a new registration.
void CooperationCallbacks::reLoginSucceeded(int a, int b, const std::string& s1, const std::string& s2,
                                            const std::string& s3, int c) {
  callLoginAnswer(reLoginHandler, a, b, s1, s2, s3, c, false);
}

void CooperationCallbacks::loginFailed(int code) {
  ScriptHandlerCall(loginHandler).text("FAIL").number(code).callReleasing();
}

void CooperationCallbacks::loginCancelled(int code) {
  ScriptHandlerCall(loginHandler).text("USER_CANCEL").number(code).callReleasing();
}

// The login handler is dropped before the logout handler runs. In the other order, a script that
// starts a new login from inside its logout handler would lose the handler it had just stored.
void CooperationCallbacks::loggedOut(int code) {
  loginHandler.set(0);
  ScriptHandlerCall(logoutHandler).text("logout").number(code).call();
}

void CooperationCallbacks::batteryChanged(int level, bool charging) {
  batteryLevel = level;
  batteryCharging = charging;
  ScriptHandlerCall(batteryHandler).number(level).flag(charging).call();
}

void CooperationCallbacks::signalLevelChanged(int level, bool flag) {
  signalLevel = level;
  signalFlag = flag;
  ScriptHandlerCall(signalLevelHandler).number(level).flag(flag).call();
}

void CooperationCallbacks::signalStatusChanged(int status) {
  signalStatus = status;
  ScriptHandlerCall(signalStatusHandler).number(status).call();
}

// One-shot: the handler is released with the call, so a script has to register again to hear of
// the next change.
void CooperationCallbacks::orientationChanged(int first, int second) {
  ScriptHandlerCall(orientationHandlerSlot()).number(first).number(second).callReleasing();
}

void CooperationCallbacks::rechargeResult(const std::string& result) {
  ScriptHandlerCall(rechargeHandler).text(result).call();
}

void CooperationCallbacks::regularizeResult(const std::string& s1, const std::string& s2, const std::string& s3) {
  ScriptHandlerCall(regularizeHandler).text(s1).text(s2).text(s3).call();
}

void CooperationCallbacks::shareResult(const std::string& s1, const std::string& s2) {
  ScriptHandlerCall(shareHandler).text(s1).text(s2).call();
}

std::string CooperationCallbacks::getExternalStoragePath() {
  cocos2d::CCLog("getExternalStoragePath");
  return std::string();
}

bool CooperationCallbacks::installApp(const std::string&) { return true; }
