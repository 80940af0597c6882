// Stand-ins for the C library calls that change names in the file system,
// linked into the module update runner so that the update kill test can kill
// it at a chosen point instead of after a measured delay. Each stand-in
// forwards to the next definition (the C library's, or a sanitizer's in
// front of it) and skips nothing; a call that succeeded is one step:
//
//   - an open for writing or creating (an unnamed file's too), a folder made,
//     a name linked, renamed or removed (a folder's too).
//
// The count of steps has to be the same in every run for a kill point to
// land every time, so some calls are no steps: writes into an open file (how
// many a download takes depends on how its bytes arrive), a failed call (two
// workers may both try to make one folder), and the making and removing of a
// working folder (it comes and goes with the temporaries in it, as often as
// concurrent writers leave it empty; an empty one is also what a kill right
// after a temporary's rename leaves).
//
// A rename whose new name lies below the install folder is also an install,
// and an open that creates a file (named or not) below the create folder is
// also a create there. The runner's environment says what to do:
//
//   VELDRA_STEP_COUNT_FILE       "<steps> <installs> <creates>" written there at exit
//   VELDRA_INSTALL_FOLDER        the folder below which a rename is an install
//   VELDRA_CREATE_FOLDER         the folder below which a new file is a create
//   VELDRA_KILL_AFTER_STEP       SIGKILL right after this step (from 1)
//   VELDRA_KILL_AFTER_INSTALL    SIGKILL right after this install (from 1)
//   VELDRA_KILL_AFTER_CREATE     SIGKILL right after this create (from 1)
//
// Calls inside the C library (fopen opening its file, remove unlinking) do
// not pass through these; remove has a stand-in of its own. The symbols are
// exported, so the calls of shared libraries come here as well.
#undef _FORTIFY_SOURCE  // its inline open would clash with the stand-in below
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "WorkingFolders.h"

namespace {

struct Plan {
    std::string countFile;
    std::string installFolder;  // with a trailing slash, or empty
    std::string createFolder;   // with a trailing slash, or empty
    long killAfterStep = 0;     // 0: never
    long killAfterInstall = 0;
    long killAfterCreate = 0;
};

std::string folderFromEnvironment(const char* name);

long numberFromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::strtol(text, nullptr, 10) : 0;
}

std::string textFromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr ? text : "";
}

