// Queries over the references of one cell and the release of a cell's
// temporary water references when it is unloaded. The walks hold the cell
// reference lock throughout, so the array cannot change meanwhile.

#include <cmath>

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXMathConstants.h"

namespace {


}  // namespace

QRNObjectREFR* QRNObjectCELL::FindReferenceByBaseObject(const QRNForm* baseObject, bool skipDeleted) const {
  if (baseObject == nullptr) return nullptr;
  QRNObjectREFR* found = nullptr;
  CellRefLockEnter();
  for (uint32_t i = m_references.GetSize(); i-- > 0 && found == nullptr;) {
    QRNObjectREFR* reference = m_references[i];
    if (reference == nullptr || reference->GetBaseObject() != baseObject) continue;
    if (skipDeleted && reference->IsDeleted()) continue;
    found = reference;
  }
  CellRefLockLeave();
  return found;
}

void QRNObjectCELL::CountReferencesByFormType(bool includeDeleted, uint32_t& total,
                                              uint32_t (&counts)[kFormTypeCount]) const {
  total = 0;
  for (uint32_t& count : counts) count = 0;
  CellRefLockEnter();
  for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
    const QRNObjectREFR* reference = m_references[i];
    if (reference == nullptr || (!includeDeleted && reference->IsDeleted())) continue;
    ++total;
    const QRNForm* base = reference->GetBaseObject();
    if (base != nullptr && base->GetFormType() < kFormTypeCount) ++counts[base->GetFormType()];
  }
  CellRefLockLeave();
}

uint32_t QRNObjectCELL::ReleaseTemporaryWaterReferences() {
  QXTArray<QRNObjectREFR*> released;
  CellRefLockEnter();
  for (uint32_t i = m_references.GetSize(); i-- > 0;) {
    QRNObjectREFR* reference = m_references[i];
    if (reference == nullptr || !reference->HasWaterFlag4()) continue;
    m_references.RemoveRange(i, 1);
    CountReferenceEntry(reference, -1);
    released.Add(reference);
  }
  // The automatic water goes with them: the next attachment makes it again.
  m_joinedAutoWater = false;
  CellRefLockLeave();
  // Outside the walk: destroying a reference's handle destroys it, and its
  // destructor lets go of its registrations with this cell.
  for (uint32_t i = 0; i < released.GetSize(); ++i) QRNObjectREFR::Release(released[i]);
  return released.GetSize();
}

uint32_t QRNObjectCELL::GetAnimatedLightCount() const {
  return m_loadedData != nullptr ? uint32_t(m_loadedData->GetAnimatedLights().size()) : 0;
}

float NormalizeAngle(float angle) {
  if (!std::isfinite(angle)) return angle;
  // Far outside the range one step of 2 pi no longer changes a float: bring
  // it near first, so the loops below always end.
  if (std::fabs(angle) > 64.0f * QXMath::kTwoPi) angle = std::fmod(angle, QXMath::kTwoPi);
  while (angle < 0.0f) angle += QXMath::kTwoPi;
  while (angle > QXMath::kTwoPi) angle -= QXMath::kTwoPi;
  return angle;
}

void QRNObjectCELL::ExportReferencesText(QXFile* file) const {
  if (file == nullptr) return;
  QRNObjectREFR::ExportNumbering numbering(QRNObjectREFR::kExportNumberingBuckets);
  CellRefLockEnter();
  for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
    QRNObjectREFR* reference = m_references[i];
    if (reference == nullptr) continue;
    const QXHandleRefPointer<QRNObjectREFR> held(reference);
    held->WriteExportLine(file, &numbering);
  }
  CellRefLockLeave();
}
