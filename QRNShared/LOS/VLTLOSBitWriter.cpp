/*
 * Stores a value bit by bit, lowest first; m_bits advances even for bits that are dropped, so the
 * total still gives the full size.
 */
#include "QRNShared/LOS/VLTLOSBitWriter.h"

#include "QXCore/QXAssert.h"

void VLTLOSBitWriter::WriteBits(uint32_t value, uint32_t count) {
  for (uint32_t i = 0; i < count && i < 32; ++i, ++m_bits) {
    if (m_countOnly) continue;
    const uint32_t byte = m_bits >> 3;
    if (m_buffer == nullptr || byte >= m_size) {
      QX_REPORT("Bitwriter is writing outside the buffer");
      continue;
    }
    if (((value >> i) & 1) != 0) m_buffer[byte] = uint8_t(m_buffer[byte] | (1u << (m_bits & 7)));
  }
}
