// The scripts' two ways to fetch and install the full application package:
// by application name (the logon server names the package) or by URL. Both
// share one handler slot; every new call replaces the handler, which hears
// "downloading" with the fraction, then "succeeded" or "failed" with a text,
// and "failed" with the reason after "succeeded" when the downloaded package
// cannot be started (the program then goes on).
#pragma once

#include "tolua_fix.h"

void downloadAndInstallAppLua(const char* appName, LUA_FUNCTION handler);
void downloadAndInstallAppFromURLLua(const char* url, LUA_FUNCTION handler);

// The downloader's callback (context, progress code, data) that reaches the handler.
void appDownloadCallback(void* context, int code, void* data);
