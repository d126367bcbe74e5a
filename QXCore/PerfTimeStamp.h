#pragma once
// PerfTimeStamp: a moment read from the performance counter, for timing a
// piece of work. Any thread.

#include <cstdint>

namespace PerfTimeStamp {

// The counter now (ticks); pass it to ElapsedMs later.
uint64_t Now();
// Milliseconds since stamp: (counter now - stamp) x milliseconds per tick.
float ElapsedMs(uint64_t stamp);

}  // namespace PerfTimeStamp
