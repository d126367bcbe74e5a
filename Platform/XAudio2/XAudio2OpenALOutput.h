#pragma once
// The output of the system's sound device: the master's passes (mono,
// stereo, quad or 5.1 with back speakers) are mixed into the speakers of the
// device's layout and go, as interleaved 7.1 floats, into the buffers of one
// OpenAL streaming source on the default device, routed straight to the
// device's speakers of the same names. Where the layout is unknown, each
// channel keeps its own slot and OpenAL places it by its direction.
// Processed buffers are taken back and refilled; the source starts once a few
// passes are queued and starts again after it ran dry. A device behind the
// engine's clock makes a pass wait for a free place in the queue.

#include "Platform/XAudio2/OpenALSpeakerLayout.h"
#include "Platform/XAudio2/XAudio2Output.h"

#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <vector>

class XAudio2OpenALOutput final : public XAudio2Output {
 public:
  // The default device opened for that rate and channel count; null when
  // OpenAL opens no device or the master has another channel count.
  static std::unique_ptr<XAudio2OpenALOutput> Open(uint32_t sampleRate, uint32_t channels);
  OpenALSpeakerLayout Layout() const { return m_layout; }
  ~XAudio2OpenALOutput() override;

  void Write(const float* frames, uint32_t frameCount) override;
  bool IsRealTime() const override { return true; }

 private:
  XAudio2OpenALOutput() = default;
  // Unqueues the buffers the source has played into the free list.
  void TakeBackProcessedBuffers();

  ALCdevice* m_device = nullptr;
  ALCcontext* m_context = nullptr;
  uint32_t m_source = 0;
  int m_format = 0;
  uint32_t m_sampleRate = 0;
  uint32_t m_channels = 0;
  OpenALSpeakerLayout m_layout = OpenALSpeakerLayout::kUnknown;
  // The level of each master channel on each slot: channels × slots.
  std::vector<float> m_levels;
  std::vector<float> m_slotFrames;
  std::vector<uint32_t> m_freeBuffers;
  std::vector<uint32_t> m_allBuffers;
  uint32_t m_queued = 0;
};
