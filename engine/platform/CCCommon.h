// Engine log output. CCLog writes one line to standard error; a process may
// install a sink (the game log, a test) that receives every line instead.
#pragma once

#include <cstdarg>

namespace cocos2d {

// Receives each formatted engine log line (without a line break).
typedef void (*CCLogSink)(const char* line);

void CCLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CCLogV(const char* format, va_list args);
// Null restores the default (standard error).
void CCSetLogSink(CCLogSink sink);

}  // namespace cocos2d

#ifndef CCLOG
#define CCLOG(...) ::cocos2d::CCLog(__VA_ARGS__)
#endif
#ifndef CCLOGINFO
#define CCLOGINFO(...) ::cocos2d::CCLog(__VA_ARGS__)
#endif
#ifndef CCLOGWARN
#define CCLOGWARN(...) ::cocos2d::CCLog(__VA_ARGS__)
#endif
#ifndef CCLOGERROR
#define CCLOGERROR(...) ::cocos2d::CCLog(__VA_ARGS__)
#endif
