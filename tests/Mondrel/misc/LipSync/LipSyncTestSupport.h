#pragma once
// Fake capture devices for the recorder's tests and small WAV builders: a
// device list with one device whose source hands out a fixed tone at once,
// and the bytes of PCM wave files laid out field by field.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/misc/LipSync/LipSynchManager.h"
#include "Platform/DirectSound/DirectSoundCapture.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"

namespace LipSyncTest {

// The lip-sync manager as start-up makes it, for the test's lifetime (one
// that existed before stays).
// The working folder's "Data" as the resource system's only location while it lives.
class DataLocationScope {
 public:
  explicit DataLocationScope(const std::filesystem::path& folder) : m_location(Begin(folder).c_str()) {
    QXResource::GetLocationList()->AddLocation(&m_location, 0);
  }
  ~DataLocationScope() {
    QXResource::GetLocationList()->RemoveLocation(&m_location);
    QXResource::Shutdown();
  }
  DataLocationScope(const DataLocationScope&) = delete;
  DataLocationScope& operator=(const DataLocationScope&) = delete;

 private:
  static std::string Begin(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "Data/Sound/Voice");
    QXResource::Initialize();
    return (folder / "Data").string();
  }
  QXResource::LooseFileLocation m_location;
};

class LipSynchManagerScope {
 public:
  LipSynchManagerScope() : m_made(!LipSynchManager::Exists()) { LipSynchManager::Create(); }
  ~LipSynchManagerScope() {
    if (m_made) LipSynchManager::Destroy();
  }
  LipSynchManagerScope(const LipSynchManagerScope&) = delete;
  LipSynchManagerScope& operator=(const LipSynchManagerScope&) = delete;

 private:
  bool m_made;
};

// 16-bit mono samples: a sine of the given amplitude (0 gives silence).
inline std::string Tone(uint32_t frames, uint32_t rate, double amplitude, double frequency = 440.0) {
  std::string bytes;
  for (uint32_t i = 0; i < frames; ++i) {
    const auto sample = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * frequency * i / rate)));
    bytes.push_back(char(uint16_t(sample) & 0xFF));
    bytes.push_back(char(uint16_t(sample) >> 8));
  }
  return bytes;
}

inline void PutU16(std::string& out, uint16_t value) {
  out.push_back(char(value & 0xFF));
  out.push_back(char(value >> 8));
}
inline void PutU32(std::string& out, uint32_t value) {
  PutU16(out, uint16_t(value));
  PutU16(out, uint16_t(value >> 16));
}

// A wave file as the recorder writes it: fmt (16 bytes for tag 1, else 18
// with no extra bytes), fact 0, data; statedData overrides the data size.
inline std::string WaveBytes(const std::string& data, uint16_t tag = 1, uint16_t channels = 1, uint32_t rate = 44100,
                             uint16_t bits = 16, int64_t statedData = -1) {
  const uint16_t align = uint16_t(bits / 8 * channels);
  const uint32_t formatSize = tag == 1 ? 16 : 18;
  std::string out = "RIFF";
  PutU32(out, uint32_t(4 + 8 + formatSize + 12 + 8 + data.size()));
  out += "WAVEfmt ";
  PutU32(out, formatSize);
  PutU16(out, tag);
  PutU16(out, channels);
  PutU32(out, rate);
  PutU32(out, rate * align);
  PutU16(out, align);
  PutU16(out, bits);
  if (tag != 1) PutU16(out, 0);
  out += "fact";
  PutU32(out, 4);
  PutU32(out, 0);
  out += "data";
  PutU32(out, statedData >= 0 ? uint32_t(statedData) : uint32_t(data.size()));
  return out + data;
}

// What the fake device was asked for, and what it hands out.
struct FakeDevice {
  static FakeDevice& Get() {
    static FakeDevice device;
    return device;
  }
  std::string m_bytes;           // delivered at once after Start
  uint32_t m_refuseRate = 0;     // a rate the device does not open
  bool m_lost = false;           // the device reports itself gone
  std::vector<WAVEFORMATEX> m_opened;
  std::vector<uint8_t> m_openedIDs;  // first byte of each identifier opened, 0 for the default device
  std::vector<uint32_t> m_bufferBytes;
};

class FakeSource final : public DirectSoundCaptureSource {
 public:
  bool Start() override {
    m_left = FakeDevice::Get().m_bytes;
    return true;
  }
  void Stop() override {}
  uint32_t Read(uint8_t* bytes, uint32_t maxBytes) override {
    const uint32_t count = uint32_t(std::min<size_t>(maxBytes & ~1u, m_left.size()));
    std::copy(m_left.begin(), m_left.begin() + count, bytes);
    m_left.erase(0, count);
    return count;
  }
  bool IsConnected() override { return !FakeDevice::Get().m_lost; }

 private:
  std::string m_left;
};

inline std::unique_ptr<DirectSoundCaptureSource> OpenFake(const DirectSoundDeviceID* id, const WAVEFORMATEX& format,
                                                          uint32_t bufferBytes) {
  FakeDevice& device = FakeDevice::Get();
  device.m_openedIDs.push_back(id != nullptr ? (*id)[0] : 0);
  if (format.nSamplesPerSec == device.m_refuseRate) return nullptr;
  device.m_opened.push_back(format);
  device.m_bufferBytes.push_back(bufferBytes);
  return std::make_unique<FakeSource>();
}

// Installs the fake device (or, with none, an empty list) for its lifetime.
class FakeCaptureScope {
 public:
  explicit FakeCaptureScope(bool withDevice) {
    FakeDevice::Get() = FakeDevice();
    DirectSoundCaptureDeviceList list;
    list.m_open = &OpenFake;
    if (withDevice) {
      DirectSoundCaptureDevice primary;
      primary.m_description = "Primary Sound Capture Driver";
      DirectSoundCaptureDevice microphone;
      microphone.m_hasID = true;
      microphone.m_id[0] = 7;
      microphone.m_description = "Desk Microphone";
      list.m_devices = {primary, microphone};
    }
    SetDirectSoundCaptureDeviceList(list);
  }
  ~FakeCaptureScope() {
    ResetDirectSoundCaptureDeviceList();
    FakeDevice::Get() = FakeDevice();
  }
  FakeCaptureScope(const FakeCaptureScope&) = delete;
  FakeCaptureScope& operator=(const FakeCaptureScope&) = delete;
};

}  // namespace LipSyncTest
