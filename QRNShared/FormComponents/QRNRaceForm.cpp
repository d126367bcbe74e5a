#include "QRNShared/FormComponents/QRNRaceForm.h"

#include <cstdio>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

namespace {
constexpr uint32_t kRNAM = MakeChunkID("RNAM");
}  // namespace

void QRNRaceForm::CopyComponent(BaseFormComponent* source) {
  const QRNRaceForm* other = dynamic_cast<QRNRaceForm*>(source);
  if (other == nullptr) {
    return;
  }
  QRNForm* owner = dynamic_cast<QRNForm*>(static_cast<BaseFormComponent*>(this));
  if (owner != nullptr && m_race != nullptr) m_race->RemoveFormUser(owner);
  m_race = other->m_race;
  if (owner != nullptr && m_race != nullptr) m_race->AddFormUser(owner);
}

bool QRNRaceForm::CompareComponent(BaseFormComponent* other) {
  const QRNRaceForm* theirs = dynamic_cast<QRNRaceForm*>(other);
  return theirs == nullptr || theirs->m_race != m_race;
}

void QRNRaceForm::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr || m_race != deletedForm) {
    return;
  }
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
  if (!CheckComponentReferences(list)) {
    char piece[300];
    std::snprintf(piece, sizeof piece, "(%08X) '%s', ", m_race->GetFormID(), m_race->GetFormEditorID());
    message.Append(piece);
  }
}

bool QRNRaceForm::ValidateComponentDialog(HWND window) {
  if (GetDlgItem(window, int(kRaceControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_RACE control for QRNRaceForm form component.");
    return false;
  }
  return true;
}

const char* QRNRaceForm::GetRaceEditorID() const { return m_race != nullptr ? m_race->GetFormEditorID() : ""; }

bool QRNRaceForm::LoadChunk(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kRNAM) {
    return false;
  }
  uint32_t id = 0;
  file->GetChunkDataUInt32(&id);
  m_race = reinterpret_cast<QRNForm*>(uintptr_t(id));
  return true;
}

void QRNRaceForm::Save() const {
  if (m_race != nullptr) QRNRecordBuffer::AddUInt32Chunk(kRNAM, m_race->GetFormID(), false);
}

void QRNRaceForm::InitItem(QRNForm* owner) {
  uint32_t id = uint32_t(reinterpret_cast<uintptr_t>(m_race));
  if (id == 0) {
    return;
  }
  QRNForm* found = nullptr;
  if (owner != nullptr) {
    ResolveFormIDLoadOrder(id, owner->GetLastFile());
    found = QRNForm::LookupByID(id);
    if (found != nullptr && found->GetFormType() != kFormTypeRACE) found = nullptr;
  }
  m_race = found;
  if (found != nullptr) {
    found->AddFormUser(owner);
  } else if (owner == nullptr) {
    ReportWarning(WarningCategory::MasterFile, "Unable to find race (%08X) on unknown owner.", id);
  } else if (owner->GetFormEditorID()[0] != '\0') {
    ReportWarning(WarningCategory::MasterFile, "Unable to find race (%08X) on owner object \"%s\".", id,
                  owner->GetFormEditorID());
  } else {
    ReportWarning(WarningCategory::MasterFile, "Unable to find race (%08X) on owner object (%08X).", id,
                  owner->GetFormID());
  }
}

QRNForm* GetFormRace(QRNForm* form) {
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
    out.Append("-NONE-\t");
  } else {
    out.Append(component->m_race->GetFormEditorID());
    out.Append("\t");
  }
}
