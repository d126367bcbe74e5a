/*
 * Lets the user tick script source files and sends the ticked ones to the compile window.
 * WM_INITDIALOG measures the layout, then lists the files, with each row's item data being its
 * index in m_fileNames. The check boxes themselves hold the choice: the buttons change them,
 * UpdateButtons reads them to enable OK, and OnOk reads them once more to build the list for
 * CompileScripts. OnSize depends on the measurements and so must not run before they are taken.
 */
#include "Mondrel/Script/Compile/PickScriptsToCompileDlg.h"

#include <algorithm>
#include <memory>

#include "Mondrel/Script/Compile/CompileDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/ObtainFilenames.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXSystem/QXFixedString.h"

namespace MRScript {

namespace {

// The list view keeps the state image index in bits 12 to 15 of the item state, so a ticked row
// reads 0x2000 and gives 0x2000 >> 12 = 2, kChecked.
uint32_t PickStateImage(HWND list, int item) {
  return uint32_t(SendMessageA(list, LVM_GETITEMSTATE, WPARAM(item), LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12;
}

void SetPickStateImage(HWND list, int item, uint32_t image) {
  LVITEMA state{};
  // The mask limits the change to the check box, leaving selection and focus as they are.
  state.stateMask = LVIS_STATEIMAGEMASK;
  state.state = INDEXTOSTATEIMAGEMASK(image);
  SendMessageA(list, LVM_SETITEMSTATE, WPARAM(item), reinterpret_cast<LPARAM>(&state));
}

int PickItemCount(HWND list) { return list != nullptr ? int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : 0; }

}  // namespace

std::vector<std::string> PickScriptsToCompileDlg::CollectSourceFiles(const std::string& folder) {
  ObtainFilenames names;
  QXResource::LooseFileLocation location(folder.c_str());
  location.TraversePrefix("./", names);
  return names.GetNames();
}

void PickScriptsToCompileDlg::OnInitDialog() {
  HWND window = GetWindow();
  RECT client{};
  GetClientRect(window, &client);
  const RECT list = ControlRectInClient(window, GetDlgItem(window, kScriptList));
  // This RECT holds four margins, not a rectangle: with a client width of 400 and a list ending at
  // 390, its right member is 10.
  m_listMargins = {list.left, list.top, client.right - list.right, client.bottom - list.bottom};
  const RECT cancel = ControlRectInClient(window, GetDlgItem(window, IDCANCEL));
  const RECT ok = ControlRectInClient(window, GetDlgItem(window, IDOK));
  // Cancel's size stands for all five buttons when OnSize places them.
  m_buttonWidth = cancel.right - cancel.left;
  m_buttonHeight = cancel.bottom - cancel.top;
  m_buttonSpacing = cancel.left - ok.right;
  m_buttonBottomMargin = client.bottom - cancel.bottom;
  m_buttonRightMargin = client.right - cancel.right;
  const int leftButtons[3] = {kCheckAllButton, kUncheckAllButton, kCheckOpenedButton};
  for (int i = 0; i < 3; ++i) m_leftButtonsLeft[i] = ControlRectInClient(window, GetDlgItem(window, leftButtons[i])).left;

  HWND listView = GetItem(kScriptList);
  SendMessageA(listView, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES,
               LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  ListViewInsertColumn(listView, 0, "Script File", 350, LVCFMT_LEFT);
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  // Without the script machine there is no source folder to search, so the list stays empty and
  // UpdateButtons disables OK and the check buttons.
  m_fileNames = vm != nullptr ? CollectSourceFiles(vm->GetSourceFolder()) : std::vector<std::string>();
  for (size_t i = 0; i < m_fileNames.size(); ++i) {
    ListViewInsertTextItem(listView, m_fileNames[i].c_str(), int(i), -1, reinterpret_cast<void*>(uintptr_t(i)));
  }
  UpdateButtons();
}

void PickScriptsToCompileDlg::UpdateButtons() {
  HWND list = GetItem(kScriptList);
  const int count = PickItemCount(list);
  bool checked = false;
  // Stops at the first ticked row, since one is enough to enable OK.
  for (int i = 0; i < count && !checked; ++i) checked = PickStateImage(list, i) == kChecked;
  EnableWindow(GetItem(IDOK), checked ? TRUE : FALSE);
  EnableWindow(GetItem(kCheckAllButton), count > 0 ? TRUE : FALSE);
  EnableWindow(GetItem(kUncheckAllButton), count > 0 ? TRUE : FALSE);
}

void PickScriptsToCompileDlg::SetAllChecks(uint32_t state) {
  HWND list = GetItem(kScriptList);
  const int count = PickItemCount(list);
  for (int i = 0; i < count; ++i) SetPickStateImage(list, i, state);
  UpdateButtons();
}

void PickScriptsToCompileDlg::CheckOpenedScripts() {
  HWND list = GetItem(kScriptList);
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  const int count = PickItemCount(list);
  if (vm != nullptr && vm->GetScriptVersionControl().IsEnabled()) {
    // The files this user has open are named from the top of the depot's
    // script folder: a row's file counts only when it is open there.
    const ScriptVersionControl& versionControl = vm->GetScriptVersionControl();
    for (int i = 0; i < count; ++i) {
      QXFixedString text;
      GetListViewItemText(list, i, text);
      // Ticks are only added here; rows the user ticked earlier keep theirs even if their file is
      // not open.
      if (versionControl.IsOpenHere(text.c_str())) SetPickStateImage(list, i, kChecked);
    }
  }
  UpdateButtons();
}

void PickScriptsToCompileDlg::OnOk() {
  HWND list = GetItem(kScriptList);
  const int count = PickItemCount(list);
  // The compile window keeps a reference to this list, which therefore has to live until
  // CompileScripts returns.
  QXTArray<QXFixedString> names;
  m_compiled.clear();
  for (int i = 0; i < count; ++i) {
    if (PickStateImage(list, i) == kUnchecked) continue;
    const uintptr_t index = reinterpret_cast<uintptr_t>(ListViewGetItemData(list, i));
    if (index >= m_fileNames.size()) continue;
    names.Add(QXFixedString(m_fileNames[index].c_str()));
    m_compiled.push_back(m_fileNames[index]);
  }
  if (names.GetSize() == 0) return;
  // Hidden, not destroyed, because its handle is still needed as the compile window's parent. With
  // nothing ticked the method has returned before this and compiles nothing.
  ShowWindow(GetWindow(), SW_HIDE);
  CompileScripts(GetWindow(), names);
}

void PickScriptsToCompileDlg::OnSize() {
  HWND window = GetWindow();
  RECT client{};
  GetClientRect(window, &client);
  if (HWND list = GetItem(kScriptList)) {
    MoveWindow(list, m_listMargins.left, m_listMargins.top,
               client.right - m_listMargins.right - m_listMargins.left,
               client.bottom - m_listMargins.bottom - m_listMargins.top, TRUE);
  }
  const int top = client.bottom - m_buttonBottomMargin - m_buttonHeight;
  const int leftButtons[3] = {kCheckAllButton, kUncheckAllButton, kCheckOpenedButton};
  for (int i = 0; i < 3; ++i) {
    if (HWND button = GetItem(leftButtons[i])) MoveWindow(button, m_leftButtonsLeft[i], top, m_buttonWidth, m_buttonHeight, TRUE);
  }
  // The right-hand buttons are placed from the right edge inwards: client width 500, margin 10 and
  // button width 75 put Cancel at 415, and a spacing of 6 puts OK at 415 - 6 - 75 = 334.
  const int cancelLeft = client.right - m_buttonRightMargin - m_buttonWidth;
  if (HWND cancel = GetItem(IDCANCEL)) MoveWindow(cancel, cancelLeft, top, m_buttonWidth, m_buttonHeight, TRUE);
  if (HWND ok = GetItem(IDOK)) {
    MoveWindow(ok, cancelLeft - m_buttonSpacing - m_buttonWidth, top, m_buttonWidth, m_buttonHeight, TRUE);
  }
}

INT_PTR PickScriptsToCompileDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      break;
    case WM_SIZE:
      // A zero width means OnInitDialog has not measured yet; laying out then would shrink the
      // controls to nothing.
      if (m_buttonWidth != 0) OnSize();
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Ticking a box changes the item's state and arrives here, which keeps OK in step with the
      // boxes.
      if (header != nullptr && header->idFrom == UINT_PTR(kScriptList) && header->code == UINT(LVN_ITEMCHANGED)) {
        UpdateButtons();
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
          case kCheckAllButton:
            SetAllChecks(kChecked);
            return TRUE;
          case kUncheckAllButton:
            SetAllChecks(kUnchecked);
            return TRUE;
          case kCheckOpenedButton:
            CheckOpenedScripts();
            return TRUE;
          case IDOK:
            OnOk();
            // Breaks instead of returning, so the base class also receives IDOK, after the compile
            // window has closed.
            break;
          default:
            break;
        }
      }
      break;
    default:
      break;
  }
  return ModalDialog::DialogProc(message, wParam, lParam);
}

void PickAndCompileScripts(HWND parent) {
  PickScriptsToCompileDlg dialog;
  dialog.DoModal(PickScriptsToCompileDlg::kDialog, parent);
}

}  // namespace MRScript
