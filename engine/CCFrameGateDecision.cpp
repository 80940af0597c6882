// The gate runs once per pass on the main thread; the statistics counters
// are plain unsigned values like the flags they sit beside.
#include "CCFrameGateDecision.h"

#include <cstdio>

#include "CCFrameClock.h"
#include "CCFrameGate.h"

namespace cocos2d {

void formatFrameStatistics(const CCFrameStatistics& stats, unsigned int elapsedMs, char* buffer, unsigned int size) {
  const float seconds = static_cast<float>(elapsedMs / 1000);
  const unsigned int passesSinceStart = stats.skippedSinceStart + stats.drawnSinceStart;
  const double skipRate = passesSinceStart > 0 ? static_cast<double>(stats.skippedSinceStart) / passesSinceStart : 0.0;
  // Every pass since start over the period's seconds: after the first period
  // this grows with the run's length, so it reads as a running total.
  const double totalFps = seconds > 0 ? passesSinceStart / seconds : 0.0;
  const double realFps = seconds > 0 ? stats.drawnInPeriod / seconds : 0.0;
  std::snprintf(buffer, size, "%i frames skipped, %i frames drawn, skip rate = %f, total fps = %f, real fps = %f.",
                static_cast<int>(stats.skippedInPeriod), static_cast<int>(stats.drawnInPeriod), skipRate, totalFps,
                realFps);
}

bool decideFrameAndCount(CCFrameStatistics& stats, CCFrameClock& clock, CCTextHook statsHook) {
  bool draw;
  if (!s_bFrameSkipping || s_bRedrawThisFrame) {
    draw = true;
    s_nRedrawFrames = 0;
  } else if (s_nRedrawFrames > 0) {
    --s_nRedrawFrames;
    draw = true;
  } else {
    draw = false;
    clock.sleepMilliseconds(1);
  }

  if (!stats.periodStarted) {
    stats.periodStart = clock.getTickCount();
    stats.periodStarted = true;
  }
  s_bRedrawThisFrame = false;

  if (draw) {
    ++stats.drawnInPeriod;
    ++stats.drawnSinceStart;
  } else {
    ++stats.skippedInPeriod;
    ++stats.skippedSinceStart;
  }

  const unsigned int elapsed = clock.getTickCount() - stats.periodStart;
  if (elapsed >= kFrameStatsPeriodMs) {
    char line[128];
    formatFrameStatistics(stats, elapsed, line, sizeof(line));
    if (statsHook != nullptr) {
      statsHook(line);
    }
    stats.periodStart += kFrameStatsPeriodMs;
    stats.skippedInPeriod = 0;
    stats.drawnInPeriod = 0;
  }
  return draw;
}

}  // namespace cocos2d
