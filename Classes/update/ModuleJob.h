// One module's update, kept by the Updater while its files are fetched:
// every file moves pending -> running -> completed, or back to pending for
// another try, or to failed after its third failed attempt.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class HeldWorkingFolders;

// Codes of a module job's callback.
enum ModuleJobEvent {
    kModuleJobCurrent = 1,    // nothing to do
    kModuleJobStarted = 2,    // data: the module name (const char*)
    kModuleJobListRead = 3,   // data: FileListSummary
    kModuleJobFileEnded = 4,  // data: FileProgress
    kModuleJobUpdated = 5,    // every file copied into the working folder
    kModuleJobFailed = 6,     // data: the failure text (const char*)
};

typedef void (*ModuleJobCallback)(void* context, int code, void* data);

struct FileEntry {
    std::string path;
    int32_t listedSize = 0;
    int32_t storedBytes = 0;
    std::string md5;  // empty: no check
    int32_t failedAttempts = 0;
};

struct FileListItem {
    std::string path;
    int32_t size = 0;
    std::string md5;
};

struct FileListSummary {
    const char* module;
    int32_t fileCount;
    int32_t totalBytes;
};

struct FileProgress {
    const char* module;
    const char* path;
    int32_t listedSize;
    int32_t result;  // the listed size, or -1 for a failed attempt
    int32_t completedFiles;
    int32_t bytesCompleted;
    int32_t totalBytes;
    int32_t failedFiles;
};

struct ModuleJob {
    int id = 0;
    std::string module;
    std::map<std::string, FileEntry> pending;
    std::map<std::string, FileEntry> running;
    std::map<std::string, FileEntry> failed;
    std::map<std::string, FileEntry> completed;
    int32_t bytesCompleted = 0;
    int32_t totalBytes = -1;
    ModuleJobCallback callback = nullptr;
    void* context = nullptr;
    std::string errorText;
    // The working folders its downloads' named temporaries go to, held
    // while any of its downloads is on its way.
    std::shared_ptr<HeldWorkingFolders> downloadWorkingFolders;
};
