/*
 * Stores an Escort package's whole-number distance and its optional location, and carries the
 * distance between the 4-byte PKE2 record and the editor page. The location is not in that record:
 * it is set after construction and saved behind it.
 */
#include "QRNShared/AI/QRNEscortPackageData.h"

#include "Platform/Win32/Win32.h"

#include <cstdio>
#include <cstdlib>

#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"

QRNEscortPackageData::QRNEscortPackageData() = default;

QRNEscortPackageData::QRNEscortPackageData(const uint8_t* data, uint32_t size, bool swapped) {
  // Fewer than 4 bytes leave the distance at 200.
  if (data != nullptr && size >= 4) m_distance = int32_t(QRNRecordBuffer::GetUInt32(data, swapped));
}

QRNEscortPackageData::~QRNEscortPackageData() = default;

void QRNEscortPackageData::CopyData(const QRNPackageData* source, QRNForm* /*owner*/) {
  const auto* other = dynamic_cast<const QRNEscortPackageData*>(source);
  if (other == nullptr || other == this) return;
  CopyLocation(m_location, other->m_location.get());
  m_distance = other->m_distance;
}

bool QRNEscortPackageData::IsDifferent(const QRNPackageData* other) const {
  const auto* data = dynamic_cast<const QRNEscortPackageData*>(other);
  return data == nullptr || LocationsDiffer(m_location.get(), data->m_location.get()) || m_distance != data->m_distance;
}

void QRNEscortPackageData::Save() const {
  uint8_t record[4];
  // The cast keeps the bits, so -1 is stored as FFFFFFFF and the constructor's cast gives -1 back.
  QRNRecordBuffer::PutUInt32(record, uint32_t(m_distance), IsByteSwappedSave());
  QRNForm::AddChunk(MakeChunkID("PKE2"), record, sizeof record);
  SaveLocation(m_location.get());
}

void QRNEscortPackageData::LoadDialog(HWND page) {
  SetDlgItemTextA(page, 2007, "Count:");
  SetDlgItemInt(page, 1525, UINT(m_distance), TRUE);
}

void QRNEscortPackageData::GetDialog(HWND page) {
  BOOL read = FALSE;
  const int value = int(GetDlgItemInt(page, 1525, &read, TRUE));
  // Empty or non-numeric text makes the read fail, and the old distance stays.
  if (read) m_distance = value;
}
