/*
 * Stores a Follow package's distance as a float, with an optional location beside it, and carries
 * the distance between the 4-byte PKFD record and the editor page. The location is set separately
 * after construction and saved behind the record.
 */
#include "QRNShared/AI/QRNFollowPackageData.h"

#include "Platform/Win32/Win32.h"

#include <cstdio>
#include <cstdlib>

#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"

QRNFollowPackageData::QRNFollowPackageData() = default;

QRNFollowPackageData::QRNFollowPackageData(const uint8_t* data, uint32_t size, bool swapped) {
  // The four bytes are the float's bit pattern: they are put in order as an integer first and then
  // reinterpreted, not converted. Fewer than 4 bytes leave 0.0.
  if (data != nullptr && size >= 4) m_distance = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, swapped));
}

QRNFollowPackageData::~QRNFollowPackageData() = default;

void QRNFollowPackageData::CopyData(const QRNPackageData* source, QRNForm* /*owner*/) {
  const auto* other = dynamic_cast<const QRNFollowPackageData*>(source);
  if (other == nullptr || other == this) return;
  CopyLocation(m_location, other->m_location.get());
  m_distance = other->m_distance;
}

bool QRNFollowPackageData::IsDifferent(const QRNPackageData* other) const {
  const auto* data = dynamic_cast<const QRNFollowPackageData*>(other);
  return data == nullptr || m_distance != data->m_distance || LocationsDiffer(m_location.get(), data->m_location.get());
}

void QRNFollowPackageData::Save() const {
  uint8_t record[4];
  QRNRecordBuffer::PutUInt32(record, QRNRecordBuffer::FloatBits(m_distance), IsByteSwappedSave());
  QRNForm::AddChunk(MakeChunkID("PKFD"), record, sizeof record);
  SaveLocation(m_location.get());
}


void QRNFollowPackageData::LoadDialog(HWND page) { SetPageNumber(page, 2684, m_distance, 4); }

void QRNFollowPackageData::GetDialog(HWND page) {
  // On a page without this control the distance stays as it is.
  if (GetDlgItem(page, 2684) != nullptr) m_distance = float(PageNumber(page, 2684, m_distance));
}
