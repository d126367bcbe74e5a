#pragma once
// QXResourceNiBinaryStream: the kit's binary stream over an engine resource
// stream, so the kit reads and writes through the resource system's loose
// folders and archives. Either the resource stream buffers by itself, or this
// object keeps its own stream buffer (65,536 bytes, or the whole file for a
// read-only stream in temporary memory, taken from the read buffer pool when
// it has room). An object belongs to one thread; one made with temporary
// memory must be destroyed on the thread that made it.

#include <cstdint>

#include "Platform/Gamebryo/NiBinaryStream.h"
#include "QXResource/QXResourceStream.h"

namespace QXResource {
class Location;
class StreamBuffer;
}  // namespace QXResource

class QXResourceNiBinaryStream : public NiBinaryStream {
 public:
  static constexpr uint32_t kBufferSize = 65536;

  // Opens path through QXResource::OpenStream (flags 0 reads; location null:
  // the root); the resource stream buffers by itself. Invalid when not found.
  QXResourceNiBinaryStream(const char* path, uint8_t flags = 0, QXResource::Location* location = nullptr);
  // Works on a stream the caller opened by name (a reference is taken).
  QXResourceNiBinaryStream(const QXResource::StreamPtr& stream, bool temporaryMemory, bool ownBuffer);
  // Flushes and frees the buffer, closes the stream and drops the reference.
  ~QXResourceNiBinaryStream() override;

  bool IsValid() const override { return static_cast<bool>(m_stream); }
  void Seek(int32_t offset) override;
  uint32_t GetPosition() const override { return static_cast<uint32_t>(m_position); }
  void GetBufferInfo(BufferInfo& info) override;
  void SetEndianSwap(bool swap) override;

  // Reads bytes up to terminator, the end of the file or capacity - 1 bytes;
  // stores them without the terminator, NUL-terminated; returns the count stored.
  uint32_t GetLine(char* destination, uint32_t capacity, char terminator);

 private:
  static uint32_t PlainRead(NiBinaryStream* stream, void* buffer, uint32_t bytes, const uint32_t* componentSizes,
                            uint32_t componentCount);
  static uint32_t PlainWrite(NiBinaryStream* stream, const void* buffer, uint32_t bytes,
                             const uint32_t* componentSizes, uint32_t componentCount);
  static uint32_t SwapRead(NiBinaryStream* stream, void* buffer, uint32_t bytes, const uint32_t* componentSizes,
                           uint32_t componentCount);
  static uint32_t SwapWrite(NiBinaryStream* stream, const void* buffer, uint32_t bytes,
                            const uint32_t* componentSizes, uint32_t componentCount);

  QXResource::StreamPtr m_stream;
  QXResource::StreamBuffer* m_pBuffer = nullptr;
  bool m_bBufferFromPool = false;
  uint64_t m_position = 0;
};
