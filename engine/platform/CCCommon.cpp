// Engine log: formats into a bounded buffer (long lines are cut, never
// overrun) and hands the line to the installed sink or standard error.
#include "CCCommon.h"

#include <atomic>
#include <cstdio>

namespace cocos2d {

namespace {
std::atomic<CCLogSink> g_logSink{nullptr};
const size_t kMaxLogLine = 16 * 1024;
}  // namespace

void CCSetLogSink(CCLogSink sink) { g_logSink.store(sink); }

void CCLogV(const char* format, va_list args) {
    char line[kMaxLogLine];
    vsnprintf(line, sizeof(line), format, args);
    CCLogSink sink = g_logSink.load();
    if (sink) {
        sink(line);
    } else {
        fprintf(stderr, "cocos2d: %s\n", line);
    }
}

void CCLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    CCLogV(format, args);
    va_end(args);
}

}  // namespace cocos2d
