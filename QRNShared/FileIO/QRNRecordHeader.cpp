/*
 * Converts the header between its typed fields and its file bytes. Encode and Decode use the same
 * offsets, so with the same swapped flag one undoes the other; neither checks the buffer's size.
 */
#include "QRNShared/FileIO/QRNRecordHeader.h"

#include "QRNShared/FormComponents/QRNRecordBuffer.h"

void QRNRecordHeader::Encode(uint8_t* out, bool swapped) const {
  QRNRecordBuffer::PutUInt32(out + 0, m_signature, swapped);
  QRNRecordBuffer::PutUInt32(out + 4, m_dataSize, swapped);
  QRNRecordBuffer::PutUInt32(out + 8, m_flags, swapped);
  QRNRecordBuffer::PutUInt32(out + 12, m_formID, swapped);
  QRNRecordBuffer::PutUInt32(out + 16, m_stamp, swapped);
  // Each 16-bit half is swapped on its own; swapping both as one 32-bit word would also exchange
  // their places.
  QRNRecordBuffer::PutUInt16(out + 20, m_formVersion, swapped);
  QRNRecordBuffer::PutUInt16(out + 22, m_revision, swapped);
}

QRNRecordHeader QRNRecordHeader::Decode(const uint8_t* in, bool swapped) {
  QRNRecordHeader header;
  header.m_signature = QRNRecordBuffer::GetUInt32(in + 0, swapped);
  header.m_dataSize = QRNRecordBuffer::GetUInt32(in + 4, swapped);
  header.m_flags = QRNRecordBuffer::GetUInt32(in + 8, swapped);
  header.m_formID = QRNRecordBuffer::GetUInt32(in + 12, swapped);
  header.m_stamp = QRNRecordBuffer::GetUInt32(in + 16, swapped);
  header.m_formVersion = QRNRecordBuffer::GetUInt16(in + 20, swapped);
  header.m_revision = QRNRecordBuffer::GetUInt16(in + 22, swapped);
  return header;
}
