/*
 * Times a silence with the audio clock alone, without making a sound. Play and Pause stamp ticks,
 * and Update compares the time elapsed since the start tick with the duration, so the silence ends
 * by itself only if Update keeps being called. The conditions are loaded, saved, copied and
 * compared by the base class; the code here adds the duration to each of those steps.
 */
#include "QRNShared/QRNForms/Gameplay/VLTMusicSilenceTrack.h"

#include <cmath>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXAudio/QXAudioClock.h"

namespace {

constexpr uint32_t kSilenceFLTV = MakeChunkID("FLTV");

}  // namespace

void VLTMusicSilenceTrack::Play() {
  // Started at tick 1000, paused at 3000 and resumed at 8000, the start moves to 6000, so the 2000
  // already played still count.
  const uint32_t now = QXAudioClock::Now();
  // A resumed silence owes the time it was paused.
  m_startTick = m_state == kPaused ? m_startTick + (now - m_pauseTick) : now;
  m_state = kPlaying;
}

void VLTMusicSilenceTrack::Pause() {
  m_pauseTick = QXAudioClock::Now();
  m_state = kPaused;
}

void VLTMusicSilenceTrack::Finish(bool, float) { m_state = kFinished; }

void VLTMusicSilenceTrack::Update() {
  if (m_state != kPlaying) return;
  // A duration of 2.5 seconds ends at the first call that finds more than 2500 milliseconds gone.
  if (QXAudioClock::Now() - m_startTick > ToMilliseconds(m_duration)) m_state = kFinished;
}

void VLTMusicSilenceTrack::Load(QRNFile* file, QRNForm* form) {
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    if (LoadConditionChunk(file, form)) continue;
    if (code == kSilenceFLTV && size == 4) m_duration = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, swapped));
  }
}

void VLTMusicSilenceTrack::SaveData() const {
  QRNForm::AddUInt32Chunk(kSilenceFLTV, QRNRecordBuffer::FloatBits(m_duration), false);
  SaveConditions();
}

void VLTMusicSilenceTrack::CopyFrom(const VLTMusicTrack* other, QRNForm* form) {
  VLTMusicTrack::CopyFrom(other, form);
  const auto* silence = dynamic_cast<const VLTMusicSilenceTrack*>(other);
  if (silence == nullptr) return;
  m_duration = silence->m_duration;
}

bool VLTMusicSilenceTrack::IsDifferent(const VLTMusicTrack* other) const {
  if (IsDifferentBase(other)) return true;
  const auto* silence = dynamic_cast<const VLTMusicSilenceTrack*>(other);
  // Durations less than a millisecond apart count as equal.
  return silence == nullptr || std::fabs(silence->m_duration - m_duration) >= 0.001f;
}
