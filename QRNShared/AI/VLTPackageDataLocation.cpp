/*
 * Copies, saves and loads the PackageLocation the datum owns, and hands it a reference at run
 * time. A load keeps the same owned object and overwrites its contents, while a copy from another
 * datum replaces the object, so a pointer from GetPackageLocation does not survive that copy.
 */
#include "QRNShared/AI/VLTPackageDataLocation.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QXMain/MessageHandler.h"

namespace {
constexpr uint32_t kLocationPLDT = MakeChunkID("PLDT");
}

void VLTPackageDataLocation::CopyFrom(const IPackageData* other) {
  const auto* same = dynamic_cast<const VLTPackageDataLocation*>(other);
  // The self test matters because the next line destroys the old value before the source is read.
  if (same == nullptr || same == this) return;
  m_value = std::make_unique<PackageLocation>();
  m_value->CopyFrom(same->m_value.get(), true);
}

// Matches on the location index alone; a location waiting for index 2 ignores a call with
// locationIndex 1.
void VLTPackageDataLocation::SetInterruptReference(int32_t, int32_t locationIndex,
                                                   const QXPointerHandle<QRNObjectREFR>& handle) {
  if (m_value->GetKind() == PackageLocation::kInterruptReference && m_value->GetInterruptIndex() == locationIndex) {
    m_value->SetReferenceHandle(handle);
  }
}

const QXFixedString& VLTPackageDataLocation::GetTypeName() const {
  static const QXFixedString name(kTypeName);
  return name;
}

void VLTPackageDataLocation::SaveValue() const { m_value->Save(kLocationPLDT); }

void VLTPackageDataLocation::LoadValue(QRNFile* file) {
  // Without a PLDT the value stays as it was.
  if (!AdvanceToPackageDataChunk(file, kLocationPLDT)) {
    ReportWarning(WarningCategory::MasterFile,
                  "VLTPackageDataLocation::InternalLoad: badly-typed package location in file '%s'.", file->GetFileName());
    return;
  }
  PackageLocation loaded;
  loaded.Load(file);
  m_value->CopyFrom(&loaded, true);
}
