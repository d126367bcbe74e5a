/*
 * Copies a sound's figures into plain entries and passes them between threads as one ready
 * snapshot. PublishSnapshot moves the list in and sets the flag; TakeSnapshot hands the list over
 * and clears the flag, all under one lock.
 */
#include "QXAudio/QXAudioDebugData.h"

#include "QXAudio/QXGameSound.h"
#include "QXCore/QXAssert.h"

#include <cstdio>

QXAudioDebugDataEntry::QXAudioDebugDataEntry(const QXGameSound* sound) {
  QX_ASSERT(sound != nullptr, "NULL QXGameSound passed to QXAudioDebugDataEntry ctor.");
  // A null sound leaves the entry with its zero defaults and an empty path.
  if (sound == nullptr) return;
  m_soundID = sound->GetSoundID();
  m_creationFlags = sound->GetCreationFlags();
  m_size = sound->GetSize();
  m_distance = sound->GetDistanceToListener();
  m_minimumDistance = sound->GetMinimumDistance();
  m_maximumDistance = sound->GetMaximumDistance();
  m_staticAttenuation = sound->GetStaticAttenuation();
  m_fadeAttenuation = sound->GetFadeAttenuation();
  m_distanceAttenuation = sound->GetDistanceAttenuation();
  const char* name = sound->GetName().c_str();
  std::snprintf(m_path, sizeof m_path, "%s", name != nullptr ? name : "");
}

bool QXAudioDebugData::IsSnapshotReady() {
  QXSpinLockGuard guard(&m_lock);
  return m_ready;
}

uint32_t QXAudioDebugData::GetMode() {
  QXSpinLockGuard guard(&m_lock);
  return m_mode;
}

void QXAudioDebugData::PublishSnapshot(std::vector<QXAudioDebugDataEntry>&& entries, uint32_t mode) {
  QXSpinLockGuard guard(&m_lock);
  m_entries = std::move(entries);
  m_mode = mode;
  m_ready = true;
}

std::vector<QXAudioDebugDataEntry> QXAudioDebugData::TakeSnapshot() {
  QXSpinLockGuard guard(&m_lock);
  std::vector<QXAudioDebugDataEntry> entries;
  // The swap leaves the member list empty, so no entry is handed out twice.
  if (m_ready) entries.swap(m_entries);
  m_ready = false;
  return entries;
}
