#include "QXCore/QXPerformanceCounter.h"

#include "Platform/Win32/Win32.h"

namespace {

float g_ticksPerMillisecond = 1.0f;
float g_millisecondsPerTick = 1.0f;

}  // namespace

void InitPerformanceFrequency() {
  LARGE_INTEGER frequency;
  frequency.QuadPart = 0;
  QueryPerformanceFrequency(&frequency);
  g_ticksPerMillisecond = static_cast<float>(frequency.QuadPart) * 0.001f;
  g_millisecondsPerTick = 1.0f / g_ticksPerMillisecond;
}

uint64_t GetPerformanceCounter() {
  LARGE_INTEGER counter;
  counter.QuadPart = 0;
  QueryPerformanceCounter(&counter);
  return static_cast<uint64_t>(counter.QuadPart);
}

float GetPerformanceTicksPerMillisecond() { return g_ticksPerMillisecond; }

float GetPerformanceMillisecondsPerTick() { return g_millisecondsPerTick; }
