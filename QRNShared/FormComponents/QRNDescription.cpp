#include "QRNShared/FormComponents/QRNDescription.h"

#include <cstring>
#include <vector>

#include "Mondrel/misc/ControlWrappers.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

namespace {
DescriptionSpellCheckFunction s_spellCheck = &SpellCheckDialogItem;

// The control's whole text (its current length plus the terminator).
std::string ReadControlText(HWND window, int controlId) {
  HWND control = GetDlgItem(window, controlId);
  if (control == nullptr) {
    return std::string();
  }
  const int length = GetWindowTextLengthA(control);
  std::vector<char> buffer(size_t(length > 0 ? length : 0) + 1, '\0');
  GetWindowTextA(control, buffer.data(), int(buffer.size()));
  return std::string(buffer.data());
}
}  // namespace

void SetDescriptionSpellCheckFunction(DescriptionSpellCheckFunction function) {
  s_spellCheck = function != nullptr ? function : &SpellCheckDialogItem;
}

void QRNDescription::CopyComponent(BaseFormComponent* source) {
  if (const QRNDescription* other = dynamic_cast<QRNDescription*>(source)) {
    m_text.Assign(other->m_text);
    m_controlID = other->m_controlID;
  }
}

bool QRNDescription::CompareComponent(BaseFormComponent* other) {
  const QRNDescription* theirs = dynamic_cast<QRNDescription*>(other);
  return theirs == nullptr || !m_text.IsEqual(theirs->m_text);
}

bool QRNDescription::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                                  INT_PTR*) {
  if (message != WM_COMMAND || LOWORD(wParam) != m_controlID || HIWORD(wParam) != EN_KILLFOCUS) {
    return false;
  }
  QRNDescription edited;
  edited.CopyComponent(this);
  edited.GetComponentDialog(window);
  if (!m_text.IsEqual(edited.m_text)) {
    if (s_spellCheck != nullptr) {
      s_spellCheck(window, int(m_controlID));
    }
    GetComponentDialog(window);
  }
  return false;
}

bool QRNDescription::ValidateComponentDialog(HWND window) {
  if (GetDlgItem(window, int(m_controlID)) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing edit field control for QRNDescription form component.");
    return false;
  }
  return true;
}

void QRNDescription::LoadDialog(HWND window) {
  const char* text = m_text.GetText();
  SetDlgItemTextA(window, int(m_controlID), text != nullptr ? text : "");
}

void QRNDescription::GetComponentDialog(HWND window) {
  if (GetDlgItem(window, int(m_controlID)) == nullptr) {
    return;
  }
  m_text.SetText(ReadControlText(window, int(m_controlID)).c_str());
}

void QRNDescription::LoadChunk(QRNFile* file) {
  if (file != nullptr) {
    m_text.Load(file);
  }
}

void QRNDescription::SaveChunk() const { SaveChunkAs(MakeChunkID("DESC")); }

void QRNDescription::SaveChunkAs(uint32_t code) const { m_text.Save(code, false, false); }

void QRNDescription::GetText(QXString& out) const {
  const char* text = m_text.GetText();
  out = text != nullptr ? text : "";
}

void QRNDescription::WriteExportColumn(QXString& out, const QRNDescription* component, bool header) {
  if (header) {
    out.Append("Text Description\t");
    return;
  }
  if (component == nullptr) {
    out.Append("\t");
    return;
  }
  QXString cell;
  cell.Format("%i characters\t", int(component->m_text.GetLength()));
  out.Append(cell.c_str());
}
