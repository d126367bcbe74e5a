#pragma once
// VLTMusicSilenceTrack: a stretch of silence of a set duration between
// pieces of a music type. Sub-records after CNAM: FLTV (the duration, float
// seconds), then the conditions. Playback counts milliseconds of the audio
// clock. UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/Gameplay/VLTMusicTrack.h"

class VLTMusicSilenceTrack : public VLTMusicTrack {
 public:
  static constexpr KindInfo kKind = {"Silent Track", kSilenceTypeID, 3367};
  static constexpr float kMaxDuration = 3600.0f;

  const KindInfo& GetKindInfo() const override { return kKind; }

  void Update() override;
  void Play() override;
  void Pause() override;
  // Finished at once, whatever the arguments.
  void Finish(bool immediate, float fadeSeconds) override;
  float GetDuration() override { return m_duration; }

  void Load(QRNFile* file, QRNForm* form) override;
  void SaveData() const override;
  void CopyFrom(const VLTMusicTrack* other, QRNForm* form) override;
  bool IsDifferent(const VLTMusicTrack* other) const override;

  void SetDuration(float seconds) { m_duration = seconds; }

 private:
  float m_duration = 0.0f;
  uint32_t m_startTick = 0;
  uint32_t m_pauseTick = 0;
};
