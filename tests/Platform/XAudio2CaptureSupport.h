/*
 * The guard publishes its Capture through a global pointer, since the open callback has no
 * parameter to carry it. The output that callback returns appends samples under the Capture's
 * lock, and a test copies them out with Take. Outputs keep a raw pointer to the Capture, so they
 * must be destroyed before the guard.
 */
#pragma once
// A device list whose devices record what the engine plays: each pass's
// frames go into one capture, and passes run only when the test asks
// (XAudio2RunPasses). The guard puts the system's list back.

#include "Platform/XAudio2/XAudio2Engine.h"
#include "Platform/XAudio2/XAudio2Output.h"

#include <memory>
#include <mutex>
#include <vector>

namespace XAudio2Test {

struct Capture {
  std::mutex m_lock;
  std::vector<float> m_frames;  // interleaved
  uint32_t m_channels = 0;
  uint32_t m_sampleRate = 0;
  bool m_open = false;

  // Copies without draining, so a later call returns the same samples again plus whatever was
  // added since.
  std::vector<float> Take() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_frames;
  }
};

// A static local in an inline function gives every source file that includes this header the same
// pointer.
inline Capture*& CurrentCapture() {
  static Capture* s_capture = nullptr;
  return s_capture;
}

class CaptureOutput final : public XAudio2Output {
 public:
  explicit CaptureOutput(Capture* capture) : m_capture(capture) {}
  ~CaptureOutput() override {
    std::lock_guard<std::mutex> lock(m_capture->m_lock);
    m_capture->m_open = false;
  }
  void Write(const float* frames, uint32_t count) override {
    std::lock_guard<std::mutex> lock(m_capture->m_lock);
    // count is in frames, not floats: 480 frames at 6 channels append 2880 values.
    m_capture->m_frames.insert(m_capture->m_frames.end(), frames, frames + size_t(count) * m_capture->m_channels);
  }
  bool IsRealTime() const override { return false; }

 private:
  Capture* m_capture;
};

inline std::unique_ptr<XAudio2Output> OpenCapture(const XAUDIO2_DEVICE_DETAILS&, uint32_t sampleRate, uint32_t channels) {
  Capture* capture = CurrentCapture();
  if (!capture) return nullptr;
  std::lock_guard<std::mutex> lock(capture->m_lock);
  capture->m_channels = channels;
  capture->m_sampleRate = sampleRate;
  capture->m_open = true;
  // Reopening starts a fresh recording; read the old one first.
  capture->m_frames.clear();
  return std::make_unique<CaptureOutput>(capture);
}

class ScopedCaptureDevices {
 public:
  explicit ScopedCaptureDevices(std::vector<XAUDIO2_DEVICE_DETAILS> devices = {
                                    MakeXAudio2Device("Capture", GlobalDefaultDevice, 48000, 6)}) {
    XAudio2DeviceList list;
    list.m_devices = std::move(devices);
    list.m_open = &OpenCapture;
    SetXAudio2DeviceList(list);
    CurrentCapture() = &m_capture;
  }
  ~ScopedCaptureDevices() {
    ResetXAudio2DeviceList();
    // Set to null, not to an earlier guard's capture, so guards must not nest.
    CurrentCapture() = nullptr;
  }
  Capture& Get() { return m_capture; }

 private:
  Capture m_capture;
};

}  // namespace XAudio2Test
