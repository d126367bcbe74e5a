/*
 * Holds two form references of a weapon or armour through loading, resolving, copying and saving.
 * LoadChunk parks raw form IDs in the pointer fields, and InitItem later replaces them with forms
 * and registers the owner as their user. The fields may be dereferenced only after InitItem, which
 * copying, saving and the reference checks rely on. The dialog calls go to the installed dialog
 * code.
 */
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/VLTBlockBashData.h"

#include <cstdio>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

// The raw ID in field resolved to a form of the type; null with the FORMS warning otherwise.
void ResolveField(QRNForm*& field, uint8_t type, QRNForm* owner, const char* format) {
  if (field == nullptr) {
    return;
  }
  // The field still holds an ID here, not an address. A second run would take the low 32 bits of a
  // real pointer for an ID, so a loaded field must be resolved just once.
  uint32_t id = uint32_t(reinterpret_cast<uintptr_t>(field));
  ResolveFormIDLoadOrder(id, owner->GetLastFile());
  QRNForm* found = QRNForm::LookupByID(id);
  if (found != nullptr && found->GetFormType() == type) {
    field = found;
    return;
  }
  // A missing form and one of the wrong type end alike: the field is cleared, so SaveChunks then
  // leaves its sub-record out.
  field = nullptr;
  ReportWarning(WarningCategory::Forms, format, id, owner->GetFormEditorID(), owner->GetFormID());
}

void AppendFailure(QRNForm* form, QRNForm* owner, const QRNFormList* list, const char* format, QXString& message) {
  if (form != nullptr && !QRNForm::CanCheckInReference(form, owner, list)) {
    // The format must take the form ID first and the editor ID second; snprintf cuts an entry at
    // 259 characters.
    char piece[260];
    std::snprintf(piece, sizeof piece, format, form->GetFormID(), form->GetFormEditorID());
    message.Append(piece);
  }
}
}  // namespace

void VLTBlockBashData::InitComponent() {
  m_impactDataSet = nullptr;
  m_alternateBlockMaterial = nullptr;
}

void VLTBlockBashData::CopyComponent(BaseFormComponent* source) {
  const VLTBlockBashData* other = dynamic_cast<VLTBlockBashData*>(source);
  if (other == nullptr) {
    return;
  }
  // The component is one base of the form's class, so this cast goes across to the form; it gives
  // null for a component that stands alone, and the user lists are then left untouched.
  QRNForm* owner = dynamic_cast<QRNForm*>(static_cast<BaseFormComponent*>(this));
  if (owner != nullptr) {
    // The old users must be removed before the fields are overwritten, since afterwards the old
    // forms can no longer be reached from here.
    if (m_impactDataSet != nullptr) m_impactDataSet->RemoveFormUser(owner);
    if (m_alternateBlockMaterial != nullptr) m_alternateBlockMaterial->RemoveFormUser(owner);
  }
  m_impactDataSet = other->m_impactDataSet;
  m_alternateBlockMaterial = other->m_alternateBlockMaterial;
  if (owner != nullptr) {
    if (m_impactDataSet != nullptr) m_impactDataSet->AddFormUser(owner);
    if (m_alternateBlockMaterial != nullptr) m_alternateBlockMaterial->AddFormUser(owner);
  }
}

bool VLTBlockBashData::CompareComponent(BaseFormComponent* other) {
  const VLTBlockBashData* theirs = dynamic_cast<VLTBlockBashData*>(other);
  // Forms are compared by address, not by content; true means different.
  return theirs == nullptr || theirs->m_impactDataSet != m_impactDataSet ||
         theirs->m_alternateBlockMaterial != m_alternateBlockMaterial;
}

void VLTBlockBashData::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) {
    return;
  }
  if (m_impactDataSet == deletedForm) m_impactDataSet = nullptr;
  if (m_alternateBlockMaterial == deletedForm) m_alternateBlockMaterial = nullptr;
}

bool VLTBlockBashData::CheckComponentReferences(const QRNFormList* list) {
  QRNForm* owner = dynamic_cast<QRNForm*>(this);
  // Stops at the first reference that fails, while ReportComponentReferences goes through both and
  // names each failing one.
  for (QRNForm* form : {m_impactDataSet, m_alternateBlockMaterial}) {
    if (form != nullptr && !QRNForm::CanCheckInReference(form, owner, list)) return false;
  }
  return true;
}

void VLTBlockBashData::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  QRNForm* owner = dynamic_cast<QRNForm*>(this);
  AppendFailure(m_impactDataSet, owner, list, "ImpactDataSet (%08X) '%s', ", message);
  AppendFailure(m_alternateBlockMaterial, owner, list, "Material Type (%08X) '%s', ", message);
}

bool VLTBlockBashData::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return false;
  }
  const uint32_t code = file->GetChunkType();
  if (code != kBIDS && code != kBAMT) {
    return false;
  }
  uint32_t id = 0;
  // id starts at 0, so a read that stores nothing leaves the field null, which means no form.
  file->GetChunkDataUInt32(&id);
  (code == kBIDS ? m_impactDataSet : m_alternateBlockMaterial) = reinterpret_cast<QRNForm*>(uintptr_t(id));
  return true;
}

void VLTBlockBashData::SaveChunks() const {
  if (m_impactDataSet != nullptr) QRNRecordBuffer::AddUInt32Chunk(kBIDS, m_impactDataSet->GetFormID(), false);
  if (m_alternateBlockMaterial != nullptr) {
    QRNRecordBuffer::AddUInt32Chunk(kBAMT, m_alternateBlockMaterial->GetFormID(), false);
  }
}

void VLTBlockBashData::InitItem(QRNForm* owner) {
  if (owner == nullptr) {
    return;
  }
  ResolveField(m_impactDataSet, kFormTypeIPDS, owner, "Unable to find ImpactDataSet (%08X) for '%s' (%08X).");
  ResolveField(m_alternateBlockMaterial, kFormTypeMATT, owner,
               "Unable to find Material Type (%08X) for '%s' (%08X).");
  // Runs after both fields are resolved, so a reference that was cleared gets no user.
  if (m_impactDataSet != nullptr) m_impactDataSet->AddFormUser(owner);
  if (m_alternateBlockMaterial != nullptr) m_alternateBlockMaterial->AddFormUser(owner);
}

void VLTBlockBashData::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void VLTBlockBashData::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }
