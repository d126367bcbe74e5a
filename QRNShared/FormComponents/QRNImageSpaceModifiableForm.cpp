/*
 * Carries a form's single imagespace modifier reference through loading, resolving, copying,
 * check-in tests, saving and export. LoadChunk stores an ID that InitItem later turns into a form,
 * and the methods that read the modifier's own data, such as Save and the export, need that step
 * done first. The dialog calls go to the installed dialog functions.
 */
#include "QRNShared/FormComponents/QRNImageSpaceModifiableForm.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <cstdio>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentFormReference.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"


void QRNImageSpaceModifiableForm::CopyComponent(BaseFormComponent* source) {
  const QRNImageSpaceModifiableForm* other = dynamic_cast<QRNImageSpaceModifiableForm*>(source);
  if (other == nullptr) {
    return;
  }
  // The owner is found by casting this component across to the form it is part of; the cast gives
  // null for a free-standing component.
  ReplaceComponentFormReference(m_modifier, other->m_modifier, dynamic_cast<QRNForm*>(static_cast<BaseFormComponent*>(this)));
}

bool QRNImageSpaceModifiableForm::CompareComponent(BaseFormComponent* other) {
  const QRNImageSpaceModifiableForm* theirs = dynamic_cast<QRNImageSpaceModifiableForm*>(other);
  return theirs == nullptr || theirs->m_modifier != m_modifier;
}

void QRNImageSpaceModifiableForm::RemoveComponentReferences(QRNForm* deletedForm) {
  // Drops the pointer so that it cannot outlive the deleted form.
  if (deletedForm != nullptr && m_modifier == deletedForm) m_modifier = nullptr;
}

bool QRNImageSpaceModifiableForm::CheckComponentReferences(const QRNFormList* list) {
  // An unset modifier never blocks a check-in.
  return m_modifier == nullptr || QRNForm::CanCheckInReference(m_modifier, dynamic_cast<QRNForm*>(this), list);
}

void QRNImageSpaceModifiableForm::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  if (!CheckComponentReferences(list)) {
    AppendComponentFormReference(m_modifier, message);
  }
}

bool QRNImageSpaceModifiableForm::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

bool QRNImageSpaceModifiableForm::LoadChunk(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kMNAM) {
    return false;
  }
  uint32_t id = 0;
  file->GetChunkDataUInt32(&id);
  // The pointer field carries a number here and must not be followed until InitItem has run.
  m_modifier = reinterpret_cast<QRNForm*>(uintptr_t(id));
  return true;
}

void QRNImageSpaceModifiableForm::Save() const {
  if (m_modifier != nullptr) QRNRecordBuffer::AddUInt32Chunk(kMNAM, m_modifier->GetFormID(), false);
}

void QRNImageSpaceModifiableForm::InitItem(QRNForm* owner) { ResolveComponentFormReference(m_modifier, owner, kFormTypeIMAD, "imagespacemodifier"); }


void QRNImageSpaceModifiableForm::WriteExportColumn(QXString& out, const QRNImageSpaceModifiableForm* component,
                                                    bool header) {
  if (header) {
    out.Append("ImageSpaceModifier\t");
    return;
  }
  if (component != nullptr && component->m_modifier != nullptr) out.Append(component->m_modifier->GetFormEditorID());
  // The tab is written even without a modifier, so later columns stay aligned.
  out.Append("\t");
}

void QRNImageSpaceModifiableForm::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void QRNImageSpaceModifiableForm::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }
