#pragma once
// Snapshots of the playing or the cached sounds for a debug display
// (messages 48-50). The audio thread publishes a snapshot; a reader takes
// it, which lets the next snapshot be made. Guarded by its own lock.

#include "QXCore/QXSpinLock.h"

#include <cstdint>
#include <vector>

class QXGameSound;

struct QXAudioDebugDataEntry {
  // From a sound ("NULL QXGameSound passed to QXAudioDebugDataEntry ctor." for null).
  explicit QXAudioDebugDataEntry(const QXGameSound* sound);

  uint32_t m_soundID = 0;
  uint32_t m_creationFlags = 0;
  uint32_t m_size = 0;
  float m_distance = 0.0f;
  float m_minimumDistance = 0.0f;
  float m_maximumDistance = 0.0f;
  uint16_t m_staticAttenuation = 0;
  uint16_t m_fadeAttenuation = 0;
  uint16_t m_distanceAttenuation = 0;
  char m_path[261] = {};  // at most 260 characters
};

class QXAudioDebugData {
 public:
  QXAudioDebugData() { m_entries.reserve(20); }

  bool IsSnapshotReady();
  // The mode of the last snapshot (0 playing sounds, 1 cached sounds).
  uint32_t GetMode();
  // Audio thread: stores a snapshot and flags it ready.
  void PublishSnapshot(std::vector<QXAudioDebugDataEntry>&& entries, uint32_t mode);
  // Any thread: the ready snapshot (empty when none), which is then cleared.
  std::vector<QXAudioDebugDataEntry> TakeSnapshot();

 private:
  QXSpinLock m_lock;
  std::vector<QXAudioDebugDataEntry> m_entries;
  bool m_ready = false;
  uint32_t m_mode = 0;
};
