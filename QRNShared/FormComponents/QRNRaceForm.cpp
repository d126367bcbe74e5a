/*
 * Keeps one race pointer for the form that has this component and carries it through loading,
 * saving, copying, deletion and export. LoadChunk stores a bare form ID in the pointer, and
 * InitItem must turn it into a real form before anything dereferences it, which Save, the editor
 * ID getters and the export do. The owning form is found by casting the component across to
 * QRNForm.
 */
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <cstdio>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentFormReference.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"

void QRNRaceForm::CopyComponent(BaseFormComponent* source) {
  const QRNRaceForm* other = dynamic_cast<QRNRaceForm*>(source);
  if (other == nullptr) {
    return;
  }
  // The owner is passed along so that the user lists of both races can follow the change; the cast
  // gives null when this object is not a form.
  ReplaceComponentFormReference(m_race, other->m_race, dynamic_cast<QRNForm*>(static_cast<BaseFormComponent*>(this)));
}

// True means different, also for null or another class.
bool QRNRaceForm::CompareComponent(BaseFormComponent* other) {
  const QRNRaceForm* theirs = dynamic_cast<QRNRaceForm*>(other);
  return theirs == nullptr || theirs->m_race != m_race;
}

void QRNRaceForm::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr || m_race != deletedForm) {
    return;
  }
  // Cleared first, so the field ends as null when there is no data handler or no other race. With
  // races A, B and C filed, deleting A selects B, while deleting C selects A.
  m_race = nullptr;
  // The deleted race may still be filed; the first other race takes its place.
  if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
    for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeRACE); ++i) {
      QRNForm* race = handler->GetFormAt(kFormTypeRACE, i);
      if (race != nullptr && race != deletedForm) {
        m_race = race;
        break;
      }
    }
  }
}

bool QRNRaceForm::CheckComponentReferences(const QRNFormList* list) {
  return m_race == nullptr || QRNForm::CanCheckInReference(m_race, dynamic_cast<QRNForm*>(this), list);
}

void QRNRaceForm::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  // A failed check implies a race is set, because a null race passes.
  if (!CheckComponentReferences(list)) {
    AppendComponentFormReference(m_race, message);
  }
}

bool QRNRaceForm::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

bool QRNRaceForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                               INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void QRNRaceForm::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void QRNRaceForm::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

const char* QRNRaceForm::GetRaceEditorID() const { return m_race != nullptr ? m_race->GetFormEditorID() : ""; }

bool QRNRaceForm::LoadChunk(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kRNAM) {
    return false;
  }
  uint32_t id = 0;
  file->GetChunkDataUInt32(&id);
  // Only a number in pointer form until InitItem runs.
  m_race = reinterpret_cast<QRNForm*>(uintptr_t(id));
  return true;
}

void QRNRaceForm::Save() const {
  // Without a race no sub-record is written at all, rather than one with ID 0.
  if (m_race != nullptr) QRNRecordBuffer::AddUInt32Chunk(kRNAM, m_race->GetFormID(), false);
}

void QRNRaceForm::InitItem(QRNForm* owner) { ResolveComponentFormReference(m_race, owner, kFormTypeRACE, "race"); }

QRNForm* GetFormRace(QRNForm* form) {
  // A cross-cast: it succeeds only when the form's class also derives from this component.
  const QRNRaceForm* component = form != nullptr ? dynamic_cast<QRNRaceForm*>(form) : nullptr;
  return component != nullptr ? component->GetRace() : nullptr;
}

const char* GetFormRaceEditorID(QRNForm* form) {
  QRNForm* race = GetFormRace(form);
  return race != nullptr ? race->GetFormEditorID() : "";
}

void QRNRaceForm::WriteExportColumn(QXString& out, const QRNRaceForm* component, bool header) {
  if (header) {
    out.Append("Race\t");
  } else if (component == nullptr) {
    out.Append("\t");
  } else if (component->m_race == nullptr) {
    // A form that has the component but no race is marked, which keeps it apart from a form
    // without the component.
    out.Append("-NONE-\t");
  } else {
    out.Append(component->m_race->GetFormEditorID());
    out.Append("\t");
  }
}
