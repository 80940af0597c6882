// links: scriptapi
// The scripts' zip reader (getFileDataFromZip): the input is the archive
// file, read for the entry names a module would ask for. Whatever an entry's
// header announces, the result is nil or exactly the bytes it inflated to.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "GameLog.h"
#include "ScriptFileFunctions.h"

namespace {

std::string g_archive;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setGameLogPath("/dev/null");
    g_archive = makeFuzzScratch("script-zip-reader") + "pack.zip";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!writeFuzzFile(g_archive, data, size)) return 0;
    for (const char* name : {"a.txt", "inner.txt", "dir/file.lua", "entry.bin", ""})
        getFileDataFromZipLua(g_archive.c_str(), name);
    return 0;
}
