/*
 * Stores and reads back a PackageTarget, and provides the loader that VLTPackageDataRef uses too.
 * Either chunk type is accepted on load, but PTDA is the one written, so an older datum changes
 * form when saved again.
 */
#include "QRNShared/AI/VLTPackageDataTargetSelector.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QXMain/MessageHandler.h"

bool LoadPackageDataTarget(QRNFile* file, PackageTarget& target) {
  // PTDT is tried only when PTDA is not next; a failed first try leaves the file in place for the
  // second.
  if (!AdvanceToPackageDataChunk(file, MakeChunkID("PTDA")) && !AdvanceToPackageDataChunk(file, MakeChunkID("PTDT"))) {
    return false;
  }
  // Reading into a temporary leaves target untouched until the chunk has been loaded.
  PackageTarget loaded;
  loaded.Load(file);
  target.CopyFrom(&loaded);
  return true;
}

void VLTPackageDataTargetSelector::CopyFrom(const IPackageData* other) {
  const auto* same = dynamic_cast<const VLTPackageDataTargetSelector*>(other);
  // A self copy would otherwise read from the new, empty target.
  if (same == nullptr || same == this) return;
  m_value = std::make_unique<PackageTarget>();
  m_value->CopyFrom(same->m_value.get());
}

const QXFixedString& VLTPackageDataTargetSelector::GetTypeName() const {
  static const QXFixedString name(kTypeName);
  return name;
}

void VLTPackageDataTargetSelector::SaveValue() const { m_value->Save(MakeChunkID("PTDA")); }

void VLTPackageDataTargetSelector::LoadValue(QRNFile* file) {
  if (!LoadPackageDataTarget(file, *m_value)) {
    ReportWarning(WarningCategory::MasterFile,
                  "VLTPackageDataTargetSelector::InternalLoad: badly-typed package target in file '%s'.",
                  file->GetFileName());
  }
}
