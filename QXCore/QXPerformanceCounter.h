#pragma once
// The system's high-resolution performance counter, used for timing all over
// the program. InitPerformanceFrequency runs once at start-up; afterwards the
// frequency values are only read, so any thread may use them.

#include <cstdint>

// Reads the counter frequency: ticks per millisecond = frequency * 0.001 and
// milliseconds per tick = its reciprocal. The first read asks for them when
// this has not run yet.
void InitPerformanceFrequency();
// The counter's current 64-bit value (ticks).
uint64_t GetPerformanceCounter();
float GetPerformanceTicksPerMillisecond();
float GetPerformanceMillisecondsPerTick();
