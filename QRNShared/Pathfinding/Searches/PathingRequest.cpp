/*
 * Supplies the type key and the stream helpers that request kinds use for references and idle
 * forms. Handles and pointers are not stored themselves: saving turns them into form IDs behind a
 * presence flag, and loading looks the IDs up again, so an object may come back null even though
 * the stream read succeeded.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequest.h"

#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

// The qualified call copies just the engine part, whatever kind other is, because it bypasses any
// CopyTo override.
PathingRequest::PathingRequest(const QXPathingRequest& other) { other.QXPathingRequest::CopyTo(this); }

uint32_t PathingRequest::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequest");
  return key;
}

uint32_t PathingRequest::GetTypeKey() const { return GetClassTypeKey(); }

uint32_t PathingRequest::GetReferenceFormID(const ReferenceHandle& handle) {
  if (handle.IsNull()) return 0;
  // The smart pointer holds the reference while its form ID is read; a handle that no longer
  // resolves gives 0.
  const QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  return reference ? reference.Get()->GetFormID() : 0;
}

PathingRequest::ReferenceHandle PathingRequest::MakeReferenceHandle(uint32_t formID, bool actorsOnly) {
  ReferenceHandle handle;
  QRNForm* form = formID != 0 ? QRNForm::LookupByID(formID) : nullptr;
  // Every rejected case returns the default, null handle.
  if (form == nullptr || (actorsOnly && form->GetFormType() != kFormTypeACHR)) return handle;
  QRNObjectREFR* reference = form->AsReference();
  // A reference whose count is gone is being torn down: no handle to it.
  if (reference == nullptr || reference->GetRefCount() == 0) return handle;
  QXPointerHandleManagerInterface<QRNObjectREFR>::CreateHandle(handle, reference);
  return handle;
}

bool PathingRequest::SaveReferenceEntry(QXPathingStreamWrite& stream, const ReferenceHandle& handle) {
  // Resolved once up front, so the presence flag and the ID written after it cannot disagree.
  const uint32_t formID = GetReferenceFormID(handle);
  if (!stream.WriteBool(formID != 0)) return false;
  return formID == 0 || stream.WriteFormRef(formID);
}

bool PathingRequest::LoadReferenceEntry(QXPathingStreamRead& stream, ReferenceHandle& handle, bool actorsOnly) {
  bool present = false;
  if (!stream.ReadBool(&present)) return false;
  if (!present) return true;
  uint32_t formID = 0;
  if (!stream.ReadFormRef(&formID)) return false;
  // A present entry always replaces the handle, with null if its form does not qualify; only an
  // absent one leaves it alone.
  handle = MakeReferenceHandle(formID, actorsOnly);
  return true;
}

bool PathingRequest::SaveIdleEntry(QXPathingStreamWrite& stream, const QRNIdleForm* idle) {
  if (!stream.WriteBool(idle != nullptr)) return false;
  return idle == nullptr || stream.WriteFormRef(idle->GetFormID());
}

bool PathingRequest::LoadIdleEntry(QXPathingStreamRead& stream, QRNIdleForm*& idle) {
  bool present = false;
  if (!stream.ReadBool(&present)) return false;
  if (!present) return true;
  uint32_t formID = 0;
  if (!stream.ReadFormRef(&formID)) return false;
  QRNForm* form = formID != 0 ? QRNForm::LookupByID(formID) : nullptr;
  // The form type is checked before the cast, and a mismatch gives null while the load still
  // succeeds.
  idle = form != nullptr && form->GetFormType() == kFormTypeIDLE ? dynamic_cast<QRNIdleForm*>(form) : nullptr;
  return true;
}
