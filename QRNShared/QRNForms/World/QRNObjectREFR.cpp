#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

QRNObjectREFR::QRNObjectREFR(uint8_t formType) : QRNPlaceholderForm(formType) {}

QRNObjectREFR::~QRNObjectREFR() {
  // Deleted directly (not through Release): the handle entry must not outlive
  // the object. Our own count keeps the table's release from deleting us again.
  if (HasHandle()) {
    IncRefCount();
    DestroyHandle();
  }
  if (m_parentCell != nullptr) {
    m_parentCell->RemoveReference(this);
  }
}

void QRNObjectREFR::Release(QRNObjectREFR* reference) {
  if (reference == nullptr) {
    return;
  }
  // Our own count keeps the object alive while the handle table lets go of its count.
  reference->IncRefCount();
  reference->DestroyHandle();
  reference->DecRefCount();
}

void QRNObjectREFR::SetPersistent(bool persistent) {
  const bool was = IsPersistent();
  SetFlags(persistent ? (GetFlags() | kFlagPersistent) : (GetFlags() & ~kFlagPersistent));
  if (was && !persistent) {
    SetAltered(true);
  }
}

bool QRNObjectREFR::RequiresPersistence(bool withUsers) const {
  if (withUsers) {
    const QRNFormList* users = GetUsers();
    return users != nullptr;
  }
  return false;
}

bool QRNObjectREFR::BaseObjectHasDistantLOD() const {
  return m_baseObject != nullptr && (m_baseObject->GetFlags() & kFlagDistantLOD) != 0;
}

void QRNObjectREFR::SetHasDistantLOD(bool set) {
  SetFlags(set ? (GetFlags() | kFlagDistantLOD) : (GetFlags() & ~kFlagDistantLOD));
}

void QRNObjectREFR::GetHandle(QXPointerHandle<QRNObjectREFR>& out) {
  QXPointerHandleManagerInterface<QRNObjectREFR>::CreateHandle(out, this);
}

void QRNObjectREFR::DestroyHandle() {
  if (!HasHandle()) {
    return;
  }
  QXPointerHandle<QRNObjectREFR> handle;
  GetHandle(handle);
  QXPointerHandleManagerInterface<QRNObjectREFR>::DestroyHandle(handle);
}
