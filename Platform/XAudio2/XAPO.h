#pragma once
// Our own declarations of the audio effect interface (effects in a voice's
// chain) and CXAPOBase, an in-place base that keeps the registration
// properties, the locked formats and its own reference count.

#include "Platform/XAudio2/XAudio2.h"

#include <atomic>
#include <cstdint>

struct XAPO_REGISTRATION_PROPERTIES {
  uint8_t clsid[16] = {};
  char FriendlyName[256] = {};
  char CopyrightInfo[256] = {};
  uint32_t MajorVersion = 0;
  uint32_t MinorVersion = 0;
  uint32_t Flags = 0;
  uint32_t MinInputBufferCount = 1;
  uint32_t MaxInputBufferCount = 1;
  uint32_t MinOutputBufferCount = 1;
  uint32_t MaxOutputBufferCount = 1;
};

// Flags of the registration properties.
constexpr uint32_t XAPO_FLAG_CHANNELS_MUST_MATCH = 0x1;
constexpr uint32_t XAPO_FLAG_FRAMERATE_MUST_MATCH = 0x2;
constexpr uint32_t XAPO_FLAG_BITSPERSAMPLE_MUST_MATCH = 0x4;
constexpr uint32_t XAPO_FLAG_BUFFERCOUNT_MUST_MATCH = 0x8;
constexpr uint32_t XAPO_FLAG_INPLACE_SUPPORTED = 0x10;
constexpr uint32_t XAPO_FLAG_INPLACE_REQUIRED = 0x20;

enum XAPO_BUFFER_FLAGS { XAPO_BUFFER_SILENT = 0, XAPO_BUFFER_VALID = 1 };

// 32-bit float frames, channels interleaved.
struct XAPO_PROCESS_BUFFER_PARAMETERS {
  void* pBuffer = nullptr;
  XAPO_BUFFER_FLAGS BufferFlags = XAPO_BUFFER_SILENT;
  uint32_t ValidFrameCount = 0;
};

struct XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS {
  const WAVEFORMATEX* pFormat = nullptr;  // float samples; nChannels and nSamplesPerSec set
  uint32_t MaxFrameCount = 0;
};

class IXAPO {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT LockForProcess(uint32_t inputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs,
                                 uint32_t outputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) = 0;
  virtual void UnlockForProcess() = 0;
  // Processing thread only.
  virtual void Process(uint32_t inputCount, const XAPO_PROCESS_BUFFER_PARAMETERS* inputs, uint32_t outputCount,
                       XAPO_PROCESS_BUFFER_PARAMETERS* outputs, BOOL isEnabled) = 0;
  // Parameters of the effect (SetEffectParameters); an effect without any refuses them.
  virtual HRESULT SetParameters(const void* /*parameters*/, uint32_t /*size*/) { return XAUDIO2_E_INVALID_CALL; }

 protected:
  virtual ~IXAPO() = default;
};

// In-place effect base: checks the locked buffer counts against the
// registration and keeps the input format. Deleted when its count reaches 0.
class CXAPOBase : public IXAPO {
 public:
  explicit CXAPOBase(const XAPO_REGISTRATION_PROPERTIES& properties);
  CXAPOBase(const CXAPOBase&) = delete;
  CXAPOBase& operator=(const CXAPOBase&) = delete;

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT LockForProcess(uint32_t inputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs,
                         uint32_t outputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) override;
  void UnlockForProcess() override { m_locked = false; }

  const XAPO_REGISTRATION_PROPERTIES& GetRegistrationProperties() const { return m_properties; }
  bool IsLocked() const { return m_locked; }
  // The input format of the last lock.
  const WAVEFORMATEX& GetLockedFormat() const { return m_format; }

 protected:
  ~CXAPOBase() override = default;

 private:
  XAPO_REGISTRATION_PROPERTIES m_properties;
  std::atomic<ULONG> m_references{1};
  WAVEFORMATEX m_format;
  bool m_locked = false;
};
