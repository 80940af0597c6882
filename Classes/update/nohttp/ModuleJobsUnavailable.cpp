// Built only while the HTTP request class is not part of the build: a module
// that needs files then fails with a clear text instead of waiting forever.
#include "GameLog.h"
#include "ModuleJob.h"
#include "Updater.h"

void Updater::updateModule(const std::string& moduleName, void (*jobCallback)(void*, int, void*), void* context) {
    if (isModuleCurrent(moduleName)) {
        jobCallback(context, kModuleJobCurrent, nullptr);
        return;
    }
    appLog("Unable to update module " + moduleName + ": this build has no HTTP transfers");
    static std::string text;
    text = "文件更新失败： 请重试。";
    jobCallback(context, kModuleJobFailed, const_cast<char*>(text.c_str()));
}
