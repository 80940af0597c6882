// getTickCount over the monotonic clock. Whole seconds and the remainder are
// scaled separately, so the value keeps its sub-millisecond part however
// long the machine has been up.
#include "TickCount.h"

#include <time.h>

double getTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}
