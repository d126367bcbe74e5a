#include "Platform/XAudio2/XAudio2OpenALOutput.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace {

// Passes queued before the source starts (and restarts after running dry).
constexpr uint32_t kStartPasses = 3;
// At most this many passes wait in the queue: a device slower than the
// engine's clock loses a pass rather than growing the queue.
constexpr uint32_t kMostQueuedPasses = 32;

const char* FloatFormatName(uint32_t channels) {
  switch (channels) {
    case 1:
      return "AL_FORMAT_MONO_FLOAT32";
    case 2:
      return "AL_FORMAT_STEREO_FLOAT32";
    case 4:
      return "AL_FORMAT_QUAD32";
    case 6:
      return "AL_FORMAT_51CHN32";
    default:
      return nullptr;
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
  const char* formatName = FloatFormatName(channels);
  if (!formatName) return nullptr;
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
  output->m_format = alGetEnumValue(formatName);
  if (output->m_format == 0 || output->m_format == -1) return nullptr;
  alGetError();
  alGenSources(1, &output->m_source);
  if (alGetError() != AL_NO_ERROR) {
    output->m_source = 0;
    return nullptr;
  }
  // The master's channels are the speakers': no virtual placement.
  if (alIsExtensionPresent("AL_SOFT_direct_channels")) alSourcei(output->m_source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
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

void XAudio2OpenALOutput::Write(const float* frames, uint32_t frameCount) {
  CurrentContext current(m_context);
  ALint processed = 0;
  alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(m_source, 1, &buffer);
    m_freeBuffers.push_back(buffer);
    --m_queued;
  }
  if (m_queued >= kMostQueuedPasses) return;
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
  const ALsizei bytes = ALsizei(size_t(frameCount) * m_channels * sizeof(float));
  alBufferData(buffer, m_format, frames, bytes, ALsizei(m_sampleRate));
  alSourceQueueBuffers(m_source, 1, &buffer);
  ++m_queued;
  ALint state = 0;
  alGetSourcei(m_source, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING && m_queued >= kStartPasses) alSourcePlay(m_source);
}
