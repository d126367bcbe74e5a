#include "QXCore/PerfTimeStamp.h"

#include "QXCore/QXPerformanceCounter.h"

namespace PerfTimeStamp {

uint64_t Now() { return GetPerformanceCounter(); }

float ElapsedMs(uint64_t stamp) {
  const uint64_t now = GetPerformanceCounter();
  return static_cast<float>(now - stamp) * GetPerformanceMillisecondsPerTick();
}

}  // namespace PerfTimeStamp
