#pragma once
// hkMonitorStream: the behaviour kit's per-thread timer markers. Nodes
// bracket their work with TimerBegin ("Tt" + what) and TimerEnd ("Et").
// While a thread records (SetRecording), the markers go into that
// thread's list, in order, for tests and profiling; otherwise they cost a
// flag test. Each thread sees only its own stream.

#include <string>
#include <vector>

namespace hkMonitorStream {

void SetRecording(bool recording);
bool IsRecording();
void TimerBegin(const char* name);
void TimerEnd();
// The calling thread's markers since recording began (or the last Clear).
const std::vector<std::string>& GetMarkers();
void Clear();

// Brackets a scope with TimerBegin(name) / TimerEnd().
class TimerScope {
 public:
  explicit TimerScope(const char* name) { TimerBegin(name); }
  ~TimerScope() { TimerEnd(); }
  TimerScope(const TimerScope&) = delete;
  TimerScope& operator=(const TimerScope&) = delete;
};

}  // namespace hkMonitorStream
