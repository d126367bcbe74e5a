#include "QXCore/QXCRC32.h"

#include <cctype>

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

struct CRC32Table {
  uint32_t entries[256];
  constexpr CRC32Table() : entries() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t value = i;
      for (int bit = 0; bit < 8; ++bit) {
        value = (value & 1u) ? (value >> 1) ^ kPolynomial : value >> 1;
      }
      entries[i] = value;
    }
  }
};

constexpr CRC32Table kTable;

// Slice tables: entry k of slice n is the CRC of byte k followed by n zero
// bytes, so that a 4- or 8-byte key hashes by independent lookups instead of
// one byte after another.
struct CRC32Slices {
  uint32_t slices[8][256];
  constexpr CRC32Slices() : slices() {
    for (uint32_t i = 0; i < 256; ++i) slices[0][i] = kTable.entries[i];
    for (uint32_t n = 1; n < 8; ++n) {
      for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t previous = slices[n - 1][i];
        slices[n][i] = (previous >> 8) ^ kTable.entries[previous & 0xFFu];
      }
    }
  }
};

constexpr CRC32Slices kSlices;

// The CRC (from 0) of the four bytes of word, low byte first, followed by
// `after` zero bytes (0 or 4).
inline uint32_t SliceWord(uint32_t word, uint32_t after) {
  return kSlices.slices[after + 3][word & 0xFFu] ^ kSlices.slices[after + 2][(word >> 8) & 0xFFu] ^
         kSlices.slices[after + 1][(word >> 16) & 0xFFu] ^ kSlices.slices[after][word >> 24];
}

inline uint32_t Step(uint32_t crc, uint8_t byte) {
  return (crc >> 8) ^ kTable.entries[(crc ^ byte) & 0xFFu];
}

}  // namespace

void CalculateCRC32(uint32_t& out, const void* data, uint32_t length) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  uint32_t crc = 0;
  for (uint32_t i = 0; i < length; ++i) {
    crc = Step(crc, bytes[i]);
  }
  out = crc;
}

void CalculateCRC32ForUInt32(uint32_t& out, uint32_t value) { out = SliceWord(value, 0); }

void CalculateCRC32ForUInt64(uint32_t& out, uint64_t value) {
  // The CRC is linear: the low word's CRC carried over four zero bytes, then the high word's.
  out = SliceWord(static_cast<uint32_t>(value), 4) ^ SliceWord(static_cast<uint32_t>(value >> 32), 0);
}

uint32_t CalculateCRC32ForString(uint32_t& out, const char* text, CRC32StringMode mode) {
  uint32_t crc = 0;
  uint32_t length = 0;
  if (text != nullptr) {
    for (; text[length] != '\0'; ++length) {
      int c = static_cast<unsigned char>(text[length]);
      if (mode == CRC32StringMode::Lower) {
        c = std::tolower(c);
      } else if (mode == CRC32StringMode::Upper) {
        c = std::toupper(c);
      }
      crc = Step(crc, static_cast<uint8_t>(c));
    }
  }
  out = crc;
  return length;
}

uint32_t CalculateCRC32Mapped(uint32_t& out, const void* data, uint32_t count, const uint8_t* map) {
  const int8_t* bytes = static_cast<const int8_t*>(data);
  uint32_t crc = 0;
  uint32_t used = 0;
  for (; used < count; ++used) {
    const uint8_t mapped = map[bytes[used]];
    if (mapped == 0) {
      break;
    }
    crc = Step(crc, mapped);
  }
  out = crc;
  return used;
}

void GetCRC32Table(const uint32_t*& out) {
  out = kTable.entries;
}
