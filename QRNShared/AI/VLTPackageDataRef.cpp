/*
 * Runs the single-target datum on the PackageTarget it owns: which reference is meant is asked of
 * that target for a given actor. An interrupt placeholder is turned into a specific reference at
 * run time. Loading shares LoadPackageDataTarget with the target selector.
 */
#include "QRNShared/AI/VLTPackageDataRef.h"

#include "QRNShared/AI/VLTPackageDataTargetSelector.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QXMain/MessageHandler.h"

void VLTPackageDataRef::CopyFrom(const IPackageData* other) {
  const auto* same = dynamic_cast<const VLTPackageDataRef*>(other);
  // Copying from itself must stop here, since the old target is destroyed before the source is
  // read.
  if (same == nullptr || same == this) return;
  m_value = std::make_unique<PackageTarget>();
  m_value->CopyFrom(same->m_value.get());
}

// Matches on the target index and ignores the location index. Once filled, the target is no longer
// of the interrupt kind, so a second call with the same index changes nothing.
void VLTPackageDataRef::SetInterruptReference(int32_t targetIndex, int32_t,
                                              const QXPointerHandle<QRNObjectREFR>& handle) {
  if (m_value->GetKind() == PackageTarget::kInterruptReference && m_value->GetInterruptIndex() == targetIndex) {
    m_value->SetKind(PackageTarget::kSpecificReference);
    m_value->SetReferenceHandle(handle);
  }
}

void VLTPackageDataRef::GetTargetReference(QXPointerHandle<QRNObjectREFR>& out, QRNObjectREFR* actor) const {
  out = m_value != nullptr ? m_value->GetTargetHandle(actor) : QXPointerHandle<QRNObjectREFR>();
}

const QXFixedString& VLTPackageDataRef::GetTypeName() const {
  static const QXFixedString name(kTypeName);
  return name;
}

void VLTPackageDataRef::SaveValue() const { m_value->Save(MakeChunkID("PTDA")); }

void VLTPackageDataRef::LoadValue(QRNFile* file) {
  // On failure the current target is kept and only a warning is given.
  if (!LoadPackageDataTarget(file, *m_value)) {
    ReportWarning(WarningCategory::MasterFile, "VLTPackageDataRef::InternalLoad: badly-typed package target in file '%s'.",
                  file->GetFileName());
  }
}
