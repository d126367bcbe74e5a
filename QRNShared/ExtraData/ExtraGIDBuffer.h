#pragma once
// ExtraGIDBuffer (extra type 180): the bytes of a cell's grass cache, as
// loaded from "XCGD". Two extras never count as different.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>
#include <memory>

class ExtraGIDBuffer : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraGIDBuffer;
  ExtraGIDBuffer() : QXExtraData(kExtraGIDBuffer) {}
  // Replaces the buffer by a copy of size bytes.
  void SetBuffer(const uint8_t* data, uint32_t size) {
    m_buffer.reset(size != 0 ? new uint8_t[size] : nullptr);
    for (uint32_t index = 0; index < size; ++index) m_buffer[index] = data[index];
    m_size = size;
  }
  const uint8_t* GetBuffer() const { return m_buffer.get(); }
  uint32_t GetSize() const { return m_size; }

 private:
  std::unique_ptr<uint8_t[]> m_buffer;
  uint32_t m_size = 0;
};
