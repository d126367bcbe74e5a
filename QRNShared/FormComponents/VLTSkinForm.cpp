#include "QRNShared/FormComponents/VLTSkinForm.h"

#include <cstdio>
#include <cstring>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentFormReference.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

void VLTSkinForm::InitComponent() {
  m_skin = nullptr;
  m_controlId = kDefaultControl;
}

void VLTSkinForm::CopyComponent(BaseFormComponent* source) {
  const VLTSkinForm* other = dynamic_cast<VLTSkinForm*>(source);
  if (other == nullptr) {
    return;
  }
  ReplaceComponentFormReference(m_skin, other->m_skin, dynamic_cast<QRNForm*>(static_cast<BaseFormComponent*>(this)));
}

bool VLTSkinForm::CompareComponent(BaseFormComponent* other) {
  const VLTSkinForm* theirs = dynamic_cast<VLTSkinForm*>(other);
  return theirs == nullptr || theirs->m_skin != m_skin;
}

void VLTSkinForm::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr && m_skin == deletedForm) m_skin = nullptr;
}

bool VLTSkinForm::CheckComponentReferences(const QRNFormList* list) {
  return m_skin == nullptr || QRNForm::CanCheckInReference(m_skin, dynamic_cast<QRNForm*>(this), list);
}

void VLTSkinForm::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  if (!CheckComponentReferences(list)) {
    AppendComponentFormReference(m_skin, message);
  }
}

bool VLTSkinForm::ValidateComponentDialog(HWND window) {
  if (GetDlgItem(window, int(m_controlId)) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_SKIN control for VLTSkinForm form component.");
    return false;
  }
  return true;
}

void VLTSkinForm::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return;
  }
  uint32_t id = 0;
  file->GetChunkDataUInt32(&id);
  m_skin = reinterpret_cast<QRNForm*>(uintptr_t(id));
}

void VLTSkinForm::SaveAs(uint32_t type) const {
  if (m_skin != nullptr) QRNRecordBuffer::AddUInt32Chunk(type, m_skin->GetFormID(), false);
}

void VLTSkinForm::InitItem(QRNForm* owner) { ResolveComponentFormReference(m_skin, owner, kFormTypeARMO, "skin"); }

void VLTSkinForm::LoadDialog(HWND window) {
  HWND combo = GetDlgItem(window, int(m_controlId));
  if (combo == nullptr) {
    return;
  }
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(" NONE "));
  SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(-1));
  LRESULT selected = -1;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
    for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeARMO); ++i) {
      QRNForm* armour = handler->GetFormAt(kFormTypeARMO, i);
      if (armour == nullptr) continue;
      index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(armour->GetFormEditorID()));
      SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), reinterpret_cast<LPARAM>(armour));
      if (m_skin != nullptr && selected < 0 && std::strcmp(armour->GetFormEditorID(), m_skin->GetFormEditorID()) == 0) {
        selected = index;
      }
    }
  }
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  if (m_skin == nullptr) {
    return;
  }
  if (selected >= 0) {
    SendMessageA(combo, CB_SETCURSEL, WPARAM(selected), 0);
  } else {
    ReportWarning(WarningCategory::Editor,
                  "Could not select skin \"%s\" (%08X) in LoadDialog for VLTSkinForm form component.",
                  m_skin->GetFormEditorID(), m_skin->GetFormID());
  }
}

void VLTSkinForm::GetComponentDialog(HWND window) {
  HWND combo = GetDlgItem(window, int(m_controlId));
  if (combo == nullptr) {
    return;
  }
  const LRESULT selection = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  const LRESULT data = selection >= 0 ? SendMessageA(combo, CB_GETITEMDATA, WPARAM(selection), 0) : LRESULT(-1);
  m_skin = data == LRESULT(-1) ? nullptr : reinterpret_cast<QRNForm*>(data);
}

void VLTSkinForm::WriteExportColumn(QXString& out, const VLTSkinForm* component, bool header) {
  if (header) {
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

bool VLTSkinForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM, INT_PTR* result) {
  if (message != WM_COMMAND || LOWORD(wParam) != m_controlId || HIWORD(wParam) != CBN_SELCHANGE) {
    return false;
  }
  GetComponentDialog(window);
  SendMessageA(window, WM_USER + 24, 0, 0);
  SendMessageA(window, WM_USER + 10, 0, 0);
  if (result != nullptr) *result = 0;
  return true;
}
