/*
 * Copies bytes into the caller's buffer at a moving position, all or nothing for each Put.
 */
#include "QRNShared/Pathfinding/Pathing/MasterFilePathingStreamWriteToBuffer.h"

#include <cstring>

bool MasterFilePathingStreamWriteToBuffer::Put(const void* bytes, uint32_t size) {
  // Subtracting cannot wrap, since m_position never passes m_size; adding size to m_position
  // could. With 8 of 10 bytes used, 2 fit and 3 are refused.
  if (size > m_size - m_position) return false;
  std::memcpy(m_buffer + m_position, bytes, size);
  m_position += size;
  return true;
}

uint32_t MasterFilePathingStreamWriteToBuffer::GetStreamTypeKey() const {
  static const uint32_t key = CalculatePathingTypeKey("MasterFilePathingStreamWriteToBuffer");
  return key;
}
