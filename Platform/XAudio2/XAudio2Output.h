#pragma once
// The output devices of the sound engine: the list an engine offers
// (GetDeviceCount / GetDeviceDetails) and how a device is opened for the
// master's mixed passes. The system's list holds the default device, opened
// through OpenAL; where OpenAL opens nothing the null device takes its place,
// which throws the sound away but keeps real time, so that the engine's clock
// runs without sound hardware. Tests hand the layer a list of their own.

#include "Platform/XAudio2/XAudio2.h"

#include <cstdint>
#include <memory>
#include <vector>

class XAudio2Output {
 public:
  virtual ~XAudio2Output() = default;
  // One pass of interleaved float frames of the master's channels; the
  // engine's processing thread only.
  virtual void Write(const float* frames, uint32_t frameCount) = 0;
  // True: the engine runs a pass every 10 ms of real time. False: passes run
  // only when XAudio2RunPasses asks for them (tests).
  virtual bool IsRealTime() const = 0;
};

// The null device's output.
class XAudio2NullOutput final : public XAudio2Output {
 public:
  void Write(const float*, uint32_t) override {}
  bool IsRealTime() const override { return true; }
};

// Opens the output of a listed device for a master of that rate and channel
// count; null when it cannot be opened.
using XAudio2OutputOpener = std::unique_ptr<XAudio2Output> (*)(const XAUDIO2_DEVICE_DETAILS& device,
                                                               uint32_t sampleRate, uint32_t channels);

struct XAudio2DeviceList {
  std::vector<XAUDIO2_DEVICE_DETAILS> m_devices;
  XAudio2OutputOpener m_open = nullptr;
};

// Details of one device (name, roles, output format of that rate and channel count).
XAUDIO2_DEVICE_DETAILS MakeXAudio2Device(const char* name, uint32_t role, uint32_t sampleRate, uint16_t channels);
// The list that engines made from now on see. UI thread, before engines are made.
void SetXAudio2DeviceList(const XAudio2DeviceList& list);
// Back to the system's list.
void ResetXAudio2DeviceList();
XAudio2DeviceList GetXAudio2DeviceList();
