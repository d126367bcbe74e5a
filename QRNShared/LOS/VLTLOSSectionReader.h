/*
 * Reads a byte buffer front to back through one moving offset, with the multi-byte reads built on
 * Bytes. Callers must check each result, since a failed read leaves the value unset.
 */
#pragma once
// VLTLOSSectionReader: reads little-endian values of a section of the
// line-of-sight generator's file; every read fails, reading nothing, when
// fewer bytes are left than it needs.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Platform/Gamebryo/NiPoint3.h"

class VLTLOSSectionReader {
 public:
  VLTLOSSectionReader(const uint8_t* data, size_t size, size_t offset) : m_data(data), m_size(size), m_offset(offset) {}
  // An offset past the end counts as nothing left; the plain subtraction would wrap to a huge
  // size.
  size_t Left() const { return m_offset <= m_size ? m_size - m_offset : 0; }
  size_t Offset() const { return m_offset; }
  bool U8(uint8_t& value) {
    if (Left() < 1) return false;
    value = m_data[m_offset++];
    return true;
  }
  bool U16(uint16_t& value) {
    uint32_t word = 0;
    if (!Bytes(word, 2)) return false;
    value = uint16_t(word);
    return true;
  }
  bool U32(uint32_t& value) { return Bytes(value, 4); }
  bool I32(int32_t& value) {
    uint32_t word = 0;
    if (!Bytes(word, 4)) return false;
    value = int32_t(word);
    return true;
  }
  bool F32(float& value) {
    uint32_t word = 0;
    if (!Bytes(word, 4)) return false;
    // Copies the bit pattern; a cast would convert the integer's value.
    std::memcpy(&value, &word, 4);
    return true;
  }
  bool Point(NiPoint3& p) { return F32(p.x) && F32(p.y) && F32(p.z); }

 private:
  bool Bytes(uint32_t& value, int count) {
    if (Left() < size_t(count)) return false;
    value = 0;
    // The lowest byte comes first on any host: 0x34, 0x12 reads as 0x1234.
    for (int i = 0; i < count; ++i) value |= uint32_t(m_data[m_offset++]) << (8 * i);
    return true;
  }
  // Not owned; the buffer must outlive the reader.
  const uint8_t* m_data;
  size_t m_size;
  size_t m_offset;
};
