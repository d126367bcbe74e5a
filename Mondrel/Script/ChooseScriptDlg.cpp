#include "Mondrel/Script/ChooseScriptDlg.h"

#include <algorithm>
#include <cstdio>

#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace MRScript {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

ChooseScriptDlg::ChooseScriptDlg(uint32_t formID, const std::vector<std::string>& excluded) : m_formID(formID) {
  QRNForm* form = formID != 0 ? QRNForm::LookupByID(formID) : nullptr;
  char title[260];
  std::snprintf(title, sizeof title, "Add script to %s (%08X)", form != nullptr ? form->GetFormEditorID() : "<unknown>",
                formID);
  m_title = title;
  std::vector<std::string> compiled;
  if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) compiled = vm->ListCompiledScripts();
  std::vector<std::string> left = excluded;
  std::sort(compiled.begin(), compiled.end());
  std::sort(left.begin(), left.end());
  std::set_difference(compiled.begin(), compiled.end(), left.begin(), left.end(), std::back_inserter(m_candidates));
}

bool ChooseScriptDlg::Run(HWND parent, std::string& result) {
  m_result.clear();
  const INT_PTR answer =
      DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kResource), parent, &DialogProc, reinterpret_cast<LPARAM>(this));
  result = answer == IDOK ? m_result : std::string();
  return answer == IDOK;
}

void ChooseScriptDlg::RefreshList(HWND window) {
  HWND list = GetDlgItem(window, kScriptList);
  if (list == nullptr) return;
  char selected[260] = {};
  ListViewGetSelectedText(list, selected, sizeof selected);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const std::string filter = Lower(m_filter);
  int row = 0;
  for (size_t i = 0; i < m_candidates.size(); ++i) {
    if (!filter.empty() && Lower(m_candidates[i]).find(filter) == std::string::npos) continue;
    ListViewInsertTextItem(list, m_candidates[i].c_str(), row++, -1, reinterpret_cast<void*>(i + 1));
  }
  if (selected[0] != '\0') {
    const int found = ListViewFindItemByText(list, selected);
    if (found >= 0) ListViewSelectItem(list, found, false);
  }
  EnableWindow(GetDlgItem(window, IDOK), ListViewGetSelectedIndex(list) >= 0 ? TRUE : FALSE);
}

bool ChooseScriptDlg::AcceptSelection(HWND window) {
  HWND list = GetDlgItem(window, kScriptList);
  const int row = list != nullptr ? ListViewGetSelectedIndex(list) : -1;
  m_result.clear();
  if (row < 0) return false;
  const size_t index = reinterpret_cast<size_t>(ListViewGetItemData(list, row));
  if (index >= 1 && index <= m_candidates.size()) m_result = m_candidates[index - 1];
  return true;
}

INT_PTR CALLBACK ChooseScriptDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ChooseScriptDlg*>(GetWindowLongPtrA(window, DWLP_USER));
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<ChooseScriptDlg*>(lParam);
    SetWindowLongPtrA(window, DWLP_USER, LONG_PTR(self));
    SetWindowTextA(window, self->m_title.c_str());
    if (HWND list = GetDlgItem(window, kScriptList)) {
      ListViewInsertColumn(list, 0, "脚本名称", 250, LVCFMT_LEFT);
      SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT);
    }
    CheckDlgButton(window, kShowHiddenCheck, self->m_showHidden ? BST_CHECKED : BST_UNCHECKED);
    self->RefreshList(window);
    return TRUE;
  }
  if (self == nullptr) return FALSE;
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || header->idFrom != UINT_PTR(kScriptList)) return FALSE;
    if (header->code == UINT(LVN_ITEMCHANGED)) {
      EnableWindow(GetDlgItem(window, IDOK), ListViewGetSelectedIndex(header->hwndFrom) >= 0 ? TRUE : FALSE);
      return TRUE;
    }
    if (header->code == UINT(NM_DBLCLK) && self->AcceptSelection(window)) EndDialog(window, IDOK);
    return header->code == UINT(NM_DBLCLK);
  }
  if (message != WM_COMMAND) return FALSE;
  const int control = LOWORD(wParam);
  if (control == IDOK && HIWORD(wParam) == 0) {
    if (self->AcceptSelection(window)) EndDialog(window, IDOK);
    return TRUE;
  }
  if (control == IDCANCEL && HIWORD(wParam) == 0) {
    EndDialog(window, IDCANCEL);
    return TRUE;
  }
  if (control == kShowHiddenCheck) {
    // Without type information no script is known to be hidden: the switch only refills.
    const bool shown = IsDlgButtonChecked(window, kShowHiddenCheck) == BST_CHECKED;
    if (shown != self->m_showHidden) {
      self->m_showHidden = shown;
      self->RefreshList(window);
    }
    return TRUE;
  }
  if (control == kFilterEdit && HIWORD(wParam) == EN_CHANGE) {
    char text[260] = {};
    GetDlgItemTextA(window, kFilterEdit, text, sizeof text);
    if (self->m_filter != text) {
      self->m_filter = text;
      self->RefreshList(window);
    }
    return TRUE;
  }
  return FALSE;
}

bool ChooseScriptForForm(HWND parent, uint32_t formID, const std::vector<std::string>& excluded, std::string& name) {
  ChooseScriptDlg dialog(formID, excluded);
  return dialog.Run(parent, name);
}

}  // namespace MRScript
