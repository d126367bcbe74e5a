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

void CalculateCRC32ForUInt32(uint32_t& out, uint32_t value) {
  uint32_t crc = 0;
  crc = Step(crc, static_cast<uint8_t>(value));
  crc = Step(crc, static_cast<uint8_t>(value >> 8));
  crc = Step(crc, static_cast<uint8_t>(value >> 16));
  crc = Step(crc, static_cast<uint8_t>(value >> 24));
  out = crc;
}

void CalculateCRC32ForUInt64(uint32_t& out, uint64_t value) {
  uint32_t crc = 0;
  crc = Step(crc, static_cast<uint8_t>(value));
  crc = Step(crc, static_cast<uint8_t>(value >> 8));
  crc = Step(crc, static_cast<uint8_t>(value >> 16));
  crc = Step(crc, static_cast<uint8_t>(value >> 24));
  crc = Step(crc, static_cast<uint8_t>(value >> 32));
  crc = Step(crc, static_cast<uint8_t>(value >> 40));
  crc = Step(crc, static_cast<uint8_t>(value >> 48));
  crc = Step(crc, static_cast<uint8_t>(value >> 56));
  out = crc;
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
