#pragma once
// Our own declarations of the sound engine interface the audio back end
// calls: wave formats, voices (mastering, submix, source), buffers, sends,
// filters, effect chains and callbacks. The engine behind them is a software
// graph (XAudio2Engine) that mixes 10 ms passes on its processing thread and
// hands the master's channels to an output device (XAudio2Output).

#include "Platform/Win32/Win32Types.h"

#include <cstdint>

// Format tags.
constexpr uint16_t WAVE_FORMAT_PCM_TAG = 1;
constexpr uint16_t WAVE_FORMAT_WMAUDIO2_TAG = 0x161;
constexpr uint16_t WAVE_FORMAT_XMA2_TAG = 0x166;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE_TAG = 0xFFFE;

// The wave formats have the files' packed layout (18, 40 and 52 bytes).
#pragma pack(push, 1)
struct WAVEFORMATEX {
  uint16_t wFormatTag = 0;
  uint16_t nChannels = 0;
  uint32_t nSamplesPerSec = 0;
  uint32_t nAvgBytesPerSec = 0;
  uint16_t nBlockAlign = 0;
  uint16_t wBitsPerSample = 0;
  uint16_t cbSize = 0;
};

struct WAVEFORMATEXTENSIBLE {
  WAVEFORMATEX Format;
  uint16_t wValidBitsPerSample = 0;
  uint32_t dwChannelMask = 0;
  uint8_t SubFormat[16] = {};
};

// The XMA2 extension that follows the base fields in a 52-byte format.
struct XMA2WAVEFORMATEX {
  WAVEFORMATEX wfx;
  uint16_t NumStreams = 0;
  uint32_t ChannelMask = 0;
  uint32_t SamplesEncoded = 0;
  uint32_t BytesPerBlock = 0;
  uint32_t PlayBegin = 0;
  uint32_t PlayLength = 0;
  uint32_t LoopBegin = 0;
  uint32_t LoopLength = 0;
  uint8_t LoopCount = 0;
  uint8_t EncoderVersion = 0;
  uint16_t BlockCount = 0;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18 && sizeof(WAVEFORMATEXTENSIBLE) == 40 && sizeof(XMA2WAVEFORMATEX) == 52);

// Speaker bits of a channel mask.
constexpr uint32_t SPEAKER_FRONT_LEFT = 0x1;
constexpr uint32_t SPEAKER_FRONT_RIGHT = 0x2;
constexpr uint32_t SPEAKER_FRONT_CENTER = 0x4;
constexpr uint32_t SPEAKER_LOW_FREQUENCY = 0x8;
constexpr uint32_t SPEAKER_BACK_LEFT = 0x10;
constexpr uint32_t SPEAKER_BACK_RIGHT = 0x20;
constexpr uint32_t SPEAKER_5POINT1 = 0x3F;

// Results.
constexpr HRESULT XAUDIO2_E_INVALID_CALL = HRESULT(0x88960001u);
constexpr HRESULT XAUDIO2_E_XMA_DECODER_ERROR = HRESULT(0x88960002u);
constexpr HRESULT XAUDIO2_E_DEVICE_INVALIDATED = HRESULT(0x88960004u);

// Flags and limits.
constexpr uint32_t XAUDIO2_COMMIT_NOW = 0;
constexpr uint32_t XAUDIO2_DEFAULT_PROCESSOR = 1;
constexpr uint32_t XAUDIO2_ANY_PROCESSOR = 0xFFFFFFFFu;
constexpr uint32_t XAUDIO2_VOICE_MUSIC = 0x10;
constexpr uint32_t XAUDIO2_SEND_USEFILTER = 0x80;
constexpr uint32_t XAUDIO2_END_OF_STREAM = 0x40;
constexpr uint32_t XAUDIO2_LOOP_INFINITE = 255;
constexpr uint32_t XAUDIO2_MAX_LOOP_COUNT = 254;
constexpr uint32_t XAUDIO2_MAX_BUFFERS_QUEUED = 64;
constexpr float XAUDIO2_MAX_FREQ_RATIO = 1024.0f;
constexpr uint32_t XAUDIO2_MAX_WMA_PACKETS = 64;  // the engine's own cap on a buffer's packet table
constexpr uint32_t XAUDIO2_MIN_SAMPLE_RATE = 1000;
constexpr uint32_t XAUDIO2_MAX_SAMPLE_RATE = 200000;
constexpr uint32_t XAUDIO2_PASS_MILLISECONDS = 10;

