// A module job fetches the module's version file (its file list) first, then
// every listed file that is missing or differs. The files go to the fetch
// pool's workers all at once; the workers take them in path order, at most
// maxDownloadThread at a time, and try each up to three times. Every ended
// attempt comes back here on the main thread, where the job's maps and the
// events live. Files wait in the update folder until the whole module is
// there; then they are put into the working folder in path order with the
// version file last (moved where both folders share a file system, else
// copied), so a copy that fails leaves the module marked out of date and the
// next run fetches it again.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CCCommon.h"
#include "CCFileUtils.h"
#include "GameLog.h"
#include "HeldWorkingFolders.h"
#include "ModuleJob.h"
#include "OutsideLogText.h"
#include "UpdateFolders.h"
#include "UpdaterImpl.h"
#include "FileList.h"

namespace {

std::string versionFileOf(const std::string& module) {
    return module + "/" + module + "_version.json";
}

int32_t countOf(const std::map<std::string, FileEntry>& files) {
    return static_cast<int32_t>(files.size());
}

// Removes, folder by folder below the root, the temporaries a killed process
// left in the working folders of the folders of the paths, with a game-log
// line per folder that had any ("Removed 2 unfinished copies in ...").
void removeLeftoversOf(const std::string& root, const std::vector<std::string>& paths, const std::string& what) {
    std::set<std::string> folders;
    for (const std::string& path : paths) {
        const size_t slash = path.rfind('/');
        folders.insert(slash == std::string::npos ? std::string() : path.substr(0, slash));
    }
    for (const std::string& folder : folders) {
        const int removed = removeLeftoverTemporariesIn(root, folder);
        if (removed == 0) continue;
        appLog("Removed " + std::to_string(removed) + " unfinished " + what + " in " + root +
               outsideTextForLog(folder.empty() ? "" : "/" + folder));
    }
}

// A process killed while it copied a file into place leaves that file's
// temporary copy in the working folder of its folder; the next install into
// that folder clears it away.
void removeLeftoversOfInstall(const std::vector<std::string>& installed) {
    removeLeftoversOf(getWorkingFolder(), installed, "copies");
}

// A process killed while it wrote a download on a file system without
// unnamed files leaves its named temporary (up to the file's size) in the
// update folder, which only a completed run empties; the module's next
// downloads clear away those in the working folders of its folders (never a
// live one, which its writer holds locked).
void removeLeftoversOfDownloads(const std::string& versionFile, const std::map<std::string, FileEntry>& pending) {
    std::vector<std::string> paths{versionFile};
    for (const auto& entry : pending) paths.push_back(entry.first);
    removeLeftoversOf(getUpdateFolder(), paths, "downloads");
}

// Puts the files from the update folder into the working folder in the
// given order: each is moved there when both lie on one file system, else
// copied through a temporary in the working folder of its folder, one per
// folder for the whole install. Before the version file, which marks the
// module current, every file placed so far is put on disk, so not even a
// power cut can leave the module marked current with files missing or empty.
bool installFiles(const std::vector<std::string>& order, const std::string& versionFile) {
    HeldWorkingFolders held;
    std::set<std::string> folders;
    for (const std::string& path : order) {
        const std::string source = getUpdateFolder() + "/" + path;
        const std::string target = getWorkingFolder() + "/" + path;
        if (path == versionFile && !putFileSystemsOnDisk(folders)) {
            appLog("Unable to put the files of " + outsideTextForLog(target) + " on disk");
            return false;
        }
        if (!moveOrCopyFileCreatingFolders(source, target, held)) {
            appLog("Unable to copy " + outsideTextForLog(source) + " to " + outsideTextForLog(target));
            return false;
        }
        folders.insert(target.substr(0, target.rfind('/') + 1));
    }
    return true;
}

bool isHttps(const std::string& url) {
    std::string head = url.substr(0, 5);
    for (char& c : head) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return head == "https";
}

}  // namespace

// ---- Updater ----

