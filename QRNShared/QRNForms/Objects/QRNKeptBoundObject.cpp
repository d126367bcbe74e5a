/*
 * Answers questions about a record that is kept as raw bytes, by finding a sub-record by its code
 * and reading at an offset in it. Load has to run first, as it fills the store and notes the byte
 * order that later word reads depend on.
 */
#include "QRNShared/QRNForms/Objects/QRNKeptBoundObject.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

bool QRNKeptBoundObject::Load(QRNFile* file) {
  if (file == nullptr) return false;
  m_readSwapped = file->NeedsByteSwap();
  const bool loaded = QRNTKeptRecordForm<QRNBoundObject>::Load(file);
  // The object bounds (six i16) are read for what asks a base's size; the
  // record is still written back as it was read.
  uint32_t size = 0;
  // Only an OBND of exactly 12 bytes, six values of two bytes, is used; with another size the
  // bounds are not set here.
  if (const uint8_t* bounds = FindKeptSubRecord(kOBND, &size); bounds != nullptr && size == 12) {
    int16_t values[6];
    for (uint32_t i = 0; i < 6; ++i) values[i] = int16_t(QRNRecordBuffer::GetUInt16(bounds + 2 * i, m_readSwapped));
    SetBounds(values);
  }
  return loaded;
}

bool QRNKeptBoundObject::GetKeptWord(uint32_t code, uint32_t offset, uint32_t* value) const {
  uint32_t size = 0;
  const uint8_t* data = FindKeptSubRecord(code, &size);
  // Testing size < 4 first keeps size - 4 from wrapping below zero. With 8 bytes the last accepted
  // offset is 4. On failure the caller's value is left untouched.
  if (data == nullptr || value == nullptr || size < 4 || offset > size - 4) return false;
  *value = QRNRecordBuffer::GetUInt32(data + offset, m_readSwapped);
  return true;
}

uint8_t QRNKeptBoundObject::GetKeptByte(uint32_t code, uint32_t offset) const {
  uint32_t size = 0;
  const uint8_t* data = FindKeptSubRecord(code, &size);
  // A missing sub-record and an offset past its end both give 0, which a caller cannot tell from a
  // stored 0.
  return data != nullptr && offset < size ? data[offset] : 0;
}

uint32_t QRNKeptBoundObject::CountKeptSubRecords(uint32_t code) const {
  uint32_t count = 0;
  uint32_t kept = 0;
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  // The loop has no step of its own: it relies on KeptSubRecordAt to move offset forward and to
  // return false after the last sub-record.
  for (uint32_t offset = 0; KeptSubRecordAt(offset, &kept, &size, &data);) {
    if (kept == code) ++count;
  }
  return count;
}

// Allocation and release must go to the same store, so these two operators can only be changed
// together.
void* QRNKeptBoundObject::operator new(size_t size) { return QRNPlaceholderForm::operator new(size); }

void QRNKeptBoundObject::operator delete(void* block) { QRNPlaceholderForm::operator delete(block); }
