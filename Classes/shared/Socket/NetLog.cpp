// Until the shell's game log is linked in, lines go to the standard error.
#include "Socket/NetLog.h"

#include <atomic>
#include <cstdio>

namespace {

void writeToStandardError(const char* text) {
    std::fprintf(stderr, "%s\n", text != nullptr ? text : "");
}

std::atomic<NetLogSink>& currentSink() {
    static std::atomic<NetLogSink> sink{&writeToStandardError};
    return sink;
}

}  // namespace

void netLog(const char* text) {
    currentSink().load()(text);
}

NetLogSink setNetLogSink(NetLogSink sink) {
    return currentSink().exchange(sink != nullptr ? sink : &writeToStandardError);
}
