#include "Mondrel/Script/VersionControl/VersionControlDlg.h"

#include "Mondrel/Script/VersionControl/MRPerforce.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Manager/ScriptRenameDialog.h"
#include "Mondrel/Script/VersionControl/ScriptVersionControl.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"

namespace MRScript {

namespace {

void InsertScriptRow(HWND list, const char* text, intptr_t data) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = const_cast<char*>(text);
  item.lParam = LPARAM(data);
  SendMessageA(list, LVM_INSERTITEMA, 0, LPARAM(&item));
}

intptr_t ScriptRowData(HWND list, int row) {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!SendMessageA(list, LVM_GETITEMA, 0, LPARAM(&item))) return -1;
  return intptr_t(item.lParam);
}

}  // namespace

bool VersionControlDlg::Create(HWND parent, HWND placeholder) {
  return EmbeddedChildDialog::Create(kDialog, parent, placeholder);
}

bool VersionControlDlg::InUse() {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  return vm != nullptr && vm->GetScriptVersionControl().IsEnabled() && MRPerforce::Perforce::GetClient() != nullptr;
}

void VersionControlDlg::Refill() {
  HWND list = GetItem(kList);
  if (list == nullptr) return;
  if (InUse()) {
    MondrelVM::GetSingleton()->GetScriptVersionControl().GetOpenedScripts(m_names);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (size_t i = 0; i < m_names.size(); ++i) InsertScriptRow(list, m_names[i].c_str(), intptr_t(i));
  } else {
    m_names.clear();
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    InsertScriptRow(list, "<Perforce Disabled>", -1);
  }
  UpdateButtons();
}

void VersionControlDlg::UpdateButtons() {
  HWND list = GetItem(kList);
  if (list == nullptr) return;
  if (InUse()) {
    const bool selected = SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) > 0;
    EnableWindow(GetItem(kCheckIn), selected);
    EnableWindow(GetItem(kRevert), selected);
    return;
  }
  EnableWindow(list, FALSE);
  EnableWindow(GetItem(kSelectAll), FALSE);
  EnableWindow(GetItem(kCheckIn), FALSE);
  EnableWindow(GetItem(kRevert), FALSE);
}

std::vector<std::string> VersionControlDlg::SelectedNames() const {
  std::vector<std::string> names;
  HWND list = GetItem(kList);
  if (list == nullptr) return names;
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    const intptr_t index = ScriptRowData(list, row);
    if (index >= 0 && size_t(index) < m_names.size()) names.push_back(m_names[size_t(index)]);
  }
  return names;
}

void VersionControlDlg::CheckInSelected() {
  const std::vector<std::string> names = SelectedNames();
  std::string comment;
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm != nullptr && !names.empty() && GetCheckInComment(GetWindow(), comment)) {
    vm->GetScriptVersionControl().CheckIn(names, comment.c_str());
  }
  Refill();
}

void VersionControlDlg::RevertSelected() {
  const std::vector<std::string> names = SelectedNames();
  if (MessageBoxA(GetWindow(), "Are you sure you wish to revert the selected scripts? Your changes will be lost.",
                  ScriptVersionControl::kCaption, MB_ICONWARNING | MB_YESNO) != IDYES) {
    return;
  }
  if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) {
    for (const std::string& name : names) vm->GetScriptVersionControl().Revert(name.c_str());
  }
  Refill();
}

INT_PTR VersionControlDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const INT_PTR result = EmbeddedChildDialog::DialogProc(message, wParam, lParam);
      if (HWND list = GetItem(kList)) {
        ListViewInsertColumn(list, 0, "脚本名称", 250, LVCFMT_LEFT);
        SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
      }
      Refill();
      return result;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kSelectAll: {
          if (HWND list = GetItem(kList)) {
            LVITEMA item{};
            item.stateMask = LVIS_SELECTED;
            item.state = LVIS_SELECTED;
            SendMessageA(list, LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&item));
          }
          UpdateButtons();
          return TRUE;
        }
        case kCheckIn:
          CheckInSelected();
          return TRUE;
        case kRevert:
          RevertSelected();
          return TRUE;
        default:
          break;
      }
      break;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->idFrom == UINT_PTR(kList) && header->code == UINT(NM_CLICK)) {
        UpdateButtons();
        return TRUE;
      }
      break;
    }
    default:
      break;
  }
  return EmbeddedChildDialog::DialogProc(message, wParam, lParam);
}

}  // namespace MRScript
