// The frame gate's decision and its statistics: whether this pass draws, and
// the "frames skipped / frames drawn" line every 300000 ms. Kept apart from
// the director so the decision can be checked with an injected clock.
#pragma once

namespace cocos2d {

class CCFrameClock;

typedef void (*CCTextHook)(const char* text);

// Length of one statistics period.
const unsigned int kFrameStatsPeriodMs = 300000;

struct CCFrameStatistics {
  unsigned int skippedInPeriod = 0;
  unsigned int drawnInPeriod = 0;
  unsigned int skippedSinceStart = 0;
  unsigned int drawnSinceStart = 0;
  unsigned int periodStart = 0;
  bool periodStarted = false;
};

// Decides the pass from the gate state (skipping switch, redraw flag, redraw
// countdown), sleeps 1 ms on a skipped pass, clears the redraw flag, counts the
// pass and sends the statistics line to statsHook when a period is over.
bool decideFrameAndCount(CCFrameStatistics& stats, CCFrameClock& clock, CCTextHook statsHook);

// The statistics line of a finished period (at most 127 characters).
void formatFrameStatistics(const CCFrameStatistics& stats, unsigned int elapsedMs, char* buffer, unsigned int size);

}  // namespace cocos2d
