/*
 * Converts milliseconds to counter ticks, so 2.5 ms at 10000 ticks per millisecond is stored as
 * 25000 beside the start count.
 */
#include "QXMain/TickTimer.h"

#include "QXCore/QXPerformanceCounter.h"

void TickTimer::Start(float milliseconds) {
  Start(milliseconds, static_cast<int64_t>(GetPerformanceCounter()), GetPerformanceTicksPerMillisecond());
}

void TickTimer::Start(float milliseconds, int64_t now, float ticksPerMillisecond) {
  start = now;
  duration = static_cast<int64_t>(ticksPerMillisecond * milliseconds);
}