void Updater::updateModule(const std::string& moduleName, void (*jobCallback)(void*, int, void*), void* context) {
    if (isModuleCurrent(moduleName)) {
        jobCallback(context, kModuleJobCurrent, nullptr);
        return;
    }
    appLog("updating module:\r\n\t");
    // A module's name may come from a downloaded module.config.
    appLog(outsideTextForLog(moduleName));
    jobCallback(context, kModuleJobStarted, const_cast<char*>(moduleName.c_str()));
    const int id = m_impl->nextJobId++;
    std::unique_ptr<ModuleJob> created(new ModuleJob());
    ModuleJob& job = *created;
    job.id = id;
    job.module = moduleName;
    job.callback = jobCallback;
    job.context = context;
    job.downloadWorkingFolders = std::make_shared<HeldWorkingFolders>();
    m_impl->jobs[id] = std::move(created);
    FileEntry entry;
    entry.path = versionFileOf(moduleName);
    job.running[entry.path] = entry;
    m_impl->startFileFetch(job, entry, true);
}

// ---- Updater::Impl ----

void Updater::Impl::startFileFetch(ModuleJob& job, const FileEntry& entry, bool isList) {
    FileFetchOrder order;
    order.jobId = job.id;
    order.path = entry.path;
    order.url = fileUrl(entry.path);
    order.md5 = entry.md5;
    order.listedSize = entry.listedSize;
    order.saveFile = getUpdateFolder() + "/" + entry.path;
    if (isHttps(order.url)) {
        order.caBundle = cocos2d::CCFileUtils::sharedFileUtils()->fullPathForFilename("cacert.pem");
    }
    order.isList = isList;
    order.failedAttempts = entry.failedAttempts;
    order.heldWorkingFolders = job.downloadWorkingFolders;
    fetchPool.setWorkerLimit(manifest.maxDownloadThread);
    fetchPool.submit(std::move(order));
}

void Updater::Impl::continueJob(ModuleJob& job) {
    // Every waiting file goes to the workers now; the pool's worker count
    // bounds how many are in transfer at once.
    while (!job.pending.empty()) {
        FileEntry entry = job.pending.begin()->second;
        job.pending.erase(job.pending.begin());
        entry.storedBytes = 0;
        job.running[entry.path] = entry;
        startFileFetch(job, entry, entry.path == versionFileOf(job.module));
    }
    if (!job.pending.empty() || !job.running.empty()) return;

    if (job.failed.empty()) {
        // The version file goes last: until it is in place the module stays
        // out of date, so a failed copy is fetched again next time.
        const std::string versionFile = versionFileOf(job.module);
        std::vector<std::string> order;
        for (const auto& completed : job.completed) {
            if (completed.first != versionFile) order.push_back(completed.first);
        }
        if (job.completed.count(versionFile) != 0) order.push_back(versionFile);
        if (installFiles(order, versionFile)) {
            removeLeftoversOfInstall(order);
            ModuleJobCallback callback = job.callback;
            void* context = job.context;
            jobs.erase(job.id);
            if (callback != nullptr) callback(context, kModuleJobUpdated, nullptr);
            return;
        }
    }
    failJob(job, "文件更新失败：" + job.errorText + " 请重试。");
}

void Updater::Impl::failJob(ModuleJob& job, const std::string& text) {
    // Nothing drives a failed job again (a retry starts a new one), so it
    // leaves the map before its failure is reported: a result still on its
    // way finds no job and is dropped. It is freed once the report returns,
    // as the text the report hands on lives in it until then.
    std::unique_ptr<ModuleJob> released;
    const auto found = jobs.find(job.id);
    if (found != jobs.end()) {
        released = std::move(found->second);
        jobs.erase(found);
    }
    job.errorText = text;
    if (job.callback != nullptr) job.callback(job.context, kModuleJobFailed, const_cast<char*>(job.errorText.c_str()));
}

void Updater::Impl::onFetchResult(const FileFetchResult& result) {
    const auto found = jobs.find(result.order.jobId);
    if (found == jobs.end()) return;
    ModuleJob& job = *found->second;
    if (job.running.count(result.order.path) == 0) return;
    const std::string& path = result.order.path;
    switch (result.outcome) {
        case FileFetchOutcome::Stored:
            onFileStored(job, result);
            return;
        case FileFetchOutcome::BadStatus:
            appLog("Unable to download " + outsideTextForLog(result.order.url) + ", status code = " +
                   std::to_string(result.status));
            job.errorText = "文件 " + path + "下载失败。";
            break;
        case FileFetchOutcome::Md5Mismatch:
            appLog("Unable to download " + outsideTextForLog(result.order.url) + ": md5 should be " +
                   outsideTextForLog(result.order.md5) + ", but " + result.computedMd5 + " got.");
            job.errorText = "文件 " + path + " 校验失败。";
            break;
        case FileFetchOutcome::SaveFailed:
            appLog("Unable to save " + outsideTextForLog(path) + " to " + outsideTextForLog(result.order.saveFile));
            job.errorText = "无法保存更新文件到 " + result.order.saveFile + "。请重新下载游戏安装包。";
            break;
        case FileFetchOutcome::TransferFailed:
            job.errorText = "文件 " + path + " 下载出错。";
            break;
    }
    onFileError(job, result);
}

