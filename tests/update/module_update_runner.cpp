// A small program that does what the client does when it brings a module up
// to date, and nothing else: the manifest of a logon-server reply pointing
// at a file server, then the module updater driven by a frame loop until it
// ends. The update kill test starts it, kills it anywhere and starts it
// again.
//
//   module_update_runner <working folder> <update folder> <file server port> <module> <version> [named]
//
// With "named" every download is written through a named temporary, as on a
// file system without unnamed files. The environment can have it count its
// file-system steps or kill itself at one (KillAtFileSystemStep.cpp).
//
// Exits 0 when every module is current, 1 when the update failed (its text on
// the error output), 2 on a usage error, 3 when it did not end within a
// minute.
#include <cstdio>
#include <string>

#include "CCFileUtils.h"
#include "GameLog.h"
#include "ModuleJob.h"
#include "ModuleUpdater.h"
#include "UpdateFolders.h"
#include "UpdateTestSupport.h"
#include "Updater.h"
#include "UpdaterImpl.h"
#include "VerifiedFileWriter.h"

namespace {

int g_endCode = -1;

void onProgress(void*, int code, void* data) {
    if (code == kModulesAllDone || code == kModuleUpdateFailed) g_endCode = code;
    if (code == kModuleUpdateFailed) std::fprintf(stderr, "%s\n", static_cast<const char*>(data));
}

void ignoreState(void*, int, void*) {}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && !(argc == 7 && std::string(argv[6]) == "named")) {
        std::fprintf(stderr, "usage: %s working updates port module version [named]\n", argv[0]);
        return 2;
    }
    setNamedTemporariesOnlyForTests(argc == 7);
    const std::string working = argv[1];
    const std::string updates = argv[2];
    const std::string port = argv[3];
    const std::string module = argv[4];
    const std::string version = argv[5];
    setGameLogPath(updates + "/../runner.log");
    setWorkingFolder(working);
    setUpdateFolder(updates);
    cocos2d::CCFileUtils::sharedFileUtils()->setSearchPaths({working + "/"});
    const std::string manifest = "{\"UpdateAddress\":\"http://127.0.0.1:" + port +
                                 "/\",\"MaxDownloadThread\":\"3\",\"SimpleVersion\":{\"apkinfo\":{\"version\":\"1\"},"
                                 "\"updateversion\":\"u1\",\"modules\":[[\"" + module + "\"," + version + ",\"\",\"\"]]}}";
    if (applyManifest(manifest, Updater::getInstance().impl()->manifest) != ManifestParse::Stored) return 2;
    ModuleUpdater::updateModules(module, onProgress, ignoreState, nullptr);
    // A guard against a hang only: a crowded machine may take minutes.
    if (!tickUntil([] { return g_endCode != -1; }, 5 * 60000)) return 3;
    return g_endCode == kModulesAllDone ? 0 : 1;
}
