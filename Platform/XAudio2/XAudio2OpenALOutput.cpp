#include "Platform/XAudio2/XAudio2OpenALOutput.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <thread>

namespace {

// Passes queued before the source starts (and restarts after running dry).
constexpr uint32_t kStartPasses = 3;
// At most this many passes wait in the queue. A device behind the engine's
// clock (its thread held up on a busy machine) paces the engine: a pass waits
// for the device to take a buffer, for at most kMostDeviceWait; a device that
// takes none for that long (stopped) loses the pass rather than growing the queue.
constexpr uint32_t kMostQueuedPasses = 32;
constexpr auto kMostDeviceWait = std::chrono::seconds(2);

// The speakers of a master of that channel count (a wave format channel
// mask, in channel order); 0 for a count the output does not take.
uint32_t MasterSpeakers(uint32_t channels) {
  switch (channels) {
    case 1:
      return 0x4;  // front centre
    case 2:
      return 0x3;  // front left, front right
    case 4:
      return 0x33;  // front pair, back pair
    case 6:
      return 0x3F;  // 5.1 with back speakers
    default:
      return 0;
  }
}

// The context is current only on the calling thread and only for the scope.
class CurrentContext {
 public:
  explicit CurrentContext(ALCcontext* context) { alcSetThreadContext(context); }
  ~CurrentContext() { alcSetThreadContext(nullptr); }
};

}  // namespace

std::unique_ptr<XAudio2OpenALOutput> XAudio2OpenALOutput::Open(uint32_t sampleRate, uint32_t channels) {
  const uint32_t speakers = MasterSpeakers(channels);
  if (speakers == 0) return nullptr;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return nullptr;
  std::unique_ptr<XAudio2OpenALOutput> output(new XAudio2OpenALOutput());
  output->m_device = device;
  output->m_sampleRate = sampleRate;
  output->m_channels = channels;
  if (!alcIsExtensionPresent(device, "ALC_EXT_thread_local_context")) return nullptr;
  const ALCint attributes[] = {ALC_FREQUENCY, ALCint(sampleRate), 0};
  output->m_context = alcCreateContext(device, attributes);
  if (!output->m_context) return nullptr;
  CurrentContext current(output->m_context);
  output->m_layout = ConfiguredOpenALSpeakerLayout();
  // A device rendering for headphones is a stereo pair whatever was asked of it.
  ALCint headphones = ALC_FALSE;
  if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) alcGetIntegerv(device, ALC_HRTF_SOFT, 1, &headphones);
  if (headphones == ALC_TRUE) output->m_layout = OpenALSpeakerLayout::kStereo;
  output->m_levels.assign(size_t(channels) * kSlotCount, 0.0f);
  uint32_t channel = 0;
  for (uint32_t bit = 1; bit <= speakers; bit <<= 1) {
    if (speakers & bit) OpenALSpeakerLevels(output->m_layout, bit, &output->m_levels[size_t(channel++) * kSlotCount]);
  }
  output->m_format = alGetEnumValue("AL_FORMAT_71CHN32");
  if (output->m_format == 0 || output->m_format == -1) return nullptr;
  alGetError();
  alGenSources(1, &output->m_source);
  if (alGetError() != AL_NO_ERROR) {
    output->m_source = 0;
    return nullptr;
  }
  // Mixed for the device's speakers: no virtual placement.
  if (output->m_layout != OpenALSpeakerLayout::kUnknown && alIsExtensionPresent("AL_SOFT_direct_channels"))
    alSourcei(output->m_source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  alSourcei(output->m_source, AL_SOURCE_RELATIVE, AL_TRUE);
  return output;
}

XAudio2OpenALOutput::~XAudio2OpenALOutput() {
  if (m_context) {
    {
      CurrentContext current(m_context);
      if (m_source) {
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
      }
      if (!m_allBuffers.empty()) alDeleteBuffers(ALsizei(m_allBuffers.size()), m_allBuffers.data());
    }
    alcDestroyContext(m_context);
  }
  if (m_device) alcCloseDevice(m_device);
}

void XAudio2OpenALOutput::TakeBackProcessedBuffers() {
  ALint processed = 0;
  alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(m_source, 1, &buffer);
    m_freeBuffers.push_back(buffer);
    --m_queued;
  }
}

void XAudio2OpenALOutput::Write(const float* frames, uint32_t frameCount) {
  CurrentContext current(m_context);
  TakeBackProcessedBuffers();
  if (m_queued >= kMostQueuedPasses) {
    const auto until = std::chrono::steady_clock::now() + kMostDeviceWait;
    while (m_queued >= kMostQueuedPasses && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      TakeBackProcessedBuffers();
    }
    if (m_queued >= kMostQueuedPasses) return;
  }
  // A source that ran dry has stopped, and a stopped source counts every
  // buffer in its queue as played, one queued afterwards too: its played
  // buffers are taken back and it is rewound, so that what is queued now waits
  // to be played until the source starts again.
  ALint state = 0;
  alGetSourcei(m_source, AL_SOURCE_STATE, &state);
  if (state == AL_STOPPED) {
    TakeBackProcessedBuffers();
    alSourceRewind(m_source);
  }
  ALuint buffer = 0;
  if (!m_freeBuffers.empty()) {
    buffer = m_freeBuffers.back();
    m_freeBuffers.pop_back();
  } else {
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return;
    m_allBuffers.push_back(buffer);
  }
  m_slotFrames.assign(size_t(frameCount) * kSlotCount, 0.0f);
  for (uint32_t frame = 0; frame < frameCount; ++frame) {
    float* out = &m_slotFrames[size_t(frame) * kSlotCount];
    for (uint32_t channel = 0; channel < m_channels; ++channel) {
      const float sample = frames[size_t(frame) * m_channels + channel];
      if (sample == 0.0f) continue;
      const float* levels = &m_levels[size_t(channel) * kSlotCount];
      for (uint32_t slot = 0; slot < kSlotCount; ++slot) out[slot] += sample * levels[slot];
    }
  }
  const ALsizei bytes = ALsizei(m_slotFrames.size() * sizeof(float));
  alBufferData(buffer, m_format, m_slotFrames.data(), bytes, ALsizei(m_sampleRate));
  alSourceQueueBuffers(m_source, 1, &buffer);
  ++m_queued;
  alGetSourcei(m_source, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING && m_queued >= kStartPasses) alSourcePlay(m_source);
}
