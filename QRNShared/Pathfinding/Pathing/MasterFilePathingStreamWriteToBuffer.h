#pragma once
// MasterFilePathingStreamWriteToBuffer: writes pathing data into a caller's buffer.

#include "QRNShared/Pathfinding/Pathing/MasterFilePathingStreamWriter.h"

class MasterFilePathingStreamWriteToBuffer : public MasterFilePathingStreamWriter {
 public:
  // Writes into buffer (size bytes); swap for a big-endian target file.
  MasterFilePathingStreamWriteToBuffer(uint8_t* buffer, uint32_t size, bool swap)
      : MasterFilePathingStreamWriter(swap), m_buffer(buffer), m_size(size) {}
  uint32_t GetStreamTypeKey() const override;
  uint32_t GetPosition() const { return m_position; }

 protected:
  // False, nothing written, past the buffer's end.
  bool Put(const void* bytes, uint32_t size) override;

 private:
  uint8_t* m_buffer;
  uint32_t m_size;
  uint32_t m_position = 0;
};
