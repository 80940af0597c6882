// links: update
// A module's version file as the file server sends it: the list of files
// with their sizes and digests, parsed for a module and compared with the
// files on the search path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FileList.h"
#include "FuzzInput.h"
#include "GameLog.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setGameLogPath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body = textOf(data, size);
    parseFileListItems("fuzzmod", body);
    parseFileList("fuzzmod", body);
    return 0;
}
