#pragma once
// Builds .nif files byte by byte from the layout of NiStreamFormat.md, so
// tests can make exact and deliberately broken files.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Gamebryo/KitMemoryManager.h"
#include "Platform/Gamebryo/NiStream.h"

namespace NiStreamTest {

class Bytes {
 public:
  Bytes& U8(uint8_t value) {
    m_data.push_back(value);
    return *this;
  }
  Bytes& U16(uint16_t value) { return Raw(&value, 2); }
  Bytes& U32(uint32_t value) { return Raw(&value, 4); }
  Bytes& I32(int32_t value) { return Raw(&value, 4); }
  Bytes& F32(float value) { return Raw(&value, 4); }
  Bytes& Text(const std::string& text) {
    m_data.insert(m_data.end(), text.begin(), text.end());
    return *this;
  }
  Bytes& Counted(const std::string& text) { return U32(static_cast<uint32_t>(text.size())).Text(text); }
  Bytes& Append(const Bytes& other) {
    m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
    return *this;
  }
  const std::vector<uint8_t>& Data() const { return m_data; }
  size_t Size() const { return m_data.size(); }

 private:
  // The test machine is little endian, like the file.
  Bytes& Raw(const void* value, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(value);
    m_data.insert(m_data.end(), bytes, bytes + size);
    return *this;
  }
  std::vector<uint8_t> m_data;
};

// The header the engine writes, for objectCount objects.
inline Bytes Header(uint32_t objectCount, uint32_t version = 0x14020007, uint32_t userVersion = 12,
                    uint32_t engineVersion = 83, uint8_t endian = 1) {
  Bytes bytes;
  bytes.Text("Gamebryo File Format, Version 20.2.0.7\n").U32(version).U8(endian).U32(userVersion).U32(objectCount);
  if (userVersion != 0) bytes.U32(engineVersion).U8(1).U8(0).U8(1).U8(0).U8(1).U8(0);
  return bytes;
}

// A block of an NiNode: name index, no extra data, no controller, identity
// transform, no properties, no collision object.
inline Bytes NodeBlock(uint32_t nameIndex, const std::vector<int32_t>& children) {
  Bytes bytes;
  bytes.U32(nameIndex).U32(0).I32(-1);
  bytes.U32(0).F32(0).F32(0).F32(0);
  for (int i = 0; i < 9; ++i) bytes.F32(i % 4 == 0 ? 1.0f : 0.0f);
  bytes.F32(1.0f).U32(0).I32(-1);
  bytes.U32(static_cast<uint32_t>(children.size()));
  for (int32_t child : children) bytes.I32(child);
  return bytes;
}

struct Block {
  uint16_t m_type;
  Bytes m_bytes;
  // Recorded size; -1: the real size.
  int64_t m_recordedSize = -1;
};

// A whole file: header, types, type indices, sizes, strings, no groups, blocks, roots.
inline Bytes File(const std::vector<std::string>& types, const std::vector<Block>& blocks,
                  const std::vector<int32_t>& roots, const std::vector<std::string>& strings = {},
                  const Bytes& header = Bytes(), bool useHeader = false) {
  Bytes bytes = useHeader ? header : Header(static_cast<uint32_t>(blocks.size()));
  bytes.U16(static_cast<uint16_t>(types.size()));
  for (const std::string& type : types) bytes.Counted(type);
  for (const Block& block : blocks) bytes.U16(block.m_type);
  for (const Block& block : blocks) {
    bytes.U32(block.m_recordedSize < 0 ? static_cast<uint32_t>(block.m_bytes.Size())
                                       : static_cast<uint32_t>(block.m_recordedSize));
  }
  uint32_t maxLength = 0;
  for (const std::string& text : strings) maxLength = std::max(maxLength, static_cast<uint32_t>(text.size()));
  bytes.U32(static_cast<uint32_t>(strings.size())).U32(maxLength);
  for (const std::string& text : strings) bytes.Counted(text);
  bytes.U32(0);
  for (const Block& block : blocks) bytes.Append(block.m_bytes);
  bytes.U32(static_cast<uint32_t>(roots.size()));
  for (int32_t root : roots) bytes.I32(root);
  return bytes;
}

// The bytes of a stream holding root alone.
inline std::vector<uint8_t> SaveToBytes(NiObject* root) {
  NiStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  if (!stream.SaveToBuffer(buffer, size)) return {};
  std::vector<uint8_t> bytes(buffer, buffer + size);
  NiFree(buffer);
  return bytes;
}

inline bool LoadFromBytes(NiStream& stream, const std::vector<uint8_t>& bytes) {
  return stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

}  // namespace NiStreamTest
