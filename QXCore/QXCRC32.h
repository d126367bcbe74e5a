#pragma once
// The engine's CRC-32: the reflected table of polynomial 0xEDB88320, start
// value 0 and no final inversion. It is the hash of table keys and of the
// parts of resource IDs, so its values are part of the data the program makes.
// This differs from the common CRC-32, which inverts before and after.
// All functions may be called from any thread; the table is constant.

#include <cstdint>

// CRC-32 of length bytes at data (0 for no bytes).
void CalculateCRC32(uint32_t& out, const void* data, uint32_t length);
// CRC-32 of the four bytes of value, low byte first.
void CalculateCRC32ForUInt32(uint32_t& out, uint32_t value);
// CRC-32 of the eight bytes of value, low word first, each low byte first.
void CalculateCRC32ForUInt64(uint32_t& out, uint64_t value);

// Letter case applied before hashing a text.
enum class CRC32StringMode : uint32_t {
  AsIs = 0,
  Lower = 1,
  Upper = 2,
};
// CRC-32 of a zero-terminated text, lower- or upper-cased by mode; returns the
// text's length. A null or empty text gives 0 and length 0.
uint32_t CalculateCRC32ForString(uint32_t& out, const char* text, CRC32StringMode mode);
// CRC-32 of at most count bytes, each replaced by map[byte] with the byte read
// as a signed value (map points at the entry for 0 and covers -128 to 127).
// A byte that maps to 0 ends the input; returns the number of bytes used.
uint32_t CalculateCRC32Mapped(uint32_t& out, const void* data, uint32_t count, const uint8_t* map);
// Stores the address of the 256-entry table.
void GetCRC32Table(const uint32_t*& out);
