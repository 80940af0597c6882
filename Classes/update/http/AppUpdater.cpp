// The package is streamed to its file on the request's thread; everything
// the caller sees is reported on the main thread. A write failure found on
// the request's thread is kept in a flag and reported by the next poll.
#include <sys/stat.h>

#include <atomic>
#include <cstdio>

#include "AppInstaller.h"
#include "FolderCreation.h"
#include "GameLog.h"
#include "OutsideLogText.h"
#include "ModuleUpdater.h"
#include "UpdateFolders.h"
#include "TransferLimits.h"
#include "CCHTTPRequest.h"
#include "Md5Digest.h"
#include "ModuleName.h"

namespace {

// Changes only the ASCII letters A to Z, whatever the locale, which is enough for hex digests:
// "9AF0" becomes "9af0", so two digests that differ only in letter case compare equal.
std::string lowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// False also when stat fails, so a missing path and an empty file are treated alike.
bool fileSizeAbove0(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

}  // namespace

// One package download that is its own delegate. onWriteData runs on the request's thread and
// shares only the two atomics, the expected size and the save-failure flag, with the callbacks
// while bytes arrive; the callbacks turn these into reports through AppUpdater. A finished
// download ends in install or in a failure report.
class AppUpdater::AppDownloadRequest : public CCHTTPRequest, public CCHTTPRequestDelegate {
 public:
    static AppDownloadRequest* create(const std::string& url, int32_t expectedSize, const std::string& savePath,
                                      const std::string& md5 = std::string()) {
        // The reference from new is dropped by release on failure or handed to the autorelease
        // pool on success, so the caller owns none in either case.
        AppDownloadRequest* request = new AppDownloadRequest();
        request->m_url = url;
        request->m_md5 = md5;
        request->m_expectedSize.store(expectedSize);
        if (!request->openFile(savePath)) {
            request->release();
            return nullptr;
        }
        request->autorelease();
        return request;
    }

    // Closes the file on the paths that do not do it themselves, such as onFailed.
    ~AppDownloadRequest() override { closeFile(); }

    void closeFile() {
        if (m_file != nullptr) {
            std::fclose(m_file);
            // The null pointer makes a second call harmless: onFinished closes the file first and
            // the destructor calls this again.
            m_file = nullptr;
        }
    }

    void onProgress(CCHTTPRequest*) override {
        reportSaveFailureOnce();
        const int32_t expected = m_expectedSize.load();
        // An expected size of 0 or -1 means unknown and gives 0 instead of a division: 500 bytes
        // of 2000 give 0.25, 500 of -1 give 0. The record lives on this stack, so a receiver may
        // use it only during the call.
        ModuleProgress progress{nullptr, expected > 0 ? static_cast<float>(getResponseDataLength()) / expected : 0.0f};
        AppUpdater::getInstance().report(kModuleProgress, &progress);
    }

    void onFinished(CCHTTPRequest*) override {
        reportSaveFailureOnce();
        // Must come before the digest and the install: fclose flushes the bytes still buffered,
        // without which the file on disk could be short.
        closeFile();
        const int status = getResponseStatusCode();
        if (status == 200 && !m_saveFailed.load()) {
            if (!m_md5.empty() && lowerCase(md5HexOfFile(m_savePath)) != lowerCase(m_md5)) {
                // A package is a program: one that differs from its record never runs.
                std::remove(m_savePath.c_str());
                appLog("Unable to verify " + outsideTextForLog(m_url) + "; its MD5 differs from the package record");
                static const char kText[] = "下载安装包文件失败。";
                AppUpdater::getInstance().report(kModuleUpdateFailed, const_cast<char*>(kText));
                return;
            }
            appLog("Installing app " + m_savePath + " ...");
            AppUpdater::getInstance().install(m_savePath);
            return;
        }
        if (status == 200) return;  // the save failure has been reported
        // onWriteData does not look at the status, so the body of an error answer has gone into
        // the package file as well.
        removeFolderContents(getUpdateFolder(), true);
        appLog("Unable to download " + outsideTextForLog(m_url) + "; status code = " + std::to_string(status));
        static const char kText[] = "下载安装包文件失败。";
        AppUpdater::getInstance().report(kModuleUpdateFailed, const_cast<char*>(kText));
    }

    void onFailed(CCHTTPRequest*) override {
        reportSaveFailureOnce();
        appLog("Unable to download " + outsideTextForLog(m_url) + "; reason = " +
               outsideTextForLog(getErrorMessage()) + ", code = " + std::to_string(getErrorCode()) +
               ", response = " + outsideTextForLog(getResponseString()) +
               ", header = " + outsideTextForLog(getResponseHeadersString()));
        static const char kText[] = "无法下载安装包文件，请检查您的网络。";
        AppUpdater::getInstance().report(kModuleUpdateFailed, const_cast<char*>(kText));
    }

