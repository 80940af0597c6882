// The native side of the scripts' cooperation functions. Each answers with
// the fixed result of a service this platform does not have, or keeps the
// handler the scripts give it in the cooperation service (CooperationCallbacks.h).
#pragma once

#include <string>

#include "tolua_fix.h"

void cooperationLoginLua(bool a, LUA_FUNCTION handler, const char* b, bool c, const char* d, bool e);
void cooperationLogoutLua();
void cooperationSetReLoginCallbackLua(LUA_FUNCTION handler);
void cooperationSetLogoutCallbackLua(LUA_FUNCTION handler);
void cooperationUpdateFullApkLua(LUA_FUNCTION handler);
void setLoginParamLua(const char* param);
bool cooperationRechargeLua(double amount, const char* a, const char* b);
void cooperationSetRechargeCallbackLua(LUA_FUNCTION handler);
bool cooperationSmsPayLua(double amount, const char* a, const char* b, const char* c);
bool cooperationShareLua(const char* a, const char* b, const char* c, const char* d, double target);
void cooperationSetShareCallbackLua(LUA_FUNCTION handler);
void cooperationCopyToWechatLua(const char* text);
bool cooperationRegularizeLua();
void cooperationSetRegularizeCallbackLua(LUA_FUNCTION handler);
// The handler is never called, so it is released at once.
void cooperationSetVoiceCallbackLua(LUA_FUNCTION handler);
void cooperationInitRecordLua(const char* text);
void cooperationStartRecordLua();
void cooperationStopRecordLua();
void cooperationStartPlayLua(const char* text);
void cooperationStopPlayLua();
void cooperationDownloadLua(const char* text);
void cooperationUploadLua(const char* text);
void cooperationDeleteRecordLua(const char* text);
// Calls the new handler at once with the last battery report (0, false).
void cooperationSetBatteryChangedCallbackLua(LUA_FUNCTION handler);
// Calls the new handler at once with the last signal report (0, true).
void cooperationSetSignalLevelChangedCallbackLua(LUA_FUNCTION handler);
void cooperationSetSignalStatusChangedCallbackLua(LUA_FUNCTION handler);
// The service's installApp, which does nothing; the scripts get no result.
void cooperationInstallAppLua(const char* path);
bool cooperationCheckAppInstalledLua(const char* package);
const char* cooperationGetExtraParamsLua();
const char* CooperationGetPhoneNoLua();
const char* cooperationGetLocationLua();
const char* cooperationGetJumpRoomIDLua();
void cooperationResetJumpRoomIDLua();
const char* cooperationGetUnionIDLua();
void submitExtendDataLua(const char* data);
bool cooperationStartAppMsgPushLua(const char* text);
bool cooperationEnableAppMsgPushLua(const char* text, bool enable);
