#include "QXCore/QXPerformanceCounter.h"

#include "Platform/Win32/Win32.h"

namespace {

struct Frequency {
  float ticksPerMillisecond = 1.0f;
  float millisecondsPerTick = 1.0f;
};

Frequency QueryFrequency() {
  LARGE_INTEGER frequency;
  frequency.QuadPart = 0;
  QueryPerformanceFrequency(&frequency);
  Frequency result;
  if (frequency.QuadPart > 0) {
    result.ticksPerMillisecond = static_cast<float>(frequency.QuadPart) * 0.001f;
    result.millisecondsPerTick = 1.0f / result.ticksPerMillisecond;
  }
  return result;
}

// Asked on first use, so that a budget in milliseconds is right even before
// start-up has run (a test program, a static initialiser).
Frequency& CurrentFrequency() {
  static Frequency frequency = QueryFrequency();
  return frequency;
}

}  // namespace

// The frequency does not change while the program runs: asked once only.
void InitPerformanceFrequency() { CurrentFrequency(); }

uint64_t GetPerformanceCounter() {
  LARGE_INTEGER counter;
  counter.QuadPart = 0;
  QueryPerformanceCounter(&counter);
  return static_cast<uint64_t>(counter.QuadPart);
}

float GetPerformanceTicksPerMillisecond() { return CurrentFrequency().ticksPerMillisecond; }

float GetPerformanceMillisecondsPerTick() { return CurrentFrequency().millisecondsPerTick; }
