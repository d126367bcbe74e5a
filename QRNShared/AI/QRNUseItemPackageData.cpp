/*
 * Keeps one optional location for a package and passes copying, comparing and saving to the shared
 * location helpers. Another kind of source leaves a copy undone and counts as different in a
 * comparison.
 */
#include "QRNShared/AI/QRNUseItemPackageData.h"

#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/QRNForms/QRNForm.h"

QRNUseItemPackageData::QRNUseItemPackageData() = default;
QRNUseItemPackageData::~QRNUseItemPackageData() = default;

void QRNUseItemPackageData::CopyData(const QRNPackageData* source, QRNForm* /*owner*/) {
  const auto* other = dynamic_cast<const QRNUseItemPackageData*>(source);
  if (other == nullptr || other == this) return;
  CopyLocation(m_location, other->m_location.get());
}

bool QRNUseItemPackageData::IsDifferent(const QRNPackageData* other) const {
  const auto* data = dynamic_cast<const QRNUseItemPackageData*>(other);
  return data == nullptr || LocationsDiffer(m_location.get(), data->m_location.get());
}

void QRNUseItemPackageData::Save() const {
  // The empty marker goes out before the location, even when there is none.
  QRNForm::AddChunk(MakeChunkID("PUID"), nullptr, 0);
  SaveLocation(m_location.get());
}
