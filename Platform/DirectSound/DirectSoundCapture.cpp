#include "Platform/DirectSound/DirectSoundCapture.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstring>

namespace {

// One OpenAL capture device opened for a PCM format.
class OpenALCaptureSource final : public DirectSoundCaptureSource {
 public:
  OpenALCaptureSource(ALCdevice* device, uint32_t frameBytes) : m_device(device), m_frameBytes(frameBytes) {}
  ~OpenALCaptureSource() override {
    if (m_started) alcCaptureStop(m_device);
    alcCaptureCloseDevice(m_device);
  }
  bool Start() override {
    alcCaptureStart(m_device);
    m_started = alcGetError(m_device) == ALC_NO_ERROR;
    return m_started;
  }
  void Stop() override {
    if (m_started) alcCaptureStop(m_device);
    m_started = false;
  }
  uint32_t Read(uint8_t* bytes, uint32_t maxBytes) override {
    ALCint frames = 0;
    alcGetIntegerv(m_device, ALC_CAPTURE_SAMPLES, 1, &frames);
    if (frames <= 0) return 0;
    const uint32_t count = std::min(uint32_t(frames), maxBytes / m_frameBytes);
    if (count == 0) return 0;
    alcCaptureSamples(m_device, bytes, ALCsizei(count));
    return count * m_frameBytes;
  }
  bool IsConnected() override {
    // Without the disconnect extension a device cannot report its loss.
    if (alcIsExtensionPresent(m_device, "ALC_EXT_disconnect") != ALC_TRUE) return true;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(m_device, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
  }

 private:
  ALCdevice* m_device;
  uint32_t m_frameBytes;
  bool m_started = false;
};

// The system's capture device names, in OpenAL's order.
std::vector<std::string> SystemCaptureNames() {
  std::vector<std::string> names;
  const ALCchar* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
  for (const char* name = list; name != nullptr && *name != '\0'; name += std::strlen(name) + 1) names.push_back(name);
  return names;
}

ALCenum OpenALFormat(const WAVEFORMATEX& format) {
  if (format.nChannels == 1) return format.wBitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return format.wBitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// A system device's identifier holds its place in OpenAL's list (from 1).
std::unique_ptr<DirectSoundCaptureSource> OpenSystemCapture(const DirectSoundDeviceID* id, const WAVEFORMATEX& format,
                                                            uint32_t bufferBytes) {
  std::string name;
  if (id != nullptr) {
    const std::vector<std::string> names = SystemCaptureNames();
    const uint32_t index = uint32_t((*id)[0]) | uint32_t((*id)[1]) << 8;
    if (index == 0 || index > names.size()) return nullptr;
    name = names[index - 1];
  }
  const uint32_t frames = bufferBytes / format.nBlockAlign;
  ALCdevice* device = alcCaptureOpenDevice(id != nullptr ? name.c_str() : nullptr, format.nSamplesPerSec,
                                           OpenALFormat(format), ALCsizei(frames));
  if (device == nullptr) return nullptr;
  return std::make_unique<OpenALCaptureSource>(device, format.nBlockAlign);
}

DirectSoundCaptureDeviceList SystemDeviceList() {
  DirectSoundCaptureDeviceList list;
  list.m_open = &OpenSystemCapture;
  const std::vector<std::string> names = SystemCaptureNames();
  if (names.empty()) return list;
  DirectSoundCaptureDevice primary;
  primary.m_description = "Primary Sound Capture Driver";
  list.m_devices.push_back(primary);
  for (size_t i = 0; i < names.size() && i < 0xFFFF; ++i) {
    DirectSoundCaptureDevice device;
    device.m_hasID = true;
    device.m_id[0] = uint8_t(i + 1);
    device.m_id[1] = uint8_t((i + 1) >> 8);
    device.m_description = names[i];
    list.m_devices.push_back(device);
  }
  return list;
}

struct ListSlot {
  bool m_set = false;
  DirectSoundCaptureDeviceList m_list;
};

ListSlot& CurrentSlot() {
  static ListSlot slot;
  return slot;
}

bool IsZero(const DirectSoundDeviceID& id) {
  return std::all_of(id.begin(), id.end(), [](uint8_t byte) { return byte == 0; });
}

}  // namespace

void SetDirectSoundCaptureDeviceList(const DirectSoundCaptureDeviceList& list) {
  CurrentSlot().m_set = true;
  CurrentSlot().m_list = list;
}

void ResetDirectSoundCaptureDeviceList() { CurrentSlot() = ListSlot(); }

DirectSoundCaptureDeviceList GetDirectSoundCaptureDeviceList() {
  // The system's list is asked for each time: devices come and go.
  return CurrentSlot().m_set ? CurrentSlot().m_list : SystemDeviceList();
}

std::unique_ptr<DirectSoundCapture> DirectSoundCapture::Create(const DirectSoundDeviceID* id) {
  const DirectSoundCaptureDeviceList list = GetDirectSoundCaptureDeviceList();
  if (list.m_devices.empty() || list.m_open == nullptr) return nullptr;
  const bool wantsDefault = id == nullptr || IsZero(*id);
  if (!wantsDefault && std::none_of(list.m_devices.begin(), list.m_devices.end(), [&](const auto& device) {
        return device.m_hasID && device.m_id == *id;
      })) {
    return nullptr;
  }
  std::unique_ptr<DirectSoundCapture> capture(new DirectSoundCapture());
  capture->m_hasID = !wantsDefault;
  if (!wantsDefault) capture->m_id = *id;
  capture->m_open = list.m_open;
  return capture;
}

std::unique_ptr<DirectSoundCaptureBuffer> DirectSoundCapture::CreateCaptureBuffer(const WAVEFORMATEX& format,
                                                                                   uint32_t bufferBytes) {
  if (format.wFormatTag != WAVE_FORMAT_PCM_TAG || format.nBlockAlign == 0 || format.nChannels == 0 ||
      format.nChannels > 2 || (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) || bufferBytes == 0 ||
      bufferBytes % format.nBlockAlign != 0) {
    return nullptr;
  }
  std::unique_ptr<DirectSoundCaptureSource> source = m_open(m_hasID ? &m_id : nullptr, format, bufferBytes);
  if (source == nullptr) return nullptr;
  return std::make_unique<DirectSoundCaptureBuffer>(std::move(source), format, bufferBytes);
}

DirectSoundCaptureBuffer::DirectSoundCaptureBuffer(std::unique_ptr<DirectSoundCaptureSource> source,
                                                   const WAVEFORMATEX& format, uint32_t bufferBytes)
    : m_source(std::move(source)), m_format(format), m_ring(bufferBytes) {}

DirectSoundCaptureBuffer::~DirectSoundCaptureBuffer() { Stop(); }

bool DirectSoundCaptureBuffer::Start() {
  if (m_capturing) return true;
  m_capturing = m_source->Start();
  return m_capturing;
}

void DirectSoundCaptureBuffer::Stop() {
  if (m_capturing) {
    GetReadPosition();
    m_source->Stop();
  }
  m_capturing = false;
}

uint32_t DirectSoundCaptureBuffer::GetReadPosition() {
  if (!m_capturing) return m_readPosition;
  const uint32_t size = uint32_t(m_ring.size());
  // At most one lap per call, in the pieces up to the ring's end.
  for (uint32_t taken = 0; taken < size;) {
    const uint32_t room = std::min(size - m_readPosition, size - taken);
    const uint32_t got = m_source->Read(m_ring.data() + m_readPosition, room);
    if (got == 0) break;
    taken += got;
    m_readPosition = (m_readPosition + got) % size;
    if (got < room) break;
  }
  return m_readPosition;
}

void DirectSoundCaptureBuffer::Lock(uint32_t offset, uint32_t bytes, const uint8_t** first, uint32_t* firstBytes,
                                    const uint8_t** second, uint32_t* secondBytes) const {
  const uint32_t size = uint32_t(m_ring.size());
  offset %= size;
  bytes = std::min(bytes, size);
  *first = m_ring.data() + offset;
  *firstBytes = std::min(bytes, size - offset);
  *secondBytes = bytes - *firstBytes;
  *second = *secondBytes != 0 ? m_ring.data() : nullptr;
}
