/*
 * Converts a set of flag overrides between its fields and a fixed record: two 32-bit masks at
 * offsets 0 and 4, two 16-bit masks at 8 and 10, and the speed byte at 12. LoadNew accepts both
 * record forms, while Save writes the longer one, so an override read from PFOR is saved as PFO2.
 */
#include "QRNShared/AI/PackageFlagOverride.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include <cstring>

namespace {
constexpr uint32_t kPFO2 = MakeChunkID("PFO2");
constexpr uint32_t kPFOR = MakeChunkID("PFOR");
}  // namespace

bool IsPackageFlagOverrideChunk(uint32_t type) { return type == kPFO2 || type == kPFOR; }

const char* PackageFlagOverride::GetSpeedName(uint8_t speed) {
  static const char* const names[] = {"Walk", "Jog", "Run", "Fast Walk"};
  // The bound keeps a speed byte from a file, which LoadNew does not check, inside the table.
  return speed < 4 ? names[speed] : "";
}

PackageFlagOverride* PackageFlagOverride::LoadNew(QRNFile* file) {
  if (file == nullptr) return nullptr;
  const uint32_t type = file->GetChunkType();
  if (!IsPackageFlagOverrideChunk(type)) return nullptr;
  const uint32_t wanted = type == kPFO2 ? kRecordSize : kOldRecordSize;
  uint8_t record[kRecordSize] = {};
  const uint32_t size = file->GetChunkSize();
  // Longer data is cut to the record size and shorter data leaves zeros. A 12-byte PFO2 therefore
  // gets speed 0 (Walk), while a 12-byte PFOR gets 2 (Run).
  if (const uint8_t* data = file->GetChunkPointer()) std::memcpy(record, data, size < wanted ? size : wanted);
  const bool swap = file->NeedsByteSwap();
  auto* result = new PackageFlagOverride();
  result->m_flagsOn = QRNRecordBuffer::GetUInt32(record, swap);
  result->m_flagsOff = QRNRecordBuffer::GetUInt32(record + 4, swap);
  result->m_interruptFlagsOn = QRNRecordBuffer::GetUInt16(record + 8, swap);
  result->m_interruptFlagsOff = QRNRecordBuffer::GetUInt16(record + 10, swap);
  result->m_preferredSpeed = type == kPFO2 ? record[12] : kSpeedRun;
  return result;
}

void PackageFlagOverride::Save() const {
  const bool swap = IsByteSwappedSave();
  // Zeroing first gives the three bytes after the speed a fixed value.
  uint8_t record[kRecordSize] = {};
  QRNRecordBuffer::PutUInt32(record, m_flagsOn, swap);
  QRNRecordBuffer::PutUInt32(record + 4, m_flagsOff, swap);
  QRNRecordBuffer::PutUInt16(record + 8, m_interruptFlagsOn, swap);
  QRNRecordBuffer::PutUInt16(record + 10, m_interruptFlagsOff, swap);
  record[12] = m_preferredSpeed;
  QRNForm::AddChunk(kPFO2, record, kRecordSize);
}

bool PackageFlagOverride::IsDifferent(const PackageFlagOverride& other) const {
  return m_flagsOn != other.m_flagsOn || m_flagsOff != other.m_flagsOff ||
         m_interruptFlagsOn != other.m_interruptFlagsOn || m_interruptFlagsOff != other.m_interruptFlagsOff ||
         m_preferredSpeed != other.m_preferredSpeed;
}
