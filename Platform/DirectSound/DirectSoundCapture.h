#pragma once
// Sound capture in the shape of DirectSound capture: the capture devices
// (each with a 16-byte identifier, the default device without one), a
// capture object for a device, and looping capture buffers of one PCM format
// and a fixed size whose read position moves on as the device delivers. The
// system's devices are OpenAL Soft's capture devices (alcCaptureOpenDevice);
// the buffer is filled from the device each time its position is asked for,
// so callers poll. Tests hand the layer a device list of their own. UI thread.

#include "Platform/XAudio2/XAudio2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using DirectSoundDeviceID = std::array<uint8_t, 16>;

struct DirectSoundCaptureDevice {
  bool m_hasID = false;  // the default device has none
  DirectSoundDeviceID m_id{};
  std::string m_description;
};

// Where a capture buffer's bytes come from: one device opened for one format.
class DirectSoundCaptureSource {
 public:
  virtual ~DirectSoundCaptureSource() = default;
  virtual bool Start() = 0;
  virtual void Stop() = 0;
  // Copies at most maxBytes (whole frames) of what the device delivered
  // since the last call; the count copied.
  virtual uint32_t Read(uint8_t* bytes, uint32_t maxBytes) = 0;
  // False once the device has gone (unplugged, its server lost); what it
  // delivered before can still be read.
  virtual bool IsConnected() { return true; }
};

// Opens a device (null identifier: the default device) for a PCM format and
// a buffer of that many bytes; null when it cannot.
using DirectSoundCaptureOpener = std::unique_ptr<DirectSoundCaptureSource> (*)(const DirectSoundDeviceID* id,
                                                                                 const WAVEFORMATEX& format,
                                                                                 uint32_t bufferBytes);

struct DirectSoundCaptureDeviceList {
  std::vector<DirectSoundCaptureDevice> m_devices;  // empty: no capture device
  DirectSoundCaptureOpener m_open = nullptr;
};

// The list capture objects made from now on see.
void SetDirectSoundCaptureDeviceList(const DirectSoundCaptureDeviceList& list);
// Back to the system's list.
void ResetDirectSoundCaptureDeviceList();
DirectSoundCaptureDeviceList GetDirectSoundCaptureDeviceList();

class DirectSoundCaptureBuffer;

// The capture object of one device.
class DirectSoundCapture {
 public:
  // Null when the list holds no such device (a null or all-zero identifier
  // asks for the default device: any listed device will do).
  static std::unique_ptr<DirectSoundCapture> Create(const DirectSoundDeviceID* id);

  // A buffer of bufferBytes for a PCM format (tag 1, a block alignment);
  // null when the device does not open for it.
  std::unique_ptr<DirectSoundCaptureBuffer> CreateCaptureBuffer(const WAVEFORMATEX& format, uint32_t bufferBytes);

 private:
  DirectSoundCapture() = default;
  bool m_hasID = false;
  DirectSoundDeviceID m_id{};
  DirectSoundCaptureOpener m_open = nullptr;
};

class DirectSoundCaptureBuffer {
 public:
  DirectSoundCaptureBuffer(std::unique_ptr<DirectSoundCaptureSource> source, const WAVEFORMATEX& format,
                           uint32_t bufferBytes);
  ~DirectSoundCaptureBuffer();
  DirectSoundCaptureBuffer(const DirectSoundCaptureBuffer&) = delete;
  DirectSoundCaptureBuffer& operator=(const DirectSoundCaptureBuffer&) = delete;

  const WAVEFORMATEX& GetFormat() const { return m_format; }
  uint32_t GetBufferBytes() const { return uint32_t(m_ring.size()); }
  // Starts looping capture; false when the device does not start.
  bool Start();
  void Stop();
  bool IsCapturing() const { return m_capturing; }
  // Whether the device went away; the ring keeps what it delivered.
  bool IsDeviceLost() const { return !m_source->IsConnected(); }
  // Takes what the device delivered into the ring (wrapping round; a lap
  // not read in time is overwritten) and answers the read position: the
  // offset up to which the bytes are captured.
  uint32_t GetReadPosition();
  // The bytes from offset on, in at most two parts (the second from the
  // start of the ring); the parts stay valid until the next position call.
  void Lock(uint32_t offset, uint32_t bytes, const uint8_t** first, uint32_t* firstBytes, const uint8_t** second,
            uint32_t* secondBytes) const;

 private:
  std::unique_ptr<DirectSoundCaptureSource> m_source;
  WAVEFORMATEX m_format;
  std::vector<uint8_t> m_ring;
  uint32_t m_readPosition = 0;
  bool m_capturing = false;
};
