/*
 * Turns values and strings into bytes for Put, which the derived streams define.
 */
#include "QRNShared/Pathfinding/Pathing/MasterFilePathingStreamWriter.h"

#include <algorithm>
#include <cstring>

#include "QXSystem/QXFixedString.h"

// The local buffer limits size to 8 bytes. Swapping reverses a copy, so the caller's value stays
// as it was.
bool MasterFilePathingStreamWriter::PutValue(const void* value, uint32_t size) {
  uint8_t bytes[8];
  std::memcpy(bytes, value, size);
  if (m_swap && size > 1) std::reverse(bytes, bytes + size);
  return Put(bytes, size);
}

// Writes a four-byte length, then the characters without a terminator: "abc" takes 7 bytes, and a
// null string is written as length 0. Only the length is subject to swapping.
bool MasterFilePathingStreamWriter::WriteString(const QXFixedString& value) {
  const char* text = value.c_str() != nullptr ? value.c_str() : "";
  const uint32_t length = uint32_t(std::strlen(text));
  return PutValue(&length, 4) && Put(text, length);
}
