/*
 * Holds one reference to the object shown in menus and carries it through loading, saving, copying
 * and reference checks. LoadChunk puts the file's form ID into the pointer field itself, and
 * InitItem later swaps it for the real form or null. Between those two calls the field must not be
 * used as a pointer, so saving, copying and the reference checks belong after InitItem. Dialog
 * work is passed on to the installed functions.
 */
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/VLTMenuDisplayObject.h"

#include <cstdio>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"


void VLTMenuDisplayObject::CopyComponent(BaseFormComponent* source) {
  const VLTMenuDisplayObject* other = dynamic_cast<VLTMenuDisplayObject*>(source);
  if (other == nullptr) {
    return;
  }
  QRNForm* owner = dynamic_cast<QRNForm*>(static_cast<BaseFormComponent*>(this));
  // The old object is released before the field changes, as the pointer is the only record of it.
  if (owner != nullptr && m_object != nullptr) m_object->RemoveFormUser(owner);
  m_object = other->m_object;
  if (owner != nullptr && m_object != nullptr) m_object->AddFormUser(owner);
}

bool VLTMenuDisplayObject::CompareComponent(BaseFormComponent* other) {
  const VLTMenuDisplayObject* theirs = dynamic_cast<VLTMenuDisplayObject*>(other);
  return theirs == nullptr || theirs->m_object != m_object;
}

void VLTMenuDisplayObject::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr && m_object == deletedForm) m_object = nullptr;
}

bool VLTMenuDisplayObject::CheckComponentReferences(const QRNFormList* list) {
  return m_object == nullptr || QRNForm::CanCheckInReference(m_object, dynamic_cast<QRNForm*>(this), list);
}

void VLTMenuDisplayObject::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  // The check fails only for a non-null object, so the calls on m_object below need no test of
  // their own.
  if (!CheckComponentReferences(list)) {
    char piece[260];
    std::snprintf(piece, sizeof piece, "(%08X) '%s', ", m_object->GetFormID(), m_object->GetFormEditorID());
    message.Append(piece);
  }
}

bool VLTMenuDisplayObject::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

bool VLTMenuDisplayObject::LoadChunk(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kMDOB) {
    return false;
  }
  uint32_t id = 0;
  file->GetChunkDataUInt32(&id);
  // The ID is stored as a pointer value for now; other forms may not be loaded yet, so the lookup
  // waits for InitItem.
  m_object = reinterpret_cast<QRNForm*>(uintptr_t(id));
  return true;
}

void VLTMenuDisplayObject::SaveChunk() const {
  if (m_object != nullptr) QRNRecordBuffer::AddUInt32Chunk(kMDOB, m_object->GetFormID(), false);
}

// Expects the raw ID from LoadChunk and must run once per load, because a second run would take
// the resolved pointer for an ID.
void VLTMenuDisplayObject::InitItem(QRNForm* owner) {
  if (m_object == nullptr) {
    return;
  }
  uint32_t id = uint32_t(reinterpret_cast<uintptr_t>(m_object));
  QRNForm* found = nullptr;
  if (owner != nullptr) {
    // The ID is relative to the file the owner was last loaded from, so without an owner there is
    // no lookup and the reference ends up null with a warning.
    ResolveFormIDLoadOrder(id, owner->GetLastFile());
    found = QRNForm::LookupByID(id);
  }
  if (found != nullptr && found->IsBoundObject()) {
    m_object = found;
    found->AddFormUser(owner);
    return;
  }
  ReportWarning(WarningCategory::MasterFile, "Unable to find menu display object (%08X) for owner object \"%s\".", id,
                owner != nullptr ? owner->GetFormEditorID() : "");
  // Clearing the field keeps an unresolved ID from later being used as a pointer.
  m_object = nullptr;
}

void VLTMenuDisplayObject::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void VLTMenuDisplayObject::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }
