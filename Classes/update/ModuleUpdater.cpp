// Modules are visited in ascending name order, each once per run; "done"
// survives between runs so a retry after a failure skips what is finished.
// The module jobs themselves (downloads, checks, installation) belong to the
// Updater, which holds the manifest they work from.
#include "ModuleUpdater.h"

#include <rapidjson/document.h>

#include <cstdio>

#include "CCFileUtils.h"
#include "GameLog.h"
#include "LaunchParams.h"
#include "OutsideLogText.h"
#include "ModuleJob.h"
#include "SafeNames.h"
#include "UpdateFolders.h"
#include "Updater.h"

using cocos2d::CCFileUtils;

namespace {

std::string appVersionText(const std::string& version) {
    // One member, one blank after the colon, no line end; the value escaped
    // as JSON so any version text stays a valid file.
    std::string escaped;
    for (char c : version) {
        if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof(code), "\\u%04x", static_cast<unsigned char>(c));
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return "{\"applicationversion\": \"" + escaped + "\"}";
}

}  // namespace

void collectModules(const std::string& module, std::set<std::string>& modules) {
    if (modules.count(module) != 0) return;
    if (!isSafeModuleName(module)) {
        appLog("Refusing module name \"" + outsideTextForLog(module) + "\": not a plain folder name");
        return;
    }
    // Entered before its "depends" is read, so a circle ends: if a needs b and b needs a, the
    // second visit to a returns at the top. It also stays in the set when its config is missing or
    // unreadable, so a module that is not there yet still gets its update job.
    modules.insert(module);
    const std::string configPath = module + "/module.config";
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files->isFileExist(files->fullPathForFilename(configPath.c_str()))) {
        std::string line = configPath + " not found. Search paths = \r\n";
        for (const std::string& path : files->getSearchPaths()) line += path + "\r\n";
        appLog(line);
        return;
    }
    unsigned long size = 0;
    unsigned char* data = files->getFileData(configPath.c_str(), "rb", &size);
    if (data == nullptr) return;
    rapidjson::Document document;
    document.Parse(reinterpret_cast<const char*>(data), size);
    // Parse copies the strings into the document, so the buffer can go before the members are
    // read.
    delete[] data;
    if (document.HasParseError() || !document.IsObject()) return;
    const auto depends = document.FindMember("depends");
    if (depends == document.MemberEnd() || !depends->value.IsArray()) return;
    for (const rapidjson::Value& name : depends->value.GetArray()) {
        // Passing the length keeps an embedded NUL in the name, so the name check sees it and
        // refuses the name instead of accepting a shortened one.
        if (name.IsString()) collectModules(std::string(name.GetString(), name.GetStringLength()), modules);
    }
}

std::vector<std::string> getModuleClosure(const std::string& module) {
    std::set<std::string> modules;
    collectModules(module, modules);
    return std::vector<std::string>(modules.begin(), modules.end());
}

ModuleUpdater& ModuleUpdater::getInstance() {
    static ModuleUpdater instance;
    return instance;
}

void ModuleUpdater::updateModules(const std::string& moduleName, ModuleProgressCallback progressCallback,
                                  ModuleProgressCallback stateCallback, void* context) {
    getInstance().start(moduleName, progressCallback, stateCallback, context);
}

// The run itself goes on without callbacks and still records finished modules. A context other
// than the current one changes nothing, so a late call cannot silence a newer caller's run.
void ModuleUpdater::forgetContext(void* context) {
    if (m_context != context) return;
    m_progressCallback = nullptr;
    m_stateCallback = nullptr;
    m_context = nullptr;
}

void ModuleUpdater::start(const std::string& moduleName, ModuleProgressCallback progressCallback,
                          ModuleProgressCallback stateCallback, void* context) {
    m_moduleName = moduleName;
    m_progressCallback = progressCallback;
    m_stateCallback = stateCallback;
    m_context = context;
    m_updated = false;
    m_toVisit.clear();
    // A failure left from the last run would make next() report it at once instead of starting.
    m_failed.clear();
    collectModules(moduleName, m_toVisit);
    const std::string& bind = getLaunchParams().plazaBind;
    if (!bind.empty()) collectModules(bind, m_toVisit);
    next();
}

