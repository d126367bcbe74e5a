#pragma once
// WaveFileBuilder: writes RIFF sound files field by field for the wave
// header reader's tests and fuzz seeds.

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// Builds a RIFF file field by field, little-endian, or in the opposite byte
// order ("FFIR" files: every 16- and 32-bit field reversed, identifiers too).
class WaveFileBuilder {
 public:
  explicit WaveFileBuilder(bool swapped = false, const char* form = "WAVE") : m_swapped(swapped) {
    Id("RIFF");
    U32(0);
    Id(form);
  }
  void Id(const char* id) {
    uint8_t bytes[4];
    std::memcpy(bytes, id, 4);
    if (m_swapped) std::swap(bytes[0], bytes[3]), std::swap(bytes[1], bytes[2]);
    m_bytes.insert(m_bytes.end(), bytes, bytes + 4);
  }
  void U8(uint8_t value) { m_bytes.push_back(value); }
  void U16(uint16_t value) {
    if (m_swapped) value = uint16_t(value << 8 | value >> 8);
    m_bytes.push_back(uint8_t(value));
    m_bytes.push_back(uint8_t(value >> 8));
  }
  void U32(uint32_t value) {
    if (m_swapped) value = __builtin_bswap32(value);
    for (int shift = 0; shift < 32; shift += 8) m_bytes.push_back(uint8_t(value >> shift));
  }
  void Chunk(const char* id, uint32_t size) {
    Id(id);
    U32(size);
  }
  // A "fmt " chunk's header and its 16 bytes of base fields (the rest of
  // the chunk is the caller's).
  void Format(uint16_t tag, uint32_t chunkSize, uint16_t bits = 16) {
    Chunk("fmt ", chunkSize);
    U16(tag);
    U16(2);
    U32(44100);
    U32(176400);
    U16(4);
    U16(bits);
  }
  void Pad(size_t count, uint8_t value = 0) { m_bytes.insert(m_bytes.end(), count, value); }
  std::vector<uint8_t>& Bytes() { return m_bytes; }

 private:
  bool m_swapped;
  std::vector<uint8_t> m_bytes;
};
