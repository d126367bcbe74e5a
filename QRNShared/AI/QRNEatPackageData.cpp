/*
 * Keeps the one optional location of an Eat package, copies and compares it, and saves it behind
 * an empty PKED marker.
 */
#include "QRNShared/AI/QRNEatPackageData.h"

#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/QRNForms/QRNForm.h"

QRNEatPackageData::QRNEatPackageData() = default;
QRNEatPackageData::~QRNEatPackageData() = default;

void QRNEatPackageData::CopyData(const QRNPackageData* source, QRNForm* /*owner*/) {
  const auto* other = dynamic_cast<const QRNEatPackageData*>(source);
  if (other == nullptr || other == this) return;
  CopyLocation(m_location, other->m_location.get());
}

bool QRNEatPackageData::IsDifferent(const QRNPackageData* other) const {
  const auto* data = dynamic_cast<const QRNEatPackageData*>(other);
  return data == nullptr || LocationsDiffer(m_location.get(), data->m_location.get());
}

void QRNEatPackageData::Save() const {
  // Written even without a location: on loading, the marker alone is enough for QRNPackage to
  // create this data again.
  QRNForm::AddChunk(MakeChunkID("PKED"), nullptr, 0);
  SaveLocation(m_location.get());
}
