/*
 * Copies, compares and saves the single location of an ambush package. Saving writes the empty
 * PKAM marker first and the location after it.
 */
#include "QRNShared/AI/QRNAmbushPackageData.h"

#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/QRNForms/QRNForm.h"

QRNAmbushPackageData::QRNAmbushPackageData() = default;
QRNAmbushPackageData::~QRNAmbushPackageData() = default;

void QRNAmbushPackageData::CopyData(const QRNPackageData* source, QRNForm* /*owner*/) {
  const auto* other = dynamic_cast<const QRNAmbushPackageData*>(source);
  // Data of another type, null or this object itself leaves the location untouched; IsDifferent
  // reports the first two as different.
  if (other == nullptr || other == this) return;
  CopyLocation(m_location, other->m_location.get());
}

bool QRNAmbushPackageData::IsDifferent(const QRNPackageData* other) const {
  const auto* data = dynamic_cast<const QRNAmbushPackageData*>(other);
  return data == nullptr || LocationsDiffer(m_location.get(), data->m_location.get());
}

void QRNAmbushPackageData::Save() const {
  QRNForm::AddChunk(MakeChunkID("PKAM"), nullptr, 0);
  SaveLocation(m_location.get());
}