// Takes one step of the run: report a failure, finish, or start the next module's job.
// handleModuleEvent calls it again when a job ends, so one job runs at a time and a failure stops
// the modules still waiting.
void ModuleUpdater::next() {
    if (!m_failed.empty()) {
        if (m_progressCallback != nullptr) m_progressCallback(m_context, kModuleUpdateFailed,
                                                              const_cast<char*>(m_failureText.c_str()));
        return;
    }
    if (m_toVisit.empty()) {
        // An updated "module.config" may name modules that were not known.
        collectModules(m_moduleName, m_toVisit);
        // If a is done and its new config names b, the set is now {a, b}: a is skipped below, b is
        // updated, and the next pass finds both done and finishes. The set is left filled for that
        // visit.
        for (const std::string& module : m_toVisit) {
            if (m_done.count(module) == 0) {
                next();
                return;
            }
        }
        m_toVisit.clear();
        // Reached only once the modules collected again are all done, so a failed run leaves the
        // recorded version as it was. The update folder is emptied after that, when the jobs no
        // longer need their downloads.
        writeFileAtomically(getWorkingFolder() + "/appversion.json",
                            appVersionText(Updater::getInstance().manifest().apkinfo.version));
        removeFolderContents(getUpdateFolder(), true);
        // The pointer leads to the member itself, which start() resets, so a receiver has to read
        // it before it starts another run.
        if (m_progressCallback != nullptr) m_progressCallback(m_context, kModulesAllDone, &m_updated);
        return;
    }
    // Copied before the erase, which destroys the string in the set.
    m_current = *m_toVisit.begin();
    m_toVisit.erase(m_toVisit.begin());
    if (m_done.count(m_current) != 0) {
        next();
        return;
    }
    // The record is a local and its name points into m_current, so a receiver that needs either
    // after the callback must copy it.
    ModuleProgress progress{m_current.c_str(), 0.0f};
    if (m_progressCallback != nullptr) m_progressCallback(m_context, kModuleProgress, &progress);
    Updater::getInstance().updateModule(m_current, &ModuleUpdater::onModuleEvent, this);
}

void ModuleUpdater::onModuleEvent(void* self, int code, void* data) {
    static_cast<ModuleUpdater*>(self)->handleModuleEvent(code, data);
}

void ModuleUpdater::handleModuleEvent(int code, void* data) {
    // The state callback sees every code after this updater has acted on it;
    // keep what it needs before next() can start another run.
    const ModuleProgressCallback stateCallback = m_stateCallback;
    void* const context = m_context;
    switch (code) {
        case kModuleJobCurrent:
        case kModuleJobUpdated: {
            if (code == kModuleJobUpdated) m_updated = true;
            ModuleProgress progress{m_current.c_str(), 1.0f};
            if (m_progressCallback != nullptr) m_progressCallback(m_context, kModuleProgress, &progress);
            // Recorded before next(), which would otherwise find the module unfinished and start
            // it again. The progress call comes earlier because it needs the name that is cleared
            // here.
            m_done.insert(m_current);
            m_current.clear();
            next();
            break;
        }
        case kModuleJobFileEnded: {
            const FileProgress* file = static_cast<const FileProgress*>(data);
            // The cast avoids integer division: 300 of 1200 bytes gives 0.25, not 0. A total of 0,
            // or the job's initial -1, gives 0.
            const float fraction =
                file->totalBytes > 0 ? static_cast<float>(file->bytesCompleted) / file->totalBytes : 0.0f;
            ModuleProgress progress{m_current.c_str(), fraction};
            if (m_progressCallback != nullptr) m_progressCallback(m_context, kModuleProgress, &progress);
            break;
        }
        case kModuleJobFailed:
            // The text is copied because next() reports it from the member. The module is not
            // added to m_done, so a later start() tries it again.
            m_failureText = data != nullptr ? static_cast<const char*>(data) : "";
            m_failed.insert(m_current);
            m_current.clear();
            next();
            appLog("Module update failed!\r\n\t");
            break;
        default:
            break;
    }
    if (code >= kModuleJobCurrent && code <= kModuleJobFailed && stateCallback != nullptr) {
        stateCallback(context, code, data);
    }
}
