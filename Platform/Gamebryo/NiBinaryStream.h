#pragma once
// NiBinaryStream: the kit's abstract byte stream (files, memory, the engine's
// resource streams). It keeps a 32-bit position and a read and a write
// function; the swapping pair reverses each component's bytes, given the
// component sizes of the data (for example {4, 4, 4} for three floats).

#include <cstdint>

#include "Platform/Gamebryo/KitMemoryManager.h"

class NiBinaryStream : public NiMemObject {
 public:
  // What GetBufferInfo reports: a pointer into the stream's buffer and the
  // bytes available there, the file size and the position.
  struct BufferInfo {
    void* m_pBuffer = nullptr;
    uint32_t m_uiFileSize = 0;
    uint32_t m_uiBytesAvailable = 0;
    uint32_t m_uiBytesAvailableToo = 0;
    uint32_t m_uiReserved = 0;
    uint32_t m_uiPosition = 0;
  };

  // Reads or writes bytes bytes; componentSizes (componentCount entries) give
  // the element layout for endian swapping, or null. Returns bytes transferred.
  using ReadFunction = uint32_t (*)(NiBinaryStream* stream, void* buffer, uint32_t bytes,
                                    const uint32_t* componentSizes, uint32_t componentCount);
  using WriteFunction = uint32_t (*)(NiBinaryStream* stream, const void* buffer, uint32_t bytes,
                                     const uint32_t* componentSizes, uint32_t componentCount);

  NiBinaryStream() = default;
  NiBinaryStream(const NiBinaryStream&) = delete;
  NiBinaryStream& operator=(const NiBinaryStream&) = delete;
  virtual ~NiBinaryStream() = default;

  virtual bool IsValid() const = 0;
  // Moves the position by offset bytes from the current position.
  virtual void Seek(int32_t offset) = 0;
  virtual uint32_t GetPosition() const { return m_uiAbsoluteCurrentPos; }
  virtual void GetBufferInfo(BufferInfo& info);
  virtual void SetEndianSwap(bool swap) = 0;

  uint32_t Read(void* buffer, uint32_t bytes, const uint32_t* componentSizes = nullptr, uint32_t componentCount = 0) {
    return m_pfnRead ? m_pfnRead(this, buffer, bytes, componentSizes, componentCount) : 0;
  }
  uint32_t Write(const void* buffer, uint32_t bytes, const uint32_t* componentSizes = nullptr,
                 uint32_t componentCount = 0) {
    return m_pfnWrite ? m_pfnWrite(this, buffer, bytes, componentSizes, componentCount) : 0;
  }

  // Reverses the bytes of each component of data in place (components repeat
  // over bytes; a null or empty layout leaves the data as it is).
  static void DoByteSwap(void* data, uint32_t bytes, const uint32_t* componentSizes, uint32_t componentCount);

 protected:
  uint32_t m_uiAbsoluteCurrentPos = 0;
  ReadFunction m_pfnRead = nullptr;
  WriteFunction m_pfnWrite = nullptr;
};
