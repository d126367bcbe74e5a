#pragma once
// The metering effect of a bus ("Monitor", version 1.0): an in-place effect
// that keeps the largest absolute sample of each processing pass. The peak
// is written on the engine's processing thread and read by anyone through
// the pointer GetPeak gives (read it with __atomic_load).

#include "Platform/XAudio2/XAPO.h"

class QXXAudio2Monitor final : public CXAPOBase {
 public:
  QXXAudio2Monitor();

  HRESULT LockForProcess(uint32_t inputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs,
                         uint32_t outputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) override;
  void Process(uint32_t inputCount, const XAPO_PROCESS_BUFFER_PARAMETERS* inputs, uint32_t outputCount,
               XAPO_PROCESS_BUFFER_PARAMETERS* outputs, BOOL isEnabled) override;

  const float* GetPeak() const { return &m_peak; }

 private:
  ~QXXAudio2Monitor() override = default;

  uint32_t m_channels = 0;
  float m_peak = 0.0f;
};
