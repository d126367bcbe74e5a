#pragma once
// A sound of the XAudio2 back end: its data source, its source voice, its
// place (emitter, distance curve, DSP settings) and, for a streamed file,
// two packets refilled from the file while the voice plays. Audio thread,
// except LoadSync (an I/O thread while the sound is loading) and the voice
// callbacks (the engine's processing thread), which touch only the atomic
// state flags, the atomic start position, the pending-read tick and the
// atomic starved mark and count of flushed buffers.

#include "QXAudio/QXGameSound.h"
#include "QXAudio/XAudio2/QXXAudio2DataSrc.h"

#include "Platform/XAudio2/X3DAudio.h"
#include "Platform/XAudio2/XAudio2.h"

#include <atomic>
#include <cstdint>
#include <vector>

class QXXAudio2Audio;
struct QXXAudio2StreamPacket;

class QXXAudio2GameSound : public QXGameSound, private IXAudio2VoiceCallback {
 public:
  static constexpr uint32_t kUpdateInterval = 65;     // milliseconds between 3D updates
  static constexpr uint32_t kCalculateFlags = 0x3D;   // matrix, direct and reverb low-pass, reverb, Doppler
  static constexpr float kInnerRadius = 69.99f;       // one metre
  static constexpr uintptr_t kLastPacketContext = 0x40;
  static constexpr uint16_t kStarvedAttenuation = 4000;
  static constexpr uint32_t kStarvedFadeMilliseconds = 500;

  QXXAudio2GameSound(const QXResource::ID& resourceID, QXXAudio2Audio* audio);
  ~QXXAudio2GameSound() override;

  void ApplyOutputModel() override;
  uint32_t GetPlaybackPosition() const override;
  bool LoadSync() override;
  bool LoadAsync() override;
  bool IsAsyncReadComplete() override;
  bool FinishAsyncLoad() override;
  bool LoadExternal() override;
  bool Prepare() override;
  void CopyFrom(const QXGameSound& other) override;
  void Update3D() override;
  void Update() override;
  void SetPosition(const NiPoint3& position) override;
  NiPoint3 GetPosition() const override;
  void SetMinMaxDistance(float minimum, float maximum) override;
  void SetAttenuationCurve(const uint16_t points[5]) override;
  void ApplyFrequency() override;
  void Seek(uint32_t milliseconds) override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  void ApplyVolume() override;

  // Live sounds of this back end.
  static int32_t GetLiveCount();

  const QXXAudio2DataSrc* GetDataSource() const { return m_dataSource.Get(); }
  IXAudio2SourceVoice* GetVoice() const { return m_voice; }
  const X3DAUDIO_DISTANCE_CURVE_POINT* GetVolumeCurve() const { return m_curvePoints; }
  const X3DAUDIO_EMITTER& GetEmitter() const { return m_emitter; }
  const X3DAUDIO_DSP_SETTINGS& GetDSPSettings() const { return m_dsp; }
  uint32_t GetStartPosition() const { return m_startPosition.load(); }

 private:
  // Voice callbacks (processing thread).
  void OnBufferEnd(void* context) override;
  void OnVoiceError(void* context, HRESULT error) override;

  bool IsStreamedSound() const { return m_dataSource && m_dataSource->IsStreamed(); }
  bool UsesX3DAudio() const;
  bool UsesSpeakerMode() const;
  // Gives the voice the data from the start position; false when the voice refused it.
  bool Submit();
  bool SubmitPacket(QXXAudio2StreamPacket& packet);
  // Drops the voice's queued buffers; a streamed sound's callbacks then ignore their ends.
  void FlushVoice();
  void ReportStarved();
  // Moves the voice to the sample (already checked and aligned), restarting it when it played.
  void SeekToSample(uint32_t sample, bool restart);
  void ReportLoadFailure(const char* format);
  void UpdateStream();
  uint64_t SamplesPlayed() const;

  QXXAudio2Audio* m_audio;
  QXXAudio2DataSrcPtr m_dataSource;
  uint32_t m_buffersSubmitted = 0;
  uint16_t m_buffersQueued = 0;
  uint16_t m_packetIndex = 0;
  X3DAUDIO_DISTANCE_CURVE_POINT m_curvePoints[6];
  X3DAUDIO_DISTANCE_CURVE m_volumeCurve;
  uint32_t m_last3DUpdate = 0;
  uint64_t m_samplesPlayedAtStart = 0;
  std::atomic<uint32_t> m_startPosition{0};
  IXAudio2SourceVoice* m_voice = nullptr;
  X3DAUDIO_DSP_SETTINGS m_dsp;
  std::vector<float> m_matrix;
  X3DAUDIO_EMITTER m_emitter;
  X3DAUDIO_CONE m_cone;
  std::vector<float> m_channelAzimuths;  // one a source channel
  QXXAudio2StreamPacket* m_packets[2] = {nullptr, nullptr};
  uint32_t m_bytesSubmitted = 0;
  // Set by a buffer end that found the stream behind; the audio thread warns.
  std::atomic<bool> m_starved{false};
  // Ends still to come of flushed buffers: they say nothing about the stream.
  std::atomic<uint32_t> m_flushedBufferEnds{0};
};
