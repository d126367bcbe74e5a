#pragma once
// LODFileBytes: little-endian 32-bit words of the distant-LOD data files
// (tree lists, tree blocks), read from and appended to byte buffers field by
// field. The reader's caller has checked that four bytes are left.

#include <cstdint>
#include <cstring>
#include <vector>

struct LODFileBytes {
  static uint32_t ReadU32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
  }
  static float ReadF32(const uint8_t* bytes) {
    const uint32_t bits = ReadU32(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  static void WriteU32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
  }
  static void WriteF32(uint8_t* out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteU32(out, bits);
  }
  static void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[4];
    WriteU32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
  }
  static void PutF32(std::vector<uint8_t>& out, float value) {
    uint8_t bytes[4];
    WriteF32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
  }
};
