// A module job fetches the module's version file (its file list) first, then
// every listed file that is missing or differs, at most maxDownloadThread at
// once, each tried up to three times. Files wait in the update folder until
// the whole module is there; then they are copied into the working folder in
// path order with the version file last, so a copy that fails leaves the
// module marked out of date and the next run fetches it again.
#include <cstring>

#include "CCCommon.h"
#include "GameLog.h"
#include "ModuleJob.h"
#include "UpdateFolders.h"
#include "UpdaterImpl.h"
#include "UnzipService.h"
#include "http/FileList.h"
#include "http/FileUpdateRequest.h"
#include "net/Md5Digest.h"

namespace {

const char kEncryptionSign[] = "QVRYENCRYPTION";
const size_t kEncryptionSignLength = 14;
const int kMaxAttempts = 3;

std::string versionFileOf(const std::string& module) {
    return module + "/" + module + "_version.json";
}

// The stored form of a body: an encrypted resource as it is, else the first
// entry of the zip it should be, else the body itself.
std::string storedBody(const unsigned char* bytes, unsigned int length) {
    if (length >= kEncryptionSignLength && std::memcmp(bytes, kEncryptionSign, kEncryptionSignLength) == 0) {
        return std::string(reinterpret_cast<const char*>(bytes), length);
    }
    unsigned char* entry = nullptr;
    unsigned int entrySize = 0;
    if (unzipFirstEntryFromMemory(bytes, length, &entry, &entrySize) && entry != nullptr) {
        std::string body(reinterpret_cast<const char*>(entry), entrySize);
        free(entry);
        return body;
    }
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

int32_t countOf(const std::map<std::string, FileEntry>& files) {
    return static_cast<int32_t>(files.size());
}

}  // namespace

// ---- Updater::Impl::FileUpdateRequest ----

Updater::Impl::FileUpdateRequest* Updater::Impl::FileUpdateRequest::create(Updater::Impl* owner, int jobId, const std::string& url,
                                             const std::string& path, const std::string& saveFolder, bool isList) {
    FileUpdateRequest* request = new FileUpdateRequest();
    request->jobId = jobId;
    request->path = path;
    request->saveFolder = saveFolder;
    request->owner = owner;
    request->isList = isList;
    request->url = url;
    if (!request->initWithDelegate(request, url.c_str(), kCCHTTPRequestMethodGET)) {
        request->release();
        return nullptr;
    }
    request->setConnectTimeout(5);
    request->setLowSpeedLimit(kUpdateLowSpeedBytes, kUpdateLowSpeedSeconds);
    request->autorelease();
    return request;
}

void Updater::Impl::FileUpdateRequest::onFinished(CCHTTPRequest*) {
    if (owner != nullptr) owner->onFileFinished(this);
}

void Updater::Impl::FileUpdateRequest::onFailed(CCHTTPRequest*) {
    if (owner != nullptr) owner->onFileFailed(this);
}

// ---- Updater ----

void Updater::updateModule(const std::string& moduleName, void (*jobCallback)(void*, int, void*), void* context) {
    if (isModuleCurrent(moduleName)) {
        jobCallback(context, kModuleJobCurrent, nullptr);
        return;
    }
    appLog("updating module:\r\n\t");
    appLog(moduleName);
    jobCallback(context, kModuleJobStarted, const_cast<char*>(moduleName.c_str()));
    const int id = m_impl->nextJobId++;
    std::unique_ptr<ModuleJob> created(new ModuleJob());
    ModuleJob& job = *created;
    job.id = id;
    job.module = moduleName;
    job.callback = jobCallback;
    job.context = context;
    m_impl->jobs[id] = std::move(created);
    const std::string listPath = versionFileOf(moduleName);
    FileEntry entry;
    entry.path = listPath;
    job.running[listPath] = entry;
    m_impl->startFileRequest(job, listPath, true);
}

// ---- Updater::Impl ----

void Updater::Impl::startFileRequest(ModuleJob& job, const std::string& path, bool isList) {
    const std::string url = fileUrl(path);
    FileUpdateRequest* request = FileUpdateRequest::create(this, job.id, url, path, getUpdateFolder(), isList);
    if (request == nullptr || !request->start()) {
        // Reported like a transfer error so the retry rules apply.
        appLog("Unable to start the download of " + url);
        if (request != nullptr) {
            request->retain();
            onFileFailed(request);
            request->release();
        }
    }
}

void Updater::Impl::continueJob(ModuleJob& job) {
    const int id = job.id;
    const int maxThreads = manifest.maxDownloadThread < 1 ? 1 : manifest.maxDownloadThread;
    while (static_cast<int>(job.running.size()) < maxThreads && !job.pending.empty()) {
        FileEntry entry = job.pending.begin()->second;
        job.pending.erase(job.pending.begin());
        entry.storedBytes = 0;
        job.running[entry.path] = entry;
        startFileRequest(job, entry.path, entry.path == versionFileOf(job.module));
        if (jobs.find(id) == jobs.end()) return;  // a failed start ended the job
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
        bool copied = true;
        for (const std::string& path : order) {
            const std::string source = getUpdateFolder() + "/" + path;
            const std::string target = getWorkingFolder() + "/" + path;
            if (!copyFileCreatingFolders(source, target)) {
                appLog("Unable to copy " + source + " to " + target);
                copied = false;
                break;
            }
        }
        if (copied) {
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
    // The job is kept for its diagnostics; it is no longer driven.
    job.errorText = text;
    if (job.callback != nullptr) job.callback(job.context, kModuleJobFailed, const_cast<char*>(job.errorText.c_str()));
}

void Updater::Impl::onFileFinished(FileUpdateRequest* request) {
    const auto found = jobs.find(request->jobId);
    if (found == jobs.end()) return;
    ModuleJob& job = *found->second;
    const auto running = job.running.find(request->path);
    if (running == job.running.end()) return;
    FileEntry& entry = running->second;

    const int status = request->getResponseStatusCode();
    if (status != 200) {
        appLog("Unable to download " + request->url + ", status code = " + std::to_string(status));
        job.errorText = "文件 " + request->path + "下载失败。";
        onFileError(job, request);
        return;
    }
    const std::string body = storedBody(request->getResponseBytes(), request->getResponseDataLength());
    if (!entry.md5.empty()) {
        const std::string computed = md5HexOfBytes(body.data(), body.size());
        if (computed != entry.md5) {
            appLog("Unable to download " + request->url + ": md5 should be " + entry.md5 + ", but " + computed +
                   " got.");
            job.errorText = "文件 " + request->path + " 校验失败。";
            onFileError(job, request);
            return;
        }
    }
    const std::string file = request->saveFolder + "/" + request->path;
    if (!writeFileAtomically(file, body)) {
        onSaveFailed(job, request, file);
        return;
    }
    entry.storedBytes = entry.listedSize;
    job.bytesCompleted += entry.listedSize;
    job.completed[request->path] = entry;
    reportFileProgress(job, request->path, false);
    if (jobs.find(request->jobId) == jobs.end()) return;
    job.running.erase(request->path);
    if (request->isList) {
        onFileListDownloaded(job, request, body);
    } else {
        continueJob(job);
    }
}

void Updater::Impl::onFileFailed(FileUpdateRequest* request) {
    const auto found = jobs.find(request->jobId);
    if (found == jobs.end()) return;
    ModuleJob& job = *found->second;
    if (job.running.count(request->path) == 0) return;
    job.errorText = "文件 " + request->path + " 下载出错。";
    onFileError(job, request);
}

void Updater::Impl::onSaveFailed(ModuleJob& job, FileUpdateRequest* request, const std::string& file) {
    appLog("Unable to save " + request->path + " to " + file);
    job.errorText = "无法保存更新文件到 " + file + "。请重新下载游戏安装包。";
    onFileError(job, request);
}

void Updater::Impl::onFileError(ModuleJob& job, FileUpdateRequest* request) {
    appLog("Unable to download " + request->url + ", error code = " + std::to_string(request->getErrorCode()) +
           ", reason = " + request->getErrorMessage() + ", response = " + request->getResponseString() +
           ", header = " + request->getResponseHeadersString());
    FileEntry& entry = job.running[request->path];
    entry.failedAttempts += 1;
    entry.storedBytes = 0;
    cocos2d::CCLog("Download %s failed, failed count = %i", request->path.c_str(), entry.failedAttempts);
    if (entry.failedAttempts < kMaxAttempts) {
        job.pending[request->path] = entry;
    } else {
        job.failed[request->path] = entry;
    }
    reportFileProgress(job, request->path, true);
    if (jobs.find(request->jobId) == jobs.end()) return;
    job.running.erase(request->path);
    continueJob(job);
}

void Updater::Impl::reportFileProgress(ModuleJob& job, const std::string& path, bool failed) {
    if (job.callback == nullptr) return;
    const int32_t listed = job.running[path].listedSize;
    FileProgress progress{job.module.c_str(), path.c_str(), listed, failed ? -1 : listed,
                          countOf(job.completed), job.bytesCompleted, job.totalBytes, countOf(job.failed)};
    job.callback(job.context, kModuleJobFileEnded, &progress);
}

void Updater::Impl::onFileListDownloaded(ModuleJob& job, FileUpdateRequest* request, const std::string& body) {
    const FileListResult list = parseFileList(job.module, body);
    if (!list.valid) {
        if (!list.unsafePath.empty()) {
            appLog("Refusing the file list of " + job.module + ": unsafe path \"" + list.unsafePath + "\"");
        }
        failJob(job, request->path + " 解析失败。" + " 请重试。");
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
    if (job.callback != nullptr) {
        FileListSummary summary{job.module.c_str(), static_cast<int32_t>(job.pending.size()), job.totalBytes};
        const int id = job.id;
        job.callback(job.context, kModuleJobListRead, &summary);
        if (jobs.find(id) == jobs.end()) return;
    }
    continueJob(job);
}
