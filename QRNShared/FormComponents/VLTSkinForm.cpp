/*
 * Stores one armour form reference for the owning form and carries it through load, resolve, edit,
 * save and export. LoadChunk leaves a raw form ID in the pointer and InitItem turns it into a
 * form; only then may SaveAs or WriteExportColumn run, since both call through the pointer. The
 * dialog calls pass to functions shared by the whole class through s_dialogFunctions.
 */
#include "QRNShared/FormComponents/VLTSkinForm.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentFormReference.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"

void VLTSkinForm::InitComponent() {
  m_skin = nullptr;
  m_controlId = kDefaultControl;
}

void VLTSkinForm::CopyComponent(BaseFormComponent* source) {
  const VLTSkinForm* other = dynamic_cast<VLTSkinForm*>(source);
  if (other == nullptr) {
    return;
  }
  // The cross-cast finds the form this component is part of, whose use of the skin has to move. A
  // null or differently typed source has already returned with nothing changed.
  ReplaceComponentFormReference(m_skin, other->m_skin, dynamic_cast<QRNForm*>(static_cast<BaseFormComponent*>(this)));
}

bool VLTSkinForm::CompareComponent(BaseFormComponent* other) {
  const VLTSkinForm* theirs = dynamic_cast<VLTSkinForm*>(other);
  // True means different, and a null or differently typed component counts as different.
  return theirs == nullptr || theirs->m_skin != m_skin;
}

void VLTSkinForm::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr && m_skin == deletedForm) m_skin = nullptr;
}

bool VLTSkinForm::CheckComponentReferences(const QRNFormList* list) {
  return m_skin == nullptr || QRNForm::CanCheckInReference(m_skin, dynamic_cast<QRNForm*>(this), list);
}

void VLTSkinForm::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  // A missing skin passes the check, so the pointer is not null when its reference is reported.
  if (!CheckComponentReferences(list)) {
    AppendComponentFormReference(m_skin, message);
  }
}

void VLTSkinForm::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return;
  }
  // Zero stands if the read stores nothing, which gives a null skin.
  uint32_t id = 0;
  file->GetChunkDataUInt32(&id);
  m_skin = reinterpret_cast<QRNForm*>(uintptr_t(id));
}

void VLTSkinForm::SaveAs(uint32_t type) const {
  if (m_skin != nullptr) QRNRecordBuffer::AddUInt32Chunk(type, m_skin->GetFormID(), false);
}

void VLTSkinForm::InitItem(QRNForm* owner) { ResolveComponentFormReference(m_skin, owner, kFormTypeARMO, "skin"); }


void VLTSkinForm::WriteExportColumn(QXString& out, const VLTSkinForm* component, bool header) {
  if (header) {
    // Each branch ends in one tab, so later columns stay aligned.
    out.Append("Skin\t");
  } else if (component == nullptr) {
    out.Append("\t");
  } else if (component->m_skin == nullptr) {
    out.Append("-NONE-\t");
  } else {
    out.Append(component->m_skin->GetFormEditorID());
    out.Append("\t");
  }
}

bool VLTSkinForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                               INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

bool VLTSkinForm::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void VLTSkinForm::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void VLTSkinForm::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }
