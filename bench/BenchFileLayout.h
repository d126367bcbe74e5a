#pragma once
// Little-endian fields for the benchmarks that generate data files.

#include <cstdint>
#include <string>

inline void PutU16(std::string& out, uint16_t value) {
  out.push_back(char(value & 0xFF));
  out.push_back(char(value >> 8));
}
inline void PutU32(std::string& out, uint32_t value) {
  PutU16(out, uint16_t(value & 0xFFFF));
  PutU16(out, uint16_t(value >> 16));
}
