// The download worker. Resuming rests on the ".info" side file next to the
// save file: 32 bytes of expected MD5 text and the expected size (u32,
// little-endian). A partial file is continued only when the server's
// announced length and the side file both still describe the same download.
#include <curl/curl.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "DownloadResumeRecord.h"
#include "HttpDownloadNode.h"
#include "HttpDownloadTask.h"
#include "Md5Digest.h"
#include "UnzipService.h"
#include "RedirectLimit.h"

namespace {

// Runs one transfer from its start to its final message. runHttpDownload either unpacks a file
// already on disk or calls download, where decideResume settles the starting offset, curl hands
// the body to writeData piece by piece, and finishTransfer checks and unpacks the result. The
// message queue and the worker state are touched only under the task's mutex, and post, writeData
// and finish look for a stop request there before they queue anything. A stop makes writeData
// answer 0, curl then aborts, and the failure that download reports is dropped in finish.
constexpr uint32_t kFlushEveryBytes = 1000000;

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments against the format string.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char small[512];
    va_list copy;
    // A va_list is used up by vsnprintf, so the first pass works on a copy and args stays fresh
    // for a second pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string text;
    if (needed >= 0 && static_cast<size_t>(needed) < sizeof small) {
        text = small;
    } else if (needed >= 0) {
        // Longer text gets a second pass at its exact size: for 600 characters the string grows to
        // 601, as vsnprintf also writes a terminating zero, and is then cut back to 600. A
        // negative count, meaning a formatting error, leaves the text empty.
        text.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(&text[0], text.size(), format, args);
        text.resize(static_cast<size_t>(needed));
    }
    va_end(args);
    return text;
}

