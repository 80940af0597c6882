// The partner-platform services the scripts call on every platform (login,
// payment, sharing, voice, push, battery and signal reports). This desktop
// client has no partner SDK: one process-wide object keeps the handlers the
// scripts give it, answers the few reports it can make itself (battery,
// signal level, logout), and the answer operations below stand ready for a
// platform layer that reports results.
#pragma once

#include <string>

#include "LuaHandlerSlot.h"

class CooperationCallbacks {
 public:
  // Created on first use; kept to the end of the process, past the Lua engine.
  static CooperationCallbacks& instance();

  LuaHandlerSlot loginHandler;
  LuaHandlerSlot reLoginHandler;
  LuaHandlerSlot logoutHandler;
  LuaHandlerSlot fullApkHandler;
  int batteryLevel = 0;
  bool batteryCharging = false;
  LuaHandlerSlot batteryHandler;
  int signalLevel = 0;
  bool signalFlag = true;
  LuaHandlerSlot signalLevelHandler;
  int signalStatus = 0;
  LuaHandlerSlot signalStatusHandler;
  LuaHandlerSlot rechargeHandler;
  LuaHandlerSlot regularizeHandler;
  LuaHandlerSlot shareHandler;

  // Answer operations: each calls its handler when one is stored.
  void loginSucceeded(int a, int b, const std::string& s1, const std::string& s2, const std::string& s3, int c);
  void reLoginSucceeded(int a, int b, const std::string& s1, const std::string& s2, const std::string& s3, int c);
  void loginFailed(int code);
  void loginCancelled(int code);
  void loggedOut(int code);
  void batteryChanged(int level, bool charging);
  void signalLevelChanged(int level, bool flag);
  void signalStatusChanged(int status);
  void orientationChanged(int first, int second);
  void rechargeResult(const std::string& result);
  void regularizeResult(const std::string& s1, const std::string& s2, const std::string& s3);
  void shareResult(const std::string& s1, const std::string& s2);
  // No external storage here: logs the query and answers "".
  std::string getExternalStoragePath();
  // Installing a package is a partner platform's service: nothing is done
  // here, and the answer is true. The updater's own full package starts
  // through its own path, after its digest is checked.
  bool installApp(const std::string& packagePath);

 private:
  CooperationCallbacks() = default;
};
