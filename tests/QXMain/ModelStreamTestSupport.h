#pragma once
// Saving and loading objects through the engine's model stream in memory,
// and building the expected bytes of one block.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiObject.h"
#include "QXMain/QXStream.h"

namespace ModelStreamTest {

// The file of root and everything it links to.
inline std::vector<uint8_t> Save(NiObject* root) {
  QXStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
  std::vector<uint8_t> bytes(buffer, buffer + size);
  NiFree(buffer);
  return bytes;
}

// The first top-level object of a file, or null (the failure is recorded).
inline NiObjectPtr Load(const std::vector<uint8_t>& bytes) {
  QXStream stream;
  if (!stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()))) {
    ADD_FAILURE() << stream.GetLastErrorMessage();
    return nullptr;
  }
  return stream.GetObjectCount() > 0 ? NiObjectPtr(stream.GetObjectAt(0)) : NiObjectPtr();
}

// The last block of a file with one top-level object: the size bytes before the top-level list.
inline std::vector<uint8_t> LastBlock(const std::vector<uint8_t>& file, size_t size) {
  const size_t end = file.size() - 8;  // u32 count 1, one link
  return std::vector<uint8_t>(file.begin() + static_cast<long>(end - size), file.begin() + static_cast<long>(end));
}

// Little-endian field builder.
class Bytes {
 public:
  Bytes& U8(uint8_t value) { return Raw(&value, 1); }
  Bytes& U16(uint16_t value) { return Raw(&value, 2); }
  Bytes& U32(uint32_t value) { return Raw(&value, 4); }
  Bytes& I32(int32_t value) { return Raw(&value, 4); }
  Bytes& F32(float value) { return Raw(&value, 4); }
  const std::vector<uint8_t>& Data() const { return m_data; }

 private:
  // The test machine is little endian, like the file.
  Bytes& Raw(const void* value, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(value);
    m_data.insert(m_data.end(), bytes, bytes + size);
    return *this;
  }
  std::vector<uint8_t> m_data;
};

}  // namespace ModelStreamTest