// Answers -1 when stat fails, so a missing file equals no expected size and is no partial file in
// decideResume.
long long fileSize(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

std::string lowerCase(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string resumeRecordPath(const HttpDownloadTask& task) {
    return task.savePath + ".info";
}

bool resumeRecordMatches(const HttpDownloadTask& task) {
    FILE* file = std::fopen(resumeRecordPath(task).c_str(), "rb");
    if (!file) return false;
    // One byte more than a record, so a longer file is not taken for one.
    char bytes[kDownloadResumeRecordSize + 1];
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    DownloadResumeRecord record;
    return parseDownloadResumeRecord(bytes, got, record) &&
           downloadResumeRecordMatches(record, task.md5, task.expectedSize);
}

void writeResumeRecord(const HttpDownloadTask& task) {
    FILE* file = std::fopen(resumeRecordPath(task).c_str(), "wb");
    if (!file) return;
    const std::string record = makeDownloadResumeRecord(task.md5, task.expectedSize);
    std::fwrite(record.data(), 1, record.size(), file);
    std::fclose(file);
}

// Posts a message unless a stop was requested; answers whether to go on.
bool post(HttpDownloadTask& task, int type, const std::string* payload = nullptr) {
    std::lock_guard<std::mutex> lock(task.mutex);
    if (task.workerState == HttpDownloadWorkerState::StopRequested) return false;
    HttpDownloadMessage message;
    message.type = type;
    if (payload) {
        message.hasPayload = true;
        message.payload = *payload;
    }
    // Taking the lock once for both the check and the push means that no message can slip in after
    // a stop request has been set.
    task.messages.push_back(std::move(message));
    return true;
}

// The value's four bytes in the device's own byte order; the receiver must copy them back into a
// 32-bit number the same way.
std::string numberPayload(uint32_t value) {
    std::string bytes(4, '\0');
    std::memcpy(&bytes[0], &value, 4);
    return bytes;
}

// The final message: nothing after a stop request, else the message and the
// finished state together.
// A payload is moved in, so a download kept in memory is never copied.
void finish(HttpDownloadTask& task, int type, std::string* payload = nullptr) {
    std::lock_guard<std::mutex> lock(task.mutex);
    if (task.workerState == HttpDownloadWorkerState::StopRequested) return;
    HttpDownloadMessage message;
    message.type = type;
    if (payload) {
        message.hasPayload = true;
        message.payload = std::move(*payload);
    }
    // The message and the Finished state change under one lock, so whoever holds the mutex sees
    // both or neither.
    task.messages.push_back(std::move(message));
    task.workerState = HttpDownloadWorkerState::Finished;
}

// Takes the reason by value because finish moves the text out of it.
void fail(HttpDownloadTask& task, std::string reason) {
    finish(task, kHttpDownloadFailed, &reason);
}

// What writeData needs between calls. A null file means the body collects in memory. written
// counts this transfer's bytes alone, so the position in the whole download is resumeOffset +
// written.
struct WriteState {
    std::string memory;
    FILE* file = nullptr;
    uint32_t written = 0;
    HttpDownloadTask* task = nullptr;
    CURL* curl = nullptr;
    uint32_t resumeOffset = 0;
    uint32_t flushedAt = 0;
    bool started = false;
};

// curl's write callback. Answering a number other than the bytes it was given makes curl abort
// with an error, so each return of 0 below ends the transfer and leads download to its failure
// path.
size_t writeData(char* buffer, size_t size, size_t count, void* context) {
    auto& state = *static_cast<WriteState*>(context);
    HttpDownloadTask& task = *state.task;
    const size_t bytes = size * count;
    // The response headers have arrived by the first delivery, so the length can be asked for here
    // and the size message goes ahead of the first progress message. A server that announces no
    // length gives -1, and no size message is posted.
    if (!state.started) {
        state.started = true;
        curl_off_t announced = -1;
        if (curl_easy_getinfo(state.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            announced >= 0) {
            if (!state.file) {
                // An announced length over the limit is refused before any memory is reserved for
                // it.
                if (static_cast<unsigned long long>(announced) > kHttpDownloadMemoryLimit) return 0;
                try {
                    state.memory.reserve(static_cast<size_t>(announced));
                } catch (const std::bad_alloc&) {
                    return 0;
                }
            }
            // For a resumed transfer the server announces only the rest: with 2,000,000 bytes on
            // disk and 3,000,000 announced, the message says 5,000,000.
            const std::string total = numberPayload(static_cast<uint32_t>(state.resumeOffset + announced));
            // The answer of post can be ignored, since the stop request is checked again at the
            // end of this call.
            post(task, kHttpDownloadSize, &total);
        }
    }
    if (state.file) {
        if (std::fwrite(buffer, 1, bytes, state.file) != bytes) return 0;
    } else {
        // Checked on each delivery as well, because the server may have announced no length at
        // all.
        if (state.memory.size() + bytes > kHttpDownloadMemoryLimit) return 0;
        try {
            state.memory.append(buffer, bytes);
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    state.written += static_cast<uint32_t>(bytes);
    // Pushes buffered bytes out to the file about once per megabyte, so an interrupted run leaves
    // a partial file close to what was received. With deliveries of 16,384 bytes, 61 of them make
    // 999,424 and the 62nd, at 1,015,808, triggers the flush.
    if (state.file && state.written - state.flushedAt > kFlushEveryBytes) {
        std::fflush(state.file);
        state.flushedAt = state.written;
    }
    // The lock is taken only after the disk write, so the main thread never waits on the mutex for
    // the disk.
    std::lock_guard<std::mutex> lock(task.mutex);
    if (task.workerState == HttpDownloadWorkerState::StopRequested) return 0;
    if (!task.noProgress) {
        HttpDownloadMessage message;
        message.type = kHttpDownloadProgress;
        message.hasPayload = true;
        message.payload = numberPayload(state.resumeOffset + state.written);
        task.messages.push_back(std::move(message));
    }
    return bytes;
}

void setCommonOptions(CURL* curl, const std::string& url) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "libcurl");
    // Keeps curl from using signals for its timeouts, which is needed when it runs outside the
    // main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    followBoundedRedirects(curl);
    // An error page is no download: statuses of 400 and above fail the transfer.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
}

// Asks the server for the length; false when the probe fails.
bool probeLength(const std::string& url, curl_off_t& length) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    setCommonOptions(curl, url);
    // Asks for the headers alone, so the length comes without the body.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 5L);
    const CURLcode result = curl_easy_perform(curl);
    length = -1;
    if (result == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    curl_easy_cleanup(curl);
    return result == CURLE_OK;
}

// Decides whether the transfer continues a partial file; false (with the
// failure posted) when the probe fails.
bool decideResume(HttpDownloadTask& task, bool& resume, uint32_t& offset) {
    resume = false;
    offset = 0;
    // Without an expected size or a save file there is nothing to match a partial file against, so
    // the probe is skipped and the transfer starts at byte 0.
    if (task.expectedSize == 0 || task.savePath.empty()) return true;
    curl_off_t announced = -1;
    if (!probeLength(task.url, announced)) {
        fail(task, formatText("Network error: Unable to get size via http: %s]", task.url.c_str()));
        return false;
    }
    // With no announced length a partial file cannot be confirmed, so the whole download starts
    // over.
    if (announced < 0) return true;
    // A fixed size that differs from the announced one rules out resuming, and finishTransfer
    // judges the size afterwards. The marker for the server's length is replaced by the real one
    // here, before the side file is compared or written with it.
    if (static_cast<uint32_t>(announced) != task.expectedSize) {
        if (task.expectedSize != kHttpDownloadSizeFromServer) return true;
        task.expectedSize = static_cast<uint32_t>(announced);
    }
    if (!resumeRecordMatches(task)) {
        // Written before the transfer starts, so that an interruption leaves a record the next
        // attempt can match. resume stays false, and download then empties any older file that
        // this record does not describe.
        writeResumeRecord(task);
        return true;
    }
    const long long partial = fileSize(task.savePath);
    // A partial file as long as the whole (or longer) is no partial file.
    if (partial > 0 && static_cast<unsigned long long>(partial) < task.expectedSize) {
        // Example: with 5,000,000 expected and 2,000,000 on disk, the transfer asks for the bytes
        // from offset 2,000,000 on.
        resume = true;
        offset = static_cast<uint32_t>(partial);
    }
    return true;
}

void closeFile(WriteState& state) {
    if (!state.file) return;
    std::fflush(state.file);
    std::fclose(state.file);
    state.file = nullptr;
}

void finishTransfer(HttpDownloadTask& task, WriteState& state) {
    const bool memoryMode = task.savePath.empty();
    // Closing comes first, so that the size and MD5 checks below read a file with all buffered
    // bytes in it.
    closeFile(state);
    // The record goes before the checks: if one of them fails, the next attempt finds no record
    // and downloads from the start instead of building on a bad file.
    if (!memoryMode) std::remove(resumeRecordPath(task).c_str());
    const long long size = memoryMode ? static_cast<long long>(state.memory.size()) : fileSize(task.savePath);
    if (task.expectedSize != 0 && size != static_cast<long long>(task.expectedSize)) {
        fail(task, formatText("Check error: size mismatch, %i downloaded but %i required for %s", static_cast<int>(size),
                              static_cast<int>(task.expectedSize), task.url.c_str()));
        return;
    }
    // An empty body is checked as well: passing it unchecked would report
    // any empty answer as the file that was asked for.
    if (!task.md5.empty()) {
        // An unreadable file gives an empty digest, which cannot equal the non-empty expected text
        // and so fails the check.
        const std::string actual = memoryMode ? md5HexOfBytes(state.memory.data(), state.memory.size())
                                              : md5HexOfFile(task.savePath);
        // The computed digest has lower-case digits, so an expected value in capitals must be
        // lowered before comparing.
        const std::string expected = lowerCase(task.md5);
        if (actual != expected) {
            fail(task, formatText("Check error: MD5 mismatch, %s downloaded but %s required for %s", actual.c_str(),
                                  expected.c_str(), task.url.c_str()));
            return;
        }
    }
    if (!memoryMode && !task.unzipFolder.empty()) {
        const bool unzipped = unzipFileToFolder(task.savePath, task.unzipFolder);
        // The archive is removed whether or not it unpacked, so after this step the folder is all
        // that remains of the download.
        std::remove(task.savePath.c_str());
        if (!unzipped) {
            fail(task, formatText("Unable to unzip file: %s]", task.savePath.c_str()));
            return;
        }
    }
    // An empty body in memory is reported as success without a payload, so the receiver must not
    // count on one.
    if (memoryMode && !state.memory.empty())
        finish(task, kHttpDownloadSucceeded, &state.memory);
    else
        finish(task, kHttpDownloadSucceeded);
}

void download(HttpDownloadTask& task) {
    bool resume = false;
    WriteState state;
    if (!decideResume(task, resume, state.resumeOffset)) return;
    if (!task.savePath.empty()) {
        // Appending keeps the partial bytes and puts the new ones behind them, matching the offset
        // requested below; "wb" empties the file for a fresh start.
        state.file = std::fopen(task.savePath.c_str(), resume ? "ab" : "wb");
        if (!state.file) {
            fail(task, formatText("File error: Unable to open file to save: %s", task.savePath.c_str()));
            return;
        }
    }
    CURL* curl = curl_easy_init();
    // If curl gives no handle, this value stands and the code below closes the file and reports
    // the failure.
    CURLcode result = CURLE_FAILED_INIT;
    if (curl) {
        state.task = &task;
        state.curl = curl;
        setCommonOptions(curl, task.url);
        if (resume && state.resumeOffset > 0)
            curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(state.resumeOffset));
        // An upper limit of 24 hours for the whole transfer.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 86400L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
        result = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
    }
    if (result == CURLE_OK) {
        finishTransfer(task, state);
        return;
    }
    // On other errors the partial file and its record both stay on disk, which is what lets a
    // later attempt resume.
    closeFile(state);
    // The server ignored the range: the partial file is useless, the record
    // still describes the download, so the next attempt starts afresh.
    if (result == CURLE_RANGE_ERROR) std::remove(task.savePath.c_str());
    fail(task, formatText(result == CURLE_RANGE_ERROR ? "Network error: Unable to resume: %s"
                                                      : "Network error: Unable to download: %s",
                          task.url.c_str()));
}

// Unpacks a file that is already there. Unlike finishTransfer, it checks neither size nor MD5 and
// leaves the archive in place.
void unzipOnly(HttpDownloadTask& task) {
    if (unzipFileToFolder(task.savePath, task.unzipFolder))
        finish(task, kHttpDownloadSucceeded);
    else
        fail(task, formatText("Unable to unzip file: %s]", task.savePath.c_str()));
}

}  // namespace

void runHttpDownload(const std::shared_ptr<HttpDownloadTask>& task) {
    std::fputs("--------thread in\n", stdout);
    // An empty URL together with a save path and a folder is the request to unpack only.
    if (task->url.empty() && !task->savePath.empty() && !task->unzipFolder.empty())
        unzipOnly(*task);
    else
        download(*task);
    std::fputs("--------thread out\n", stdout);
}
