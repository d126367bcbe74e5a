#include "QRNShared/AI/PackageSchedule.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include <cstring>

namespace {
constexpr uint32_t kSchedulePSDT = 0x54445350u;  // "PSDT"
}

void PackageSchedule::WriteRecord(uint8_t (&record)[kRecordSize], bool swapped) const {
  std::memset(record, 0, sizeof record);
  record[0] = uint8_t(m_month);
  record[1] = uint8_t(m_dayOfWeek);
  record[2] = uint8_t(m_date);
  record[3] = uint8_t(m_hour);
  record[4] = uint8_t(m_minute);
  QRNRecordBuffer::PutUInt32(record + 8, uint32_t(m_duration), swapped);
}

void PackageSchedule::ReadRecord(const uint8_t (&record)[kRecordSize], bool swapped) {
  m_month = int8_t(record[0]);
  m_dayOfWeek = int8_t(record[1]);
  m_date = int8_t(record[2]);
  m_hour = int8_t(record[3]);
  m_minute = int8_t(record[4]);
  m_duration = int32_t(QRNRecordBuffer::GetUInt32(record + 8, swapped));
}

void PackageSchedule::Load(QRNFile* file) {
  if (file == nullptr) return;
  const bool swapped = file->NeedsByteSwap();
  uint8_t record[kRecordSize];
  WriteRecord(record, swapped);
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  std::memcpy(record, data, size < kRecordSize ? size : kRecordSize);
  ReadRecord(record, swapped);
}

void PackageSchedule::Save() const {
  uint8_t record[kRecordSize];
  WriteRecord(record, IsByteSwappedSave());
  QRNForm::AddChunk(kSchedulePSDT, record, kRecordSize);
}

bool PackageSchedule::IsDifferent(const PackageSchedule& other) const {
  return m_month != other.m_month || m_dayOfWeek != other.m_dayOfWeek || m_date != other.m_date ||
         m_hour != other.m_hour || m_minute != other.m_minute || m_duration != other.m_duration;
}
