/*
 * Measures the loudest sample of each processing pass and leaves the audio unchanged.
 * LockForProcess records the channel count, Process uses it to size its scan, and the result is
 * published in m_peak for other threads.
 */
#include "QXAudio/XAudio2/QXXAudio2Monitor.h"

#include "QXCore/QXAssert.h"

#include <cmath>
#include <cstring>

namespace {

XAPO_REGISTRATION_PROPERTIES MonitorProperties() {
  // {E2CB584D-B516-49B1-837E-D2A1B7351C93}
  static const uint8_t kClassID[16] = {0x4D, 0x58, 0xCB, 0xE2, 0x16, 0xB5, 0xB1, 0x49,
                                       0x83, 0x7E, 0xD2, 0xA1, 0xB7, 0x35, 0x1C, 0x93};
  XAPO_REGISTRATION_PROPERTIES properties;
  std::memcpy(properties.clsid, kClassID, sizeof(kClassID));
  std::strcpy(properties.FriendlyName, "Monitor");
  properties.MajorVersion = 1;
  properties.MinorVersion = 0;
  properties.Flags = 0x3F;
  return properties;
}

}  // namespace

QXXAudio2Monitor::QXXAudio2Monitor() : CXAPOBase(MonitorProperties()) {}

HRESULT QXXAudio2Monitor::LockForProcess(uint32_t inputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs,
                                         uint32_t outputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) {
  const HRESULT result = CXAPOBase::LockForProcess(inputCount, inputs, outputCount, outputs);
  // The format is read only once the base class has accepted it. Until then the count is zero and
  // Process would scan nothing.
  if (SUCCEEDED(result)) m_channels = inputs[0].pFormat->nChannels;
  return result;
}

void QXXAudio2Monitor::Process(uint32_t inputCount, const XAPO_PROCESS_BUFFER_PARAMETERS* inputs, uint32_t outputCount,
                               XAPO_PROCESS_BUFFER_PARAMETERS* outputs, BOOL isEnabled) {
  QX_ASSERT(inputCount == 1 && outputCount == 1 && inputs[0].pBuffer == outputs[0].pBuffer,
            "Monitor only supports in-place processing.");
  float peak = 0.0f;
  // A disabled effect or a buffer flagged silent publishes a peak of 0, so the meter falls instead
  // of holding its last value.
  if (inputCount == 1 && isEnabled && inputs[0].BufferFlags == XAPO_BUFFER_VALID) {
    const float* samples = static_cast<const float*>(inputs[0].pBuffer);
    // Samples are interleaved, so 480 stereo frames mean 960 floats to scan.
    const uint32_t count = inputs[0].ValidFrameCount * m_channels;
    for (uint32_t i = 0; i < count; ++i) peak = std::fmax(peak, std::fabs(samples[i]));
  }
  // Relaxed order is enough because the peak stands alone; atomicity only prevents a torn read.
  __atomic_store(&m_peak, &peak, __ATOMIC_RELAXED);
}