// Device roles (bits of XAUDIO2_DEVICE_DETAILS::Role).
constexpr uint32_t NotDefaultDevice = 0x0;
constexpr uint32_t DefaultConsoleDevice = 0x1;
constexpr uint32_t DefaultMultimediaDevice = 0x2;
constexpr uint32_t DefaultCommunicationsDevice = 0x4;
constexpr uint32_t DefaultGameDevice = 0x8;
constexpr uint32_t GlobalDefaultDevice = 0xF;

struct XAUDIO2_DEVICE_DETAILS {
  char DeviceID[256] = {};
  char DisplayName[256] = {};
  uint32_t Role = 0;
  WAVEFORMATEXTENSIBLE OutputFormat;
};

class IXAudio2Voice;

struct XAUDIO2_SEND_DESCRIPTOR {
  uint32_t Flags = 0;  // XAUDIO2_SEND_USEFILTER: the send's own filter applies
  IXAudio2Voice* pOutputVoice = nullptr;
};

struct XAUDIO2_VOICE_SENDS {
  uint32_t SendCount = 0;
  XAUDIO2_SEND_DESCRIPTOR* pSends = nullptr;
};

class IXAPO;

struct XAUDIO2_EFFECT_DESCRIPTOR {
  IXAPO* pEffect = nullptr;  // the chain takes its own reference
  BOOL InitialState = 1;     // enabled
  uint32_t OutputChannels = 0;
};

struct XAUDIO2_EFFECT_CHAIN {
  uint32_t EffectCount = 0;
  XAUDIO2_EFFECT_DESCRIPTOR* pEffectDescriptors = nullptr;
};

enum XAUDIO2_FILTER_TYPE { LowPassFilter = 0, BandPassFilter, HighPassFilter, NotchFilter };

// Frequency = 2 sin(pi f / rate), at most 1.0; OneOverQ in (0, 1.5].
struct XAUDIO2_FILTER_PARAMETERS {
  XAUDIO2_FILTER_TYPE Type = LowPassFilter;
  float Frequency = 1.0f;
  float OneOverQ = 1.0f;
};

// Decoded bytes up to the end of each packet of an xWMA buffer.
struct XAUDIO2_BUFFER_WMA {
  const uint32_t* pDecodedPacketCumulativeBytes = nullptr;
  uint32_t PacketCount = 0;
};

struct XAUDIO2_BUFFER {
  uint32_t Flags = 0;  // XAUDIO2_END_OF_STREAM
  uint32_t AudioBytes = 0;
  const uint8_t* pAudioData = nullptr;  // the caller keeps it until the buffer ends
  uint32_t PlayBegin = 0;   // frames
  uint32_t PlayLength = 0;  // frames; 0 to the end
  uint32_t LoopBegin = 0;
  uint32_t LoopLength = 0;  // 0 with LoopCount 0: no loop
  uint32_t LoopCount = 0;   // XAUDIO2_LOOP_INFINITE: endless
  void* pContext = nullptr;
};

struct XAUDIO2_VOICE_STATE {
  void* pCurrentBufferContext = nullptr;
  uint32_t BuffersQueued = 0;
  uint64_t SamplesPlayed = 0;  // source frames since the voice was made
};

struct XAUDIO2_VOICE_DETAILS {
  uint32_t CreationFlags = 0;
  uint32_t InputChannels = 0;
  uint32_t InputSampleRate = 0;
};

// A source voice's events, called on the engine's processing thread after
// the pass that caused them (never while the engine holds its graph lock).
class IXAudio2VoiceCallback {
 public:
  virtual void OnVoiceProcessingPassStart(uint32_t /*bytesRequired*/) {}
  virtual void OnVoiceProcessingPassEnd() {}
  virtual void OnStreamEnd() {}
  virtual void OnBufferStart(void* /*context*/) {}
  virtual void OnBufferEnd(void* /*context*/) {}
  virtual void OnLoopEnd(void* /*context*/) {}
  virtual void OnVoiceError(void* /*context*/, HRESULT /*error*/) {}

 protected:
  ~IXAudio2VoiceCallback() = default;
};

// The engine's events, on its processing thread.
class IXAudio2EngineCallback {
 public:
  virtual void OnProcessingPassStart() {}
  virtual void OnProcessingPassEnd() {}
  virtual void OnCriticalError(HRESULT /*error*/) {}

 protected:
  ~IXAudio2EngineCallback() = default;
};

