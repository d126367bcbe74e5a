#pragma once
// VLTLOSBitWriter: appends bits, least significant first, to a caller's
// buffer. A bit that would land beyond the buffer is reported ("Bitwriter is
// writing outside the buffer") and not stored; the count still grows, so a
// writer without a buffer (null, size 0 and counting only) measures an
// encoding. The buffer's bytes are expected zeroed.

#include <cstdint>

class VLTLOSBitWriter {
 public:
  // buffer may be null with countOnly set: bits are only counted.
  VLTLOSBitWriter(uint8_t* buffer, uint32_t size, bool countOnly = false)
      : m_buffer(buffer), m_size(size), m_countOnly(countOnly) {}

  // Appends the count (at most 32) low bits of value.
  void WriteBits(uint32_t value, uint32_t count);
  // Bits written (or counted) so far.
  uint32_t GetBitCount() const { return m_bits; }

 private:
  uint8_t* m_buffer;
  uint32_t m_size;
  bool m_countOnly;
  uint32_t m_bits = 0;
};
