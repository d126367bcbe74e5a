/*
 * Holds the rules by which two blocks of one kind become one, and writes the header they are saved
 * with. Merge decides by the ignored and override flags whether this block stays, takes the
 * other's content or combines with it, and leaves the content itself to TakeContent and
 * CombineContent.
 */
#include "QRNShared/Regions/QRNRegionData.h"

#include <cmath>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/Regions/QRNRegionChunkIDs.h"

bool QRNRegionData::SetPriority(uint32_t value) {
  if (value > kMaxPriority) return false;
  m_priority = uint8_t(value);
  return true;
}

void QRNRegionData::CopyHeader(const QRNRegionData& other) {
  m_override = other.m_override;
  SetPriority(other.m_priority);
}

void QRNRegionData::CopyHeaderFrom(const QRNRegionData& other) {
  CopyHeader(other);
  m_ignored = other.m_ignored;
}

void QRNRegionData::SaveHeader() const {
  uint8_t header[kHeaderSize] = {};
  QRNRecordBuffer::PutUInt32(header, GetDataType(), IsByteSwappedSave());
  header[4] = m_override ? 1 : 0;
  header[5] = m_priority;
  QRNForm::AddChunk(kRDAT, header, kHeaderSize);
}

std::unique_ptr<QRNRegionData> QRNRegionData::CreateMerged(const QRNRegionData* other) const {
  std::unique_ptr<QRNRegionData> merged = Clone();
  merged->Merge(other, 2);
  return merged;
}

// Equals the mean of the two plus their squared difference over 200, rounded down: 50 and 100 give
// 75 + 12.5 = 87.5, stored as 87. Equal priorities stay as they are, and inputs up to 100 never
// give more than 100, so SetPriority accepts the result.
uint8_t QRNRegionData::BlendPriorities(uint8_t mine, uint8_t other) {
  const int32_t c = mine;
  const int32_t b = other;
  const int32_t sum = ((100 - b) * c + b * b) + ((100 - c) * b + c * c);
  // In single precision: the product is rounded to a float before the floor.
  const float product = float(sum) * 0.005f;
  return uint8_t(std::floor(product));
}

void QRNRegionData::Merge(const QRNRegionData* other, uint32_t mode) {
  if (other == nullptr || other == this || other->GetDataType() != GetDataType() || mode == 0) return;
  auto takeAll = [this, other]() {
    m_override = other->m_override;
    SetPriority(other->m_priority);
    TakeContent(*other);
  };
  if (OtherIgnoredFirst() && other->m_ignored) return;
  if (m_ignored) {
    takeAll();
    return;
  }
  if (other->m_ignored) return;
  if (m_override) {
    if (other->m_override && other->m_priority > m_priority) takeAll();
    return;
  }
  if (other->m_override) {
    takeAll();
    return;
  }
  // Kept because CombineContent weighs the contents by the priority from before the blend, which
  // SetPriority overwrites.
  const uint8_t before = m_priority;
  SetPriority(BlendPriorities(before, other->m_priority));
  CombineContent(*other, before);
}
