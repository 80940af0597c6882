// Brings the launched module, every module it depends on and the lobby's
// bound module up to date, one module after the other, and records the
// application version at the end. Progress, completion and failure go to the
// caller's callback on the main thread.
#pragma once

#include <set>
#include <string>
#include <vector>

// Codes of the progress callback.
enum ModuleUpdateProgress {
    kModuleProgress = 0,      // data: ModuleProgress
    kModulesAllDone = 1,      // data: bool* (some module was updated)
    kModuleUpdateFailed = 2,  // data: the failure text (const char*)
    kPackageComplete = 3,     // the full package is stored (package installer only)
};

struct ModuleProgress {
    const char* module;  // null for the full package
    float fraction;
};

typedef void (*ModuleProgressCallback)(void* context, int code, void* data);

// Adds the module and, recursively, the modules of its "depends" to the set.
// Names that are not plain folder names are refused with a log line.
void collectModules(const std::string& module, std::set<std::string>& modules);
std::vector<std::string> getModuleClosure(const std::string& module);

class ModuleUpdater {
 public:
    static ModuleUpdater& getInstance();
    static void updateModules(const std::string& moduleName, ModuleProgressCallback progressCallback,
                              ModuleProgressCallback stateCallback, void* context);

    void start(const std::string& moduleName, ModuleProgressCallback progressCallback,
               ModuleProgressCallback stateCallback, void* context);

    // Drops the callbacks when they belong to this context (a caller that goes
    // away while a run is still going).
    void forgetContext(void* context);

    // Modules finished in this process (current or updated).
    const std::set<std::string>& doneModules() const { return m_done; }

 private:
    ModuleUpdater() = default;
    void next();
    static void onModuleEvent(void* self, int code, void* data);
    void handleModuleEvent(int code, void* data);

    std::string m_moduleName;
    ModuleProgressCallback m_progressCallback = nullptr;
    ModuleProgressCallback m_stateCallback = nullptr;
    void* m_context = nullptr;
    std::set<std::string> m_done;
    std::set<std::string> m_toVisit;
    std::string m_current;
    std::set<std::string> m_failed;
    std::string m_failureText;
    bool m_updated = false;
};