void Updater::Impl::onFileStored(ModuleJob& job, const FileFetchResult& result) {
    const int id = job.id;
    const std::string& path = result.order.path;
    FileEntry& entry = job.running[path];
    entry.storedBytes = entry.listedSize;
    job.bytesCompleted += entry.listedSize;
    job.completed[path] = entry;
    reportFileProgress(job, path, false);
    if (jobs.find(id) == jobs.end()) return;
    job.running.erase(path);
    if (result.order.isList) {
        onFileListDownloaded(job, path, result.storedBody);
    } else {
        continueJob(job);
    }
}

void Updater::Impl::onFileError(ModuleJob& job, const FileFetchResult& result) {
    const int id = job.id;
    const std::string& path = result.order.path;
    appLog("Unable to download " + outsideTextForLog(result.order.url) + ", error code = " +
           std::to_string(result.curlCode) + ", reason = " + outsideTextForLog(result.curlError) +
           ", response = " + outsideTextForLog(result.responseText) +
           ", header = " + outsideTextForLog(result.responseHeaders));
    FileEntry& entry = job.running[path];
    entry.failedAttempts += 1;
    entry.storedBytes = 0;
    cocos2d::CCLog("Download %s failed, failed count = %i", path.c_str(), entry.failedAttempts);
    // A file with attempts left is already queued again by the pool, so it
    // stays running; the pool and this count agree on the three attempts.
    if (!result.retried) job.failed[path] = entry;
    reportFileProgress(job, path, true);
    if (jobs.find(id) == jobs.end()) return;
    if (!result.retried) job.running.erase(path);
    continueJob(job);
}

void Updater::Impl::reportFileProgress(ModuleJob& job, const std::string& path, bool failed) {
    if (job.callback == nullptr) return;
    const int32_t listed = job.running[path].listedSize;
    FileProgress progress{job.module.c_str(), path.c_str(), listed, failed ? -1 : listed,
                          countOf(job.completed), job.bytesCompleted, job.totalBytes, countOf(job.failed)};
    job.callback(job.context, kModuleJobFileEnded, &progress);
}

void Updater::Impl::onFileListDownloaded(ModuleJob& job, const std::string& listPath, const std::string& body) {
    const FileListResult list = parseFileList(job.module, body);
    if (!list.valid) {
        // Nothing would use it; it would only wait for the end of a whole run.
        std::remove((getUpdateFolder() + "/" + listPath).c_str());
        if (!list.unsafePath.empty()) {
            appLog("Refusing the file list of " + job.module + ": unsafe path \"" + outsideTextForLog(list.unsafePath) +
                   "\"");
        }
        failJob(job, listPath + " 解析失败。" + " 请重试。");
        return;
    }
    int64_t total = 0;
    const std::string versionFile = versionFileOf(job.module);
    for (const FileListItem& item : list.items) {
        // The version file is already fetched; listing it again would fetch
        // it as the list once more, without end.
        if (item.path == versionFile) continue;
        FileEntry entry;
        entry.path = item.path;
        entry.listedSize = item.size;
        entry.md5 = item.md5;
        job.pending[item.path] = entry;
        total += item.size;
    }
    job.totalBytes = total > 2147483647 ? 2147483647 : static_cast<int32_t>(total);
    removeLeftoversOfDownloads(versionFile, job.pending);
    if (job.callback != nullptr) {
        FileListSummary summary{job.module.c_str(), static_cast<int32_t>(job.pending.size()), job.totalBytes};
        const int id = job.id;
        job.callback(job.context, kModuleJobListRead, &summary);
        if (jobs.find(id) == jobs.end()) return;
    }
    continueJob(job);
}
