#pragma once
// Small reads the script file readers share: the bytes a storage has left
// (what every count read from a file is checked against) and a single byte.

#include <cstdint>

#include "QXSystem/QXStorage.h"

namespace QXScript {

inline uint32_t GetBytesLeft(const QXStorage& storage) {
  const uint32_t size = storage.GetSize();
  const uint32_t position = storage.GetPosition();
  return position < size ? size - position : 0;
}

inline bool ReadByte(QXStorage& storage, uint8_t& value) { return storage.Read(1, &value) == 0; }

}  // namespace QXScript