std::string folderFromEnvironment(const char* name) {
    std::string folder = textFromEnvironment(name);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Never destroyed: the count is written while static objects go.
const Plan& plan() {
    static const Plan* read = [] {
        Plan* made = new Plan();
        made->countFile = textFromEnvironment("VELDRA_STEP_COUNT_FILE");
        made->installFolder = folderFromEnvironment("VELDRA_INSTALL_FOLDER");
        made->createFolder = folderFromEnvironment("VELDRA_CREATE_FOLDER");
        made->killAfterStep = numberFromEnvironment("VELDRA_KILL_AFTER_STEP");
        made->killAfterInstall = numberFromEnvironment("VELDRA_KILL_AFTER_INSTALL");
        made->killAfterCreate = numberFromEnvironment("VELDRA_KILL_AFTER_CREATE");
        return made;
    }();
    return *read;
}

std::atomic<long> g_steps{0};
std::atomic<long> g_installs{0};
std::atomic<long> g_creates{0};

// Writes the counts when the runner ends on its own.
struct CountReport {
    ~CountReport() {
        const long steps = g_steps.load();
        const long installs = g_installs.load();
        const long creates = g_creates.load();
        if (plan().countFile.empty()) return;
        if (FILE* file = std::fopen(plan().countFile.c_str(), "w")) {
            std::fprintf(file, "%ld %ld %ld\n", steps, installs, creates);
            std::fclose(file);
        }
    }
} g_countReport;

template <typename Function>
Function nextDefinition(const char* name) {
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        std::fprintf(stderr, "no definition of %s after the stand-in\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

// The path a name relative to the descriptor's folder stands for.
std::string pathAt(int folderFd, const char* name) {
    if (name[0] == '/' || folderFd == AT_FDCWD) return name;
    char folder[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(folderFd);
    const ssize_t length = readlink(link.c_str(), folder, sizeof(folder) - 1);
    return std::string(folder, length > 0 ? static_cast<size_t>(length) : 0) + "/" + name;
}

bool isInstall(int newFolderFd, const char* newName) {
    const std::string& folder = plan().installFolder;
    return !folder.empty() && pathAt(newFolderFd, newName).compare(0, folder.size(), folder) == 0;
}

// Counts a call that succeeded, and ends the process where the plan says. A
// failed call is passed on untouched: its caller reads errno.
int counted(int result) {
    if (result >= 0 && g_steps.fetch_add(1) + 1 == plan().killAfterStep) raise(SIGKILL);
    return result;
}

int countedRename(int result, int newFolderFd, const char* newName) {
    if (result == 0 && isInstall(newFolderFd, newName) && g_installs.fetch_add(1) + 1 == plan().killAfterInstall)
        raise(SIGKILL);
    return counted(result);
}

bool isWorkingFolder(const char* path) {
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    return isWorkingFolderName(name.substr(name.find_last_of('/') + 1));
}

int countedUnlessWorkingFolder(int result, const char* path) {
    return result < 0 || isWorkingFolder(path) ? result : counted(result);
}

bool needsMode(int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

bool changesFiles(int flags) {
    return needsMode(flags) || (flags & (O_WRONLY | O_RDWR | O_TRUNC)) != 0;
}

mode_t modeArgument(int flags, va_list arguments) {
    return needsMode(flags) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

// The path of an open descriptor; an unnamed file's is its folder's path
// followed by "/#<inode> (deleted)".
std::string pathOf(int fd) {
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), path, sizeof(path) - 1);
    return std::string(path, length > 0 ? static_cast<size_t>(length) : 0);
}

bool isCreate(int fd) {
    const std::string& folder = plan().createFolder;
    return !folder.empty() && pathOf(fd).compare(0, folder.size(), folder) == 0;
}

int countedOpen(int result, int flags) {
    if (!changesFiles(flags)) return result;
    if (result >= 0 && needsMode(flags) && isCreate(result) &&
        g_creates.fetch_add(1) + 1 == plan().killAfterCreate)
        raise(SIGKILL);
    return counted(result);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    static const auto next = nextDefinition<int (*)(const char*, int, ...)>("open");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return countedOpen(next(path, flags, mode), flags);
}

int open64(const char* path, int flags, ...) {
    static const auto next = nextDefinition<int (*)(const char*, int, ...)>("open64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return countedOpen(next(path, flags, mode), flags);
}

int openat(int folderFd, const char* path, int flags, ...) {
    static const auto next = nextDefinition<int (*)(int, const char*, int, ...)>("openat");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return countedOpen(next(folderFd, path, flags, mode), flags);
}

int openat64(int folderFd, const char* path, int flags, ...) {
    static const auto next = nextDefinition<int (*)(int, const char*, int, ...)>("openat64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return countedOpen(next(folderFd, path, flags, mode), flags);
}

int creat(const char* path, mode_t mode) {
    static const auto next = nextDefinition<int (*)(const char*, mode_t)>("creat");
    return counted(next(path, mode));
}

int creat64(const char* path, mode_t mode) {
    static const auto next = nextDefinition<int (*)(const char*, mode_t)>("creat64");
    return counted(next(path, mode));
}

int mkdir(const char* path, mode_t mode) {
    static const auto next = nextDefinition<int (*)(const char*, mode_t)>("mkdir");
    return countedUnlessWorkingFolder(next(path, mode), path);
}

int mkdirat(int folderFd, const char* path, mode_t mode) {
    static const auto next = nextDefinition<int (*)(int, const char*, mode_t)>("mkdirat");
    return countedUnlessWorkingFolder(next(folderFd, path, mode), path);
}

int link(const char* from, const char* to) {
    static const auto next = nextDefinition<int (*)(const char*, const char*)>("link");
    return counted(next(from, to));
}

int linkat(int fromFolderFd, const char* from, int toFolderFd, const char* to, int flags) {
    static const auto next = nextDefinition<int (*)(int, const char*, int, const char*, int)>("linkat");
    return counted(next(fromFolderFd, from, toFolderFd, to, flags));
}

int rename(const char* from, const char* to) {
    static const auto next = nextDefinition<int (*)(const char*, const char*)>("rename");
    return countedRename(next(from, to), AT_FDCWD, to);
}

int renameat(int fromFolderFd, const char* from, int toFolderFd, const char* to) {
    static const auto next = nextDefinition<int (*)(int, const char*, int, const char*)>("renameat");
    return countedRename(next(fromFolderFd, from, toFolderFd, to), toFolderFd, to);
}

int renameat2(int fromFolderFd, const char* from, int toFolderFd, const char* to, unsigned int flags) {
    static const auto next =
        nextDefinition<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return countedRename(next(fromFolderFd, from, toFolderFd, to, flags), toFolderFd, to);
}

int unlink(const char* path) {
    static const auto next = nextDefinition<int (*)(const char*)>("unlink");
    return counted(next(path));
}

int unlinkat(int folderFd, const char* path, int flags) {
    static const auto next = nextDefinition<int (*)(int, const char*, int)>("unlinkat");
    return countedUnlessWorkingFolder(next(folderFd, path, flags), path);
}

int rmdir(const char* path) {
    static const auto next = nextDefinition<int (*)(const char*)>("rmdir");
    return countedUnlessWorkingFolder(next(path), path);
}

int remove(const char* path) {
    static const auto next = nextDefinition<int (*)(const char*)>("remove");
    return countedUnlessWorkingFolder(next(path), path);
}

}  // extern "C"