 protected:
    // Request thread: the bytes go to the file, never into the buffer.
    size_t onWriteData(const void* bytes, size_t count) override {
        // The length is asked for once, at the first piece of the body, and then replaces the size
        // the caller gave.
        if (!m_lengthKnown) {
            m_lengthKnown = true;
            curl_off_t length = -1;
            if (curlHandle() != nullptr &&
                curl_easy_getinfo(curlHandle(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) {
                // Fitted into 32 bits: an unknown length stays -1, and 3000000000 becomes
                // 2147483647.
                m_expectedSize.store(length < 0 ? -1 : length > 2147483647 ? 2147483647 : static_cast<int32_t>(length));
            }
        }
        if (m_file != nullptr && !m_saveFailed.load()) {
            if (std::fwrite(bytes, 1, count, m_file) < count) {
                m_saveFailed.store(true);
                // The full count is returned although the write fell short, so the transfer is not
                // broken off here; later pieces skip the file, and the next callback reports the
                // failure.
                return count;
            }
        }
        addReceivedLength(count);
        return count;
    }

 private:
    bool openFile(const std::string& savePath) {
        m_savePath = savePath;
        if (!initWithDelegate(this, m_url.c_str(), kCCHTTPRequestMethodGET)) return false;
        makeSureFileCanBeSaved(savePath);
        m_file = std::fopen(savePath.c_str(), "wb");
        // A file that cannot be opened does not make openFile fail: the request still starts, and
        // its first callback reports the flag. Only a failed initialisation returns false.
        if (m_file == nullptr) m_saveFailed.store(true);
        setConnectTimeout(10);
        setLowSpeedLimit(kUpdateLowSpeedBytes, kUpdateLowSpeedSeconds);
        return true;
    }

    void reportSaveFailureOnce() {
        // Each callback calls this first, so the second flag keeps a lasting failure from being
        // reported at every poll.
        if (!m_saveFailed.load() || m_saveFailureReported) return;
        m_saveFailureReported = true;
        appLog("Unable to save app.");
        m_saveFailureText = "无法保存更新文件到 " + m_savePath + "。请重新下载游戏安装包。";
        AppUpdater::getInstance().report(kModuleUpdateFailed, const_cast<char*>(m_saveFailureText.c_str()));
    }

    std::string m_url;
    std::string m_md5;
    std::atomic<int32_t> m_expectedSize{0};
    std::string m_savePath;
    FILE* m_file = nullptr;
    bool m_lengthKnown = false;
    std::atomic<bool> m_saveFailed{false};
    bool m_saveFailureReported = false;
    std::string m_saveFailureText;
};

void AppUpdater::downloadApp(const std::string& url, int32_t expectedSize, const std::string& name,
                             const std::string& md5) {
    appLog("downloading " + outsideTextForLog(url));
    const std::string path = getUpdateFolder() + "/" + name + ".apk";
    appLog("Saving app to " + path + " ...");
    // The name comes from the scripts: one that is no plain file name would
    // put the package outside the update folder.
    if (!isPlainFolderName(name)) {
        appLog("Unable to save app.");
        const std::string text = "无法保存更新文件到 " + path + "。请重新下载游戏安装包。";
        getInstance().report(kModuleUpdateFailed, const_cast<char*>(text.c_str()));
        return;
    }
    if (!md5.empty()) {
        const std::string stored = md5HexOfFile(path);
        // The size check keeps an empty file from being installed even if the given digest is that
        // of no bytes. A partial file from an earlier attempt fails the digest comparison and is
        // downloaded again.
        if (!stored.empty() && fileSizeAbove0(path) && lowerCase(stored) == lowerCase(md5)) {
            appLog("Installing existing app " + path + " ...");
            getInstance().install(path);
            return;
        }
    }
    // The comparison is case-sensitive, and a URL shorter than eight characters simply differs.
    // With a digest given, any scheme passes, since onFinished checks the file before installing
    // it.
    if (md5.empty() && url.compare(0, 8, "https://") != 0) {
        // Without a digest only a verified TLS peer vouches for the program.
        appLog("Unable to download " + outsideTextForLog(url) + "; a package without an MD5 is taken only over https");
        static const char kText[] = "下载安装包文件失败。";
        getInstance().report(kModuleUpdateFailed, const_cast<char*>(kText));
        return;
    }
    AppDownloadRequest* request = AppDownloadRequest::create(url, expectedSize, path, md5);
    if (request != nullptr) request->start();
    // Reports a fraction of 0 straight away, before the first poll of the transfer.
    ModuleProgress progress{nullptr, 0.0f};
    getInstance().report(kModuleProgress, &progress);
}
