// A program that faults on purpose, for the crash-report tests. The tests run
// a copy of it from a scratch folder, so the report lands there.
//   crash_report_helper install   installs the handler and ends normally
//   crash_report_helper lua       faults inside a Lua call on the main thread,
//                                 after the scripts set the user id 1234567
//   crash_report_helper thread    faults on a worker thread; no user id
//   crash_report_helper report    the scripts' bug report, no fault
//   crash_report_helper late      installs the handler, ends normally, and
//                                 aborts after the static objects are gone
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "CCLuaEngine.h"
#include "CrashHandler.h"
#include "ScriptApi.h"

namespace {

// Writes to a page that may not be written: a real fault, and one that the
// sanitizers do not intercept the way they do a null pointer.
void faultNow() {
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

int faultFromLua(lua_State*) {
    faultNow();
    return 0;
}

bool g_abortLate = false;  // trivial, so still readable at the very end

void abortAtTheVeryEnd() {
    if (g_abortLate) std::abort();
}

// Registered before any static object is made, so it runs after all of them
// are destroyed, as a leak checker's or a library's last check does.
__attribute__((constructor(101))) void registerLateAbort() { std::atexit(abortAtTheVeryEnd); }

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    installCrashHandler();
    if (std::strcmp(mode, "install") == 0) return 0;
    if (std::strcmp(mode, "late") == 0) {
        g_abortLate = true;
        return 0;
    }
    if (std::strcmp(mode, "thread") == 0) {
        std::thread worker(faultNow);
        worker.join();
        return 0;
    }
    using namespace cocos2d;
    CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
    lua_State* L = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    registerScriptApi(L);
    lua_register(L, "faultNow", faultFromLua);
    if (std::strcmp(mode, "report") == 0) {
        return luaL_dostring(L, "sendBugReportLua('line \"one\"\\nline two')") == 0 ? 0 : 1;
    }
    luaL_dostring(L, "setBugHandlerUserID(1234567) local function deepInScript() faultNow() end deepInScript()");
    return 0;
}
