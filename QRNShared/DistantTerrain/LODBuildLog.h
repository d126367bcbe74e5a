#pragma once
// The LOD build's report: the pending log text the build's progress window
// takes every few moments, and the two progress counters (chunks done and
// chunks in all). Text and counters share one lock. Any thread.

#include <cstdint>
#include <string>

// Appends one printf-style line (cut to 1,023 characters, then "\r\n").
void AppendBuildLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Takes the pending log text and clears it.
std::string TakeBuildLog();
// Sets both counters.
void SetBuildProgress(uint32_t done, uint32_t total);
// One more chunk done.
void AddBuildProgress();
// done / total (0 with no total).
float GetBuildProgress();
