#pragma once
// VLTSoundOutput: a sound output model (form type 131, record SOPM), which
// tells the audio engine how to place a sound: by HRTF in 3D or over fixed
// speaker levels, whether and how it fades with distance, its reverb send and
// whether it may drive rumble. The engine reads it through
// QXISoundOutputModel on the audio thread; everything else runs on the UI thread.
//
// Record: EDID, NAM1 (flags), MNAM (output type), ONAM (24 speaker levels,
// output type 1 only), ANAM (20 bytes of attenuation, flag bit 0 only).
// Older records: FNAM (flags, reverb send 50) and SNAM (8..23 speaker bytes).

#include <array>
#include <cstdint>
#include <memory>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXAudio/QXISoundOutputModel.h"

class VLTSoundOutput : public QRNForm, public QXISoundOutputModel {
 public:
  static constexpr uint32_t kFlagAttenuates = 0x1;
  static constexpr uint32_t kFlagAllowsRumble = 0x2;
  static constexpr uint32_t kReverbSendShift = 24;
  static constexpr uint32_t kOutputHRTF = 0;
  static constexpr uint32_t kOutputSpeakers = 1;
  static constexpr uint32_t kSpeakerCount = 8;
  static constexpr uint32_t kSpeakerBytes = 24;
  static constexpr uint32_t kAttenuationBytes = 20;
  static constexpr uint32_t kCurvePointCount = 5;
  // Three rows (mono, stereo left, stereo right) of eight speaker levels (percent).
  using SpeakerLevels = std::array<uint8_t, kSpeakerBytes>;
  static const SpeakerLevels kDefaultSpeakerLevels;

  // Distances in engine units and the curve in percent of full level.
  class DynamicAttenuationCharacteristics : public QXIAttenuationCharacteristics {
   public:
    float GetMaximumDistance() const override { return m_maximumDistance; }
    float GetMinimumDistance() const override { return m_minimumDistance; }
    // 0 (and the assertion) for an index of 5 or more.
    uint8_t GetCurvePoint(uint32_t index) const override;

    float m_minimumDistance = 70.0f;
    float m_maximumDistance = 4000.0f;
    std::array<uint8_t, kCurvePointCount> m_curve{100, 50, 20, 5, 0};
  };

  VLTSoundOutput();
  ~VLTSoundOutput() override;

  // ---- Form slots ----
  void InitFormData() override;
  // Drops the attenuation data and the speaker levels.
  void FreeFormData() override;
  // False when the current record is not an SOPM.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  bool BuildsRecordOnAnyThread() const override { return true; }
  void InitItem() override { SetInitialized(true); }
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTSoundOutput, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  // ---- QXISoundOutputModel ----
  bool UsesHRTF() const override { return m_outputType == kOutputHRTF; }
  bool UsesSpeakerOutput() const override { return m_outputType == kOutputSpeakers; }
  // Levels 0..1 of speakerCount speakers for one channel of a source; false
  // (zeros, and an AUDIO warning) without levels or past 2 channels or 8 speakers.
  bool GetSpeakerOutputLevels(uint32_t channelCount, uint32_t channelIndex, uint32_t speakerCount,
                              float* levels) const override;
  bool AttenuatesWithDistance() const override { return (m_flags & kFlagAttenuates) != 0; }
  bool IsWithinMaximumDistance(float distance) const override;
  uint32_t GetMaxSourceChannels() const override { return 2; }
  const QXIAttenuationCharacteristics* GetAttenuationCharacteristics() const override;
  float GetReverbSendLevel() const override { return float(GetReverbSend()) / 100.0f; }
  bool SendsToBus(uint32_t) const override { return true; }

  // ---- Fields ----
  uint32_t GetOutputFlags() const { return m_flags; }
  void SetOutputFlags(uint32_t flags) { m_flags = flags; }
  uint32_t GetOutputType() const { return m_outputType; }
  void SetOutputType(uint32_t type) { m_outputType = type; }
  uint32_t GetReverbSend() const { return m_flags >> kReverbSendShift; }
  void SetReverbSend(uint32_t percent) { m_flags = (m_flags & 0x00FFFFFFu) | (percent << kReverbSendShift); }
  DynamicAttenuationCharacteristics* GetAttenuation() const { return m_attenuation.get(); }
  // The attenuation data, made with the defaults when missing.
  DynamicAttenuationCharacteristics& EnsureAttenuation();
  void DropAttenuation() { m_attenuation.reset(); }
  SpeakerLevels* GetSpeakerLevels() const { return m_speakerLevels.get(); }
  // The speaker levels, made with the default table when missing.
  SpeakerLevels& EnsureSpeakerLevels();
  void DropSpeakerLevels() { m_speakerLevels.reset(); }
  // The first byte of the row for a source of channelCount channels, channel
  // channelIndex (assertions past 2 channels or channel 1).
  static uint32_t GetRowOffset(uint32_t channelCount, uint32_t channelIndex);

 private:
  static inline DialogFunctions s_dialogFunctions;

  uint32_t m_flags = 0;
  uint32_t m_outputType = kOutputHRTF;
  std::unique_ptr<DynamicAttenuationCharacteristics> m_attenuation;
  std::unique_ptr<SpeakerLevels> m_speakerLevels;
};