class IXAudio2Voice {
 public:
  virtual void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) = 0;
  virtual HRESULT SetOutputVoices(const XAUDIO2_VOICE_SENDS* sends) = 0;
  virtual HRESULT SetEffectChain(const XAUDIO2_EFFECT_CHAIN* chain) = 0;
  virtual HRESULT EnableEffect(uint32_t index, uint32_t operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual HRESULT DisableEffect(uint32_t index, uint32_t operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual HRESULT SetEffectParameters(uint32_t index, const void* parameters, uint32_t size,
                                      uint32_t operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual HRESULT SetFilterParameters(const XAUDIO2_FILTER_PARAMETERS* parameters,
                                      uint32_t operationSet = XAUDIO2_COMMIT_NOW) = 0;
  // The filter of the send toward destination (sends with XAUDIO2_SEND_USEFILTER).
  virtual HRESULT SetOutputFilterParameters(IXAudio2Voice* destination, const XAUDIO2_FILTER_PARAMETERS* parameters,
                                            uint32_t operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual HRESULT SetVolume(float volume, uint32_t operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetVolume(float* volume) = 0;
  // levels[destinationChannel * sourceChannels + sourceChannel].
  virtual HRESULT SetOutputMatrix(IXAudio2Voice* destination, uint32_t sourceChannels, uint32_t destinationChannels,
                                  const float* levels, uint32_t operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetOutputMatrix(IXAudio2Voice* destination, uint32_t sourceChannels, uint32_t destinationChannels,
                               float* levels) = 0;
  // Waits for a pass in progress (and its callbacks) to end, then frees the voice.
  virtual void DestroyVoice() = 0;

 protected:
  ~IXAudio2Voice() = default;
};

class IXAudio2SourceVoice : public IXAudio2Voice {
 public:
  virtual HRESULT Start(uint32_t flags = 0, uint32_t operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual HRESULT Stop(uint32_t flags = 0, uint32_t operationSet = XAUDIO2_COMMIT_NOW) = 0;
  // The data is not copied. xWMA needs its packet table; at most 64 queued.
  virtual HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* wma = nullptr) = 0;
  virtual HRESULT FlushSourceBuffers() = 0;
  virtual HRESULT Discontinuity() = 0;
  // The current loop plays to its end, then the buffer goes on past it.
  virtual HRESULT ExitLoop(uint32_t operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetState(XAUDIO2_VOICE_STATE* state) = 0;
  // Up to the voice's maximum ratio.
  virtual HRESULT SetFrequencyRatio(float ratio, uint32_t operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetFrequencyRatio(float* ratio) = 0;

 protected:
  ~IXAudio2SourceVoice() = default;
};

class IXAudio2SubmixVoice : public IXAudio2Voice {
 protected:
  ~IXAudio2SubmixVoice() = default;
};

class IXAudio2MasteringVoice : public IXAudio2Voice {
 protected:
  ~IXAudio2MasteringVoice() = default;
};

class IXAudio2 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT GetDeviceCount(uint32_t* count) = 0;
  virtual HRESULT GetDeviceDetails(uint32_t index, XAUDIO2_DEVICE_DETAILS* details) = 0;
  virtual HRESULT RegisterForCallbacks(IXAudio2EngineCallback* callback) = 0;
  virtual void UnregisterForCallbacks(IXAudio2EngineCallback* callback) = 0;
  virtual HRESULT CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, uint32_t flags = 0,
                                    float maxFrequencyRatio = 2.0f, IXAudio2VoiceCallback* callback = nullptr,
                                    const XAUDIO2_VOICE_SENDS* sends = nullptr,
                                    const XAUDIO2_EFFECT_CHAIN* effects = nullptr) = 0;
  virtual HRESULT CreateSubmixVoice(IXAudio2SubmixVoice** voice, uint32_t channels, uint32_t sampleRate,
                                    uint32_t flags = 0, uint32_t processingStage = 0,
                                    const XAUDIO2_VOICE_SENDS* sends = nullptr,
                                    const XAUDIO2_EFFECT_CHAIN* effects = nullptr) = 0;
  // Opens the output device of that index; the master mixes at sampleRate.
  virtual HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** voice, uint32_t channels, uint32_t sampleRate,
                                       uint32_t flags = 0, uint32_t deviceIndex = 0,
                                       const XAUDIO2_EFFECT_CHAIN* effects = nullptr) = 0;
  virtual HRESULT StartEngine() = 0;
  virtual void StopEngine() = 0;

 protected:
  ~IXAudio2() = default;
};

// A new engine (one reference) over the current device list (XAudio2Output).
HRESULT XAudio2Create(IXAudio2** engine, uint32_t flags = 0, uint32_t processor = XAUDIO2_DEFAULT_PROCESSOR);
