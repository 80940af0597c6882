// Lines go to the shell's game log, which takes its own lock, so the detect
// thread may write while the main thread logs too.
#include "NetLog.h"

#include <atomic>

#include "GameLog.h"

namespace {

void writeToGameLog(const char* text) {
    appLog(text);
}

std::atomic<NetLogSink>& currentSink() {
    static std::atomic<NetLogSink> sink{&writeToGameLog};
    return sink;
}

}  // namespace

void netLog(const char* text) {
    currentSink().load()(text);
}

NetLogSink setNetLogSink(NetLogSink sink) {
    return currentSink().exchange(sink != nullptr ? sink : &writeToGameLog);
}
