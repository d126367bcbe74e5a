#pragma once
// QXExternalAudioIO: audio of voice files that another system holds in memory
// (a voice file's lip data carries its audio) and hands to an audio system
// on request.

#include <atomic>
#include <cstdint>

namespace QXResource {
struct ID;
}

namespace QXExternalAudioIO {

// The audio bytes of one voice file and where they stood in it. Users count
// themselves in m_refCount while they read m_data; the holder keeps the
// record alive while the count is not 0.
struct AudioRecord {
  std::atomic<uint32_t> m_refCount{0};
  uint32_t m_size = 0;      // bytes of m_data
  uint32_t m_reserved = 0;  // always 0
  uint32_t m_offset = 0;    // of the audio in its file (bytes)
  const uint8_t* m_data = nullptr;  // null when the holder has no audio bytes
};

// A source of such records.
class ExternalIOInterface {
 public:
  virtual ~ExternalIOInterface() = default;
  // The audio of the voice file with that ID: 0 with record set and counted
  // once for the caller, who lowers the count when done; any other code
  // (1 not found) leaves record null.
  virtual uint32_t Open(const QXResource::ID& voice, AudioRecord*& record) = 0;
};

}  // namespace QXExternalAudioIO
