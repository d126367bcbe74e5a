#pragma once
// The back end that plays through the sound engine of Platform/XAudio2 and
// places sounds with its positional calculation: the engine on the default
// game device, the 6-channel master, a reverb submix, metering buses, and
// the source voices of its sounds. Created by name ("XAudio2") through the
// implementation factory; lives on the audio thread, except the engine's
// pass-end callback (the reverb blend) and the bus meters, which run on the
// engine's processing thread.

#include "QXAudio/QXAudioImplementation.h"

#include "Platform/XAudio2/X3DAudio.h"
#include "Platform/XAudio2/XAudio2.h"
#include "Platform/XAudio2/XAudio2Reverb.h"

#include <cstdint>
#include <mutex>
#include <vector>

class QXXAudio2Monitor;
class QXXAudio2Listener;

class QXXAudio2Audio : public QXAudioImplementation, private IXAudio2EngineCallback {
 public:
  static const char* const kPlatformID;  // "XAudio2"
  static constexpr uint32_t kOutputChannels = 6;
  static constexpr uint32_t kSpeakerMask = 0x3F;
  static constexpr float kSpeedOfSound = 343.5f * 69.99f;  // engine units per second
  static constexpr uint32_t kMinimumRate = 20000;
  static constexpr uint32_t kMaximumRate = 48000;

  QXXAudio2Audio();
  ~QXXAudio2Audio() override;

  bool Initialize(const QXAudioInitSettings& settings) override;
  void Shutdown() override;
  QXGameSound* CreateGameSound(const QXResource::ID& resourceID) override;
  void ReleaseGameSound(QXGameSound* sound) override;
  QXFixedString GetPlatformID() const override;
  void SetReverb(const QXIReverbType* reverb, uint32_t blendMilliseconds) override;
  int32_t CreateBus() override;
  void ReleaseBus(int32_t index) override;
  const float* GetBusPeakLevel(int32_t index) override;

  // A voice of the format sending to the master, the reverb and the sound's
  // existing buses (bus index in the low 16 bits, level in the high 16);
  // null when it cannot be made.
  IXAudio2SourceVoice* CreateSourceVoice(const WAVEFORMATEX& format, const std::vector<uint32_t>& busSends,
                                         IXAudio2VoiceCallback* callback, bool music);
  // The voice's level toward the send's bus (sources of at most 2 channels).
  void SetBusSend(IXAudio2SourceVoice* voice, uint32_t busSend);
  // The same with the level as a gain (0..1).
  void SetBusLevel(IXAudio2SourceVoice* voice, uint32_t bus, float level);
  void DestroyVoice(IXAudio2SourceVoice* voice);

  // The current back end (made by Initialize, cleared by Shutdown).
  static QXXAudio2Audio* GetCurrent();
  IXAudio2* GetEngine() const { return m_engine; }
  IXAudio2MasteringVoice* GetMasteringVoice() const { return m_masteringVoice; }
  IXAudio2SubmixVoice* GetReverbVoice() const { return m_reverbVoice; }
  const X3DAUDIO_HANDLE& GetX3DAudioHandle() const { return m_x3dAudio; }
  const X3DAUDIO_LISTENER* GetListenerRecord() const;
  uint32_t GetOutputChannels() const { return m_outputChannels; }
  const WAVEFORMATEXTENSIBLE& GetDeviceFormat() const { return m_deviceFormat; }
  uint32_t GetMasterRate() const { return m_masterRate; }
  // The reverb's current parameters (the blend's start, or its end once reached).
  XAUDIO2FX_REVERB_I3DL2_PARAMETERS GetCurrentReverb();

 private:
  struct Bus {
    QXXAudio2Monitor* m_monitor = nullptr;
    IXAudio2SubmixVoice* m_voice = nullptr;
  };

  void OnProcessingPassEnd() override;
  void ApplyReverb(const XAUDIO2FX_REVERB_I3DL2_PARAMETERS& parameters);
  // Under the bus lock: every pair of the voice's channels and the bus's two.
  void SetBusLevelLocked(IXAudio2SourceVoice* voice, uint32_t channels, uint32_t bus, float level);
  static uint32_t ClampRate(uint32_t rate);

  WAVEFORMATEXTENSIBLE m_deviceFormat;
  uint8_t m_initialized = 0;
  IXAudio2* m_engine = nullptr;
  IXAudio2MasteringVoice* m_masteringVoice = nullptr;
  X3DAUDIO_HANDLE m_x3dAudio = {};
  uint32_t m_outputChannels = kOutputChannels;
  uint32_t m_masterRate = 0;

  IXAPO* m_reverbEffect = nullptr;
  IXAudio2SubmixVoice* m_reverbVoice = nullptr;
  bool m_callbackRegistered = false;
  // The reverb blend, set on the audio thread and read on the processing thread.
  std::mutex m_reverbLock;
  uint32_t m_blendStart = 0;
  uint32_t m_blendEnd = 0;
  XAUDIO2FX_REVERB_I3DL2_PARAMETERS m_currentReverb;
  XAUDIO2FX_REVERB_I3DL2_PARAMETERS m_targetReverb;

  std::mutex m_busLock;  // the bus table and the spare pairs
  std::vector<Bus> m_buses;
  std::vector<Bus> m_spareBuses;
};

// The I3DL2 "default" preset the reverb starts with.
XAUDIO2FX_REVERB_I3DL2_PARAMETERS DefaultI3DL2Reverb();
