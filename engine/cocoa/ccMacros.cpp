// Out-of-line parts of ccMacros.h: the assertion report and the draw counter.
#include "ccMacros.h"

namespace cocos2d {

unsigned int g_uNumberOfDraws = 0;

void ccAssertFailed(const char* expr, const char* msg, const char* file, int line) {
  std::fprintf(stderr, "Assert failed: %s (%s) at %s:%d\n", msg ? msg : "", expr, file, line);
}

}  // namespace cocos2d
