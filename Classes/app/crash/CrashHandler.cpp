// The fault handler runs on whichever thread faulted, on an alternate stack
// (so a stack overflow of the main thread can still be reported). It first
// puts the default actions back, so a fault inside the handler ends the
// process instead of looping, and writes the files that need nothing but
// system calls (the dump and the user id) before anything that may take a
// lock or allocate (the Lua stack, the module text, the log).
#include "CrashHandler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "CCFileUtils.h"
#include "CCLuaEngine.h"
#include "ExeDirectory.h"
#include "FolderCreation.h"
#include "FolderRemoval.h"
#include "GameLog.h"
#include "MinidumpWriter.h"

namespace {

const int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kAlternateStackSize = 256 * 1024;
const char kFatalHeading[] = "Fatal error in native code occurred :";

std::atomic<uint32_t> g_userId{0};
std::string g_dumpFolder;
pid_t g_mainThread = 0;

// Paths fixed at installation, so the handler builds none of them.
struct ReportPaths {
    std::string exeFolder;
    std::string folder;
    std::string dump;
    std::string userId;
    std::string modules;
    std::string reporter;
};
ReportPaths g_paths;

pid_t currentThreadId() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

std::string defaultDumpFolder() {
    return cocos2d::CCFileUtils::sharedFileUtils()->getWritablePath() + "dump";
}

void restoreDefaultActions() {
    for (int signal : kFaultSignals) ::signal(signal, SIG_DFL);
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int createReportFile(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

void writeDump(const siginfo_t* info, const void* context) {
    const int fd = createReportFile(g_paths.dump);
    if (fd < 0) {
        minidump::collectModules();  // the module text still needs them
        return;
    }
    minidump::write(fd, currentThreadId(), info, context);
    ::close(fd);
}

void writeUserId() {
    const int fd = createReportFile(g_paths.userId);
    if (fd < 0) return;
    const uint32_t id = g_userId.load();
    const unsigned char bytes[4] = {static_cast<unsigned char>(id), static_cast<unsigned char>(id >> 8),
                                    static_cast<unsigned char>(id >> 16), static_cast<unsigned char>(id >> 24)};
    writeAll(fd, bytes, sizeof(bytes));
    ::close(fd);
}

// UTF-8 to UTF-16LE; a byte that does not start a sequence stands for itself.
void appendUtf16(std::string& out, const std::string& text) {
    auto unit = [&out](uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (i + extra >= text.size()) extra = 0;  // a cut-off sequence: its bytes stand for themselves
        uint32_t code = extra == 3 ? lead & 0x07 : extra == 2 ? lead & 0x0F : extra == 1 ? lead & 0x1F : lead;
        for (int k = 1; k <= extra; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += 1 + extra;
        if (code >= 0x10000) {
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        } else {
            unit(code);
        }
    }
}

void writeModules(const std::string& luaStack) {
    const int fd = createReportFile(g_paths.modules);
    if (fd < 0) return;
    std::string text;
    for (int i = 0; i < minidump::moduleCount(); ++i) appendUtf16(text, std::string(minidump::modulePath(i)) + "\r\n");
    appendUtf16(text, luaStack + "\r\n");
    writeAll(fd, text.data(), text.size());
    ::close(fd);
}

// The reporter is a separate program: started from the executable's folder,
// without arguments, and left running when this process ends.
void startReporter() {
    if (::access(g_paths.reporter.c_str(), X_OK) != 0) return;
    const pid_t child = ::fork();
    if (child != 0) return;
    closefrom(3);
    if (::chdir(g_paths.exeFolder.c_str()) == 0) {
        char* const argv[] = {const_cast<char*>(g_paths.reporter.c_str()), nullptr};
        ::execv(argv[0], argv);
    }
    ::_exit(127);
}

void onFault(int signal, siginfo_t* info, void* context) {
    restoreDefaultActions();
    static std::atomic_flag reporting = ATOMIC_FLAG_INIT;
    if (reporting.test_and_set()) {
        for (;;) ::pause();  // another thread is writing the report; the process ends with it
    }
    ::mkdir(g_paths.folder.c_str(), 0755);
    writeDump(info, context);
    writeUserId();
    const std::string luaStack = currentThreadId() == g_mainThread ? getLuaTraceback() : std::string();
    writeModules(luaStack);
    startReporter();
    logFatalError(luaStack.c_str());
    // Blocked while the handler runs; delivered with the default action on return.
    ::raise(signal);
}

void installAlternateStack() {
    static void* memory = std::malloc(kAlternateStackSize);  // lives as long as the process
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kAlternateStackSize;
    if (memory != nullptr) sigaltstack(&stack, nullptr);
}

}  // namespace

void installCrashHandler() {
    g_dumpFolder = defaultDumpFolder();
    removeFolderContents(g_dumpFolder, true);
    makeSureFileCanBeSaved(g_dumpFolder + "/");

    g_mainThread = currentThreadId();
    g_paths.exeFolder = getExeDirectory();
    g_paths.folder = g_paths.exeFolder + "/QVBugReport";
    g_paths.dump = g_paths.folder + "/dump.dmp";
    g_paths.userId = g_paths.folder + "/userid.dat";
    g_paths.modules = g_paths.folder + "/modules.dat";
    g_paths.reporter = g_paths.exeFolder + "/QVBugReport.exe";
    getGameLogPath();  // built now, not in the handler
    minidump::prepare();

    installAlternateStack();
    struct sigaction action {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFaultSignals) sigaction(signal, &action, nullptr);
    // Once the process is ending, the paths, the log and the script state the
    // handler reads are being destroyed: from then on a fault takes the
    // default action rather than a handler reading what is gone. Registered
    // after those objects were made, so it runs before they are destroyed.
    static const bool standDownRegistered = std::atexit(restoreDefaultActions) == 0;
    (void)standDownRegistered;
}

std::string getDumpFolder() {
    return g_dumpFolder.empty() ? defaultDumpFolder() : g_dumpFolder;
}

void setBugReportUserId(uint32_t userId) {
    g_userId.store(userId);
}

uint32_t getBugReportUserId() {
    return g_userId.load();
}

std::string getLuaTraceback() {
    cocos2d::CCLuaEngine* engine = cocos2d::CCLuaEngine::existingEngine();
    if (engine == nullptr) return std::string();
    lua_State* L = engine->getLuaStack()->getLuaState();
    const int top = lua_gettop(L);
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "traceback");
    } else {
        lua_pushnil(L);
    }
    lua_pcall(L, 0, 1, 0);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    std::string result = text != nullptr ? std::string(text, length) : std::string();
    lua_settop(L, top);
    return result;
}

void logFatalError(const char* text) {
    std::string stack;
    if (text == nullptr) {
        stack = getLuaTraceback();
        text = stack.c_str();
    }
    appLog(kFatalHeading);
    appLog(">>>>1");
    appLog(text);
    FILE* copy = std::fopen((getGameLogPath() + ".bak").c_str(), "wb");
    appLog(">>>>2");
    if (copy != nullptr) {
        appLog(">>>>3");
        std::fputs(kFatalHeading, copy);
        std::fputs("\r\n", copy);
        std::fputs(text, copy);
        std::fflush(copy);
        std::fclose(copy);
        appLog(">>>>4");
    }
    appLog(">>>>5");
}
