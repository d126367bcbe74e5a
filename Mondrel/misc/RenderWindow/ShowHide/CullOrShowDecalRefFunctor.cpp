// The decals of a loaded cell shown or culled (see CullOrShowDecalRefFunctor.h).

#include "Mondrel/misc/RenderWindow/ShowHide/CullOrShowDecalRefFunctor.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

bool HasShowHideDecalBase(const QRNObjectREFR* reference) {
  const QRNForm* base = reference->GetBaseObject();
  if (base == nullptr) return false;
  if (base->GetFormType() == kFormTypeTXST) return true;
  if (base->GetFormType() != kFormTypePROJ) return false;
  const QRNForm* decal = static_cast<const VLTProjectile*>(base)->GetReference(VLTProjectile::kDecalData);
  return decal != nullptr && decal->GetFormType() == kFormTypeTXST;
}

}  // namespace

uint32_t CullOrShowDecalRefFunctor::Visit(QRNObjectREFR* reference) {
  // A decal shown again is built anew from its reference when the cell
  // queues its decals; either way the old group goes.
  if (reference != nullptr) reference->ClearDecalGroup();
  return 1;
}

uint32_t CullOrShowDecalRefFunctor::VisitHandle(const QXPointerHandle<QRNObjectREFR>& handle) {
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  return reference ? Visit(reference.Get()) : 1;
}

uint32_t CullOrShowDecalsPerCellFunctor::Run(QRNObjectCELL* cell) {
  if (cell == nullptr) return 1;
  CullOrShowDecalRefFunctor functor(m_show);
  Adapter adapter(functor);
  for (uint32_t i = cell->GetReferenceCount(); i > 0; --i) {
    QRNObjectREFR* reference = cell->GetReferenceAt(i - 1);
    if (reference == nullptr || !HasShowHideDecalBase(reference)) continue;
    if (adapter.Visit(reference) != 1) return 0;
  }
  CullOrShowDecalRefFunctor second(m_show);
  cell->ForEachDecalReference(second);
  // Shown decals are due again (the cell's next QueueDecals applies them).
  if (m_show) cell->UpdateAllDecals();
  return 1;
}
