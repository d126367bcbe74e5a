#pragma once
// VLTLOSSectionWriter: appends little-endian values to a section of the
// line-of-sight generator's file, whatever the host's byte order.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"

class VLTLOSSectionWriter {
 public:
  explicit VLTLOSSectionWriter(std::vector<uint8_t>& out) : m_out(out) {}
  void U8(uint8_t value) { m_out.push_back(value); }
  void U16(uint16_t value) { Bytes(&value, 2); }
  void U32(uint32_t value) { Bytes(&value, 4); }
  void I32(int32_t value) { U32(uint32_t(value)); }
  void F32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    U32(bits);
  }
  void Point(const NiPoint3& p) { F32(p.x), F32(p.y), F32(p.z); }

 private:
  // Little-endian whatever the host.
  void Bytes(const void* value, int count) {
    uint32_t word = 0;
    std::memcpy(&word, value, size_t(count));
    for (int i = 0; i < count; ++i) m_out.push_back(uint8_t(word >> (8 * i)));
  }
  std::vector<uint8_t>& m_out;
};
