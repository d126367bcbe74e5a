// The capture layer over a test's device list: which devices make a capture
// object, which formats make a buffer, and the ring whose read position
// wraps and whose locked range comes in two parts across the end.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/DirectSound/DirectSoundCapture.h"

namespace {

// Hands out whatever the test queued, at most what the caller has room for.
std::string& Queued() {
  static std::string bytes;
  return bytes;
}

class QueueSource final : public DirectSoundCaptureSource {
 public:
  bool Start() override { return true; }
  void Stop() override {}
  uint32_t Read(uint8_t* bytes, uint32_t maxBytes) override {
    const uint32_t count = uint32_t(std::min<size_t>(maxBytes, Queued().size()));
    std::copy(Queued().begin(), Queued().begin() + count, bytes);
    Queued().erase(0, count);
    return count;
  }
};

std::unique_ptr<DirectSoundCaptureSource> OpenQueue(const DirectSoundDeviceID*, const WAVEFORMATEX&, uint32_t) {
  return std::make_unique<QueueSource>();
}

WAVEFORMATEX Mono8() {
  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_PCM_TAG;
  format.nChannels = 1;
  format.nSamplesPerSec = 8000;
  format.wBitsPerSample = 8;
  format.nBlockAlign = 1;
  format.nAvgBytesPerSec = 8000;
  return format;
}

class DirectSoundCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DirectSoundCaptureDevice primary;
    primary.m_description = "Primary Sound Capture Driver";
    DirectSoundCaptureDevice named;
    named.m_hasID = true;
    named.m_id[0] = 3;
    named.m_description = "Line In";
    DirectSoundCaptureDeviceList list;
    list.m_devices = {primary, named};
    list.m_open = &OpenQueue;
    SetDirectSoundCaptureDeviceList(list);
    Queued().clear();
  }
  void TearDown() override {
    ResetDirectSoundCaptureDeviceList();
    Queued().clear();
  }
};

std::string Part(const uint8_t* bytes, uint32_t size) { return std::string(reinterpret_cast<const char*>(bytes), size); }

}  // namespace

TEST_F(DirectSoundCaptureTest, ListedDevicesAndPcmFormatsMakeCaptureObjectsAndBuffers) {
  DirectSoundDeviceID listed{};
  listed[0] = 3;
  DirectSoundDeviceID unlisted{};
  unlisted[0] = 4;
  EXPECT_NE(DirectSoundCapture::Create(nullptr), nullptr);
  EXPECT_NE(DirectSoundCapture::Create(&listed), nullptr);
  EXPECT_EQ(DirectSoundCapture::Create(&unlisted), nullptr);
  std::unique_ptr<DirectSoundCapture> capture = DirectSoundCapture::Create(nullptr);
  WAVEFORMATEX compressed = Mono8();
  compressed.wFormatTag = 0x161;
  WAVEFORMATEX noAlignment = Mono8();
  noAlignment.nBlockAlign = 0;
  WAVEFORMATEX stereo16 = Mono8();
  stereo16.nChannels = 2;
  stereo16.wBitsPerSample = 16;
  stereo16.nBlockAlign = 4;
  EXPECT_NE(capture->CreateCaptureBuffer(Mono8(), 8), nullptr);
  EXPECT_NE(capture->CreateCaptureBuffer(stereo16, 16), nullptr);
  EXPECT_EQ(capture->CreateCaptureBuffer(stereo16, 10), nullptr);  // not whole frames
  EXPECT_EQ(capture->CreateCaptureBuffer(compressed, 8), nullptr);
  EXPECT_EQ(capture->CreateCaptureBuffer(noAlignment, 8), nullptr);
  EXPECT_EQ(capture->CreateCaptureBuffer(Mono8(), 0), nullptr);
  // Without devices there is no capture object.
  SetDirectSoundCaptureDeviceList(DirectSoundCaptureDeviceList{{}, &OpenQueue});
  EXPECT_EQ(DirectSoundCapture::Create(nullptr), nullptr);
}

TEST_F(DirectSoundCaptureTest, TheReadPositionWrapsAndALockAcrossTheEndComesInTwoParts) {
  std::unique_ptr<DirectSoundCaptureBuffer> buffer = DirectSoundCapture::Create(nullptr)->CreateCaptureBuffer(Mono8(), 8);
  ASSERT_NE(buffer, nullptr);
  Queued() = "abcdef";
  EXPECT_EQ(buffer->GetReadPosition(), 0u);  // nothing is taken before Start
  ASSERT_TRUE(buffer->Start());
  EXPECT_EQ(buffer->GetReadPosition(), 6u);
  const uint8_t* first = nullptr;
  const uint8_t* second = nullptr;
  uint32_t firstSize = 0, secondSize = 0;
  buffer->Lock(0, 6, &first, &firstSize, &second, &secondSize);
  EXPECT_EQ(Part(first, firstSize), "abcdef");
  EXPECT_EQ(secondSize, 0u);
  EXPECT_EQ(second, nullptr);
  Queued() = "ghijk";
  EXPECT_EQ(buffer->GetReadPosition(), 3u);
  buffer->Lock(6, 5, &first, &firstSize, &second, &secondSize);
  EXPECT_EQ(Part(first, firstSize), "gh");
  EXPECT_EQ(Part(second, secondSize), "ijk");
  // At most one lap per call; Stop takes what was delivered before it.
  Queued() = "0123456789";
  EXPECT_EQ(buffer->GetReadPosition(), 3u);
  EXPECT_EQ(Queued(), "89");
  buffer->Stop();
  EXPECT_EQ(buffer->GetReadPosition(), 5u);
  EXPECT_TRUE(Queued().empty());
}
