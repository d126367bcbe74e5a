/*
 * Keeps a recording flag and a marker list for each thread, so the functions need no locking and a
 * thread must switch recording on for itself. Stopping keeps the markers; Clear empties them
 * without changing the flag.
 */
#include "Platform/Havok/hkMonitorStream.h"

namespace hkMonitorStream {

namespace {

struct ThreadStream {
  bool m_recording = false;
  std::vector<std::string> m_markers;
};

ThreadStream& CurrentStream() {
  thread_local ThreadStream stream;
  return stream;
}

}  // namespace

void SetRecording(bool recording) { CurrentStream().m_recording = recording; }
bool IsRecording() { return CurrentStream().m_recording; }

void TimerBegin(const char* name) {
  ThreadStream& stream = CurrentStream();
  // A null name is stored as an empty marker, because std::string cannot be built from null.
  if (stream.m_recording) stream.m_markers.push_back(name != nullptr ? name : "");
}

void TimerEnd() {
  ThreadStream& stream = CurrentStream();
  if (stream.m_recording) stream.m_markers.emplace_back("Et");
}

const std::vector<std::string>& GetMarkers() { return CurrentStream().m_markers; }
void Clear() { CurrentStream().m_markers.clear(); }

}  // namespace hkMonitorStream
