// App-download script functions; see AppDownloadScriptFunctions.h.
#include "AppDownloadScriptFunctions.h"

#include "LuaHandlerSlot.h"
#include "ScriptHandlerCall.h"
#include "AppInstaller.h"
#include "ModuleUpdater.h"

namespace {

// Starts package downloads for the scripts and turns the downloader's progress codes into calls of
// one Lua handler. Both entry points store the handler before they start the download, so a report
// made during the start already reaches it. Progress and success leave the handler stored, while
// failure releases it.
LuaHandlerSlot& appDownloadSlot() {
  static LuaHandlerSlot* slot = new LuaHandlerSlot();  // outlives the Lua engine at exit
  return *slot;
}

std::string textOrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void appDownloadCallback(void*, int code, void* data) {
  LuaHandlerSlot& slot = appDownloadSlot();
  switch (code) {
    case kModuleProgress: {
      // The type behind data depends on the code: a ModuleProgress here, a C string for a failure.
      // The casts are unchecked, so the sender must keep to this pairing.
      const auto* progress = static_cast<const ModuleProgress*>(data);
      ScriptHandlerCall(slot).text("downloading").number(progress != nullptr ? progress->fraction : 0.0f).call();
      break;
    }
    case 1:
    case kPackageComplete:
      // Kept: starting the downloaded package may still fail, and the
      // script must hear that too.
      ScriptHandlerCall(slot).text("succeeded").call();
      break;
    case kModuleUpdateFailed: {
      ScriptHandlerCall failed(slot);
      failed.text("failed");
      if (data != nullptr) {
        failed.text(static_cast<const char*>(data));
      } else {
        // An explicit nil keeps the failure call at two arguments.
        failed.nil();
      }
      failed.callReleasing();
      break;
    }
    default:
      break;
  }
}

void downloadAndInstallAppLua(const char* appName, LUA_FUNCTION handler) {
  appDownloadSlot().set(handler);
  AppInstaller::downloadAndInstall(textOrEmpty(appName), appDownloadCallback, nullptr);
}

void downloadAndInstallAppFromURLLua(const char* url, LUA_FUNCTION handler) {
  appDownloadSlot().set(handler);
  AppUpdater::downloadAppFromURL(textOrEmpty(url), appDownloadCallback, nullptr);
}
