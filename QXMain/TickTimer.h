#pragma once
// TickTimer: a duration on the performance counter, started now.

#include <cstdint>

struct TickTimer {
  int64_t start = 0;     // performance-counter value when started
  int64_t duration = 0;  // performance-counter ticks

  // Starts now for milliseconds (ticks truncated toward zero).
  void Start(float milliseconds);
  // Starts at a given counter value with ticksPerMillisecond (the counter's frequency x 0.001).
  void Start(float milliseconds, int64_t now, float ticksPerMillisecond);
};
