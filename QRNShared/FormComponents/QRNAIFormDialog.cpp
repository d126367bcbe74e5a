// The AI dialog (resource 154) of QRNAIForm: edits a copy of the component
// and commits it on OK (see QRNAIForm.h).

#include "QRNShared/FormComponents/QRNAIForm.h"

#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include "Platform/Win32/Win32.h"

#include <vector>

namespace {

constexpr int kPackageList = 1977;
constexpr int kMoveUpButton = 4008;
constexpr int kMoveDownButton = 4009;
constexpr int kTrainingCheck = 1542;
constexpr int kTrainingCombo = 1040;
constexpr int kTrainingEdit = 1061;
// The menu attached in WM_INITDIALOG and shown on a right click in the package list; its choices
// come back as WM_COMMAND with the four command numbers below.
constexpr uint32_t kPackageMenu = 3120;
// The query carries the dragged form's type in the low byte of wParam and the target window in
// lParam. The drop carries a pointer to a screen POINT in lParam.
constexpr UINT kDropQueryMessage = WM_USER + 8;
constexpr UINT kDropMessage = WM_USER + 7;
constexpr int kNewPackageCommand = 249;
constexpr int kEditPackageCommand = 250;
constexpr int kDeletePackageCommand = 251;
constexpr int kAddPackageCommand = 40660;
// This is matched against the item data of the training combo, not against a row number.
constexpr intptr_t kNoTrainingSkill = 6;

// The edited component (first word) and the working copy (second word).
DialogExtraWorkingData* WorkingData(HWND dialog) {
  return static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(dialog, kDialogExtraWorkingData));
}
// Null as long as no working data is attached. The dialog procedure tests for this before it
// touches the component.
QRNAIForm* Copy(HWND dialog) {
  DialogExtraWorkingData* data = WorkingData(dialog);
  return data != nullptr ? reinterpret_cast<QRNAIForm*>(data->m_second) : nullptr;
}

// Moves the selected package one place up or down and keeps it selected.
void MoveSelectedPackage(HWND dialog, QRNAIForm& copy, bool up) {
  // MovePackage returns false at either end of the list, so the view is then left as it is. After
  // a move the package stands in another row, which is why it is selected again by its data and
  // not by its row number.
  HWND list = GetDlgItem(dialog, kPackageList);
  const QRNForm* package = static_cast<const QRNForm*>(ListViewGetSelectedData(list));
  if (package == nullptr || !copy.MovePackage(package, up)) return;
  copy.RefreshPackageList(list);
  ListViewSelectItemByData(list, const_cast<QRNForm*>(package), false);
}

// Collects the selected packages first and changes the list afterwards, because the refresh
// rewrites the rows that the search walks. The search starts after row -1, that is at the first
// row, and ends when the message returns -1.
void DeleteSelectedPackages(HWND list, QRNAIForm& copy) {
  std::vector<QRNForm*> doomed;
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    doomed.push_back(static_cast<QRNForm*>(ListViewGetItemData(list, row)));
  }
  for (QRNForm* package : doomed) copy.RemovePackage(package);
  copy.RefreshPackageList(list);
}

// Places a package: before the focused row's package, or at the end
// (scrolled into view) without a focused row. A package already listed is
// refused.
void PlacePackage(HWND dialog, QRNAIForm& copy, QRNForm* package) {
  // A null package does nothing, so the callers can hand over the result of a form choice or of a
  // new form's dialog without testing it.
  HWND list = GetDlgItem(dialog, kPackageList);
  if (list == nullptr || package == nullptr || copy.HasPackage(package)) return;
  const int focused = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
  const QRNForm* before = focused >= 0 ? static_cast<const QRNForm*>(ListViewGetItemData(list, focused)) : nullptr;
  if (before != nullptr) {
    copy.InsertPackage(package, before);
    copy.RefreshPackageList(list);
    // The new package takes over the focused row's number. With the focus on row 2, the package is
    // inserted as row 2 and the former one moves to row 3.
    ListViewScrollToItem(list, focused);
  } else {
    copy.AddPackage(package);
    copy.RefreshPackageList(list);
    ListViewScrollToItem(list, int(copy.GetPackages().size()) - 1);
  }
}

// Command 40660: a package chosen from the data handler's packages.
void AddChosenPackage(HWND dialog, QRNAIForm& copy) {
  const uint8_t type = kFormTypePACK;
  PlacePackage(dialog, copy, SelectComponentForm(dialog, &type, 1, nullptr));
}

// Insert and command 249: a new package made through its own dialog.
void AddNewPackage(HWND dialog, QRNAIForm& copy) {
  PlacePackage(dialog, copy, QRNDialog::CreateFormWithDialog(dialog, kFormTypePACK));
}

// Command 250 and a double click: the selected package's own dialog.
void EditSelectedPackage(HWND dialog) {
  if (auto* package = static_cast<QRNForm*>(ListViewGetSelectedData(GetDlgItem(dialog, kPackageList)))) {
    QRNDialog::OpenFormDialog(package, QRNDialog::GetMainWindow(), false, 0);
  }
}

// Unchecking the box also puts the combo and the edit back to their "no training" values, so no
// stale entry stays visible in the disabled controls.
void EnableTraining(HWND dialog) {
  const bool on = IsDlgButtonChecked(dialog, kTrainingCheck) == BST_CHECKED;
  EnableWindow(GetDlgItem(dialog, kTrainingCombo), on);
  EnableWindow(GetDlgItem(dialog, kTrainingEdit), on);
  if (!on) {
    ComboBoxSelectByData(GetDlgItem(dialog, kTrainingCombo), reinterpret_cast<void*>(kNoTrainingSkill));
    SetDlgItemTextA(dialog, kTrainingEdit, "0");
  }
}

}  // namespace

// All edits act on the working copy kept in the dialog's extra data, and the edited component
// changes only on IDOK. Messages that arrive before WM_INITDIALOG has stored the copy find none
// and get FALSE, the default handling.
INT_PTR CALLBACK QRNAIForm::AIDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The working copy, the package menu, the controls.
      auto* edited = reinterpret_cast<QRNAIForm*>(lParam);
      auto* copy = new QRNAIForm;
      copy->InitComponent();
      if (edited != nullptr) copy->CopyComponent(edited);
      BaseExtraList* list = QRNDialog::CreateExtraList(dialog);
      // CreateExtraList can come back empty-handed; the list the dialog already has is used then.
      if (list == nullptr) list = QRNDialog::GetExtraList(dialog);
      // Both addresses are stored as plain integers, so the copy has to be deleted explicitly in
      // WM_DESTROY.
      if (list != nullptr) list->AddExtra(new DialogExtraWorkingData(uintptr_t(edited), uintptr_t(copy)));
      AttachComponentPopupMenu(dialog, kPackageMenu);
      // Filling comes after the copy is stored, since setting controls can send notifications
      // straight back into this procedure.
      copy->FillControls(dialog);
      ShowWindow(dialog, SW_SHOW);
      return TRUE;
    }
    case WM_DESTROY:
      // The copy goes first, because its address is read from the extra list that the next line
      // destroys.
      delete Copy(dialog);
      QRNDialog::DestroyExtraList(dialog);
      return FALSE;
    default:
      break;
  }
  QRNAIForm* copy = Copy(dialog);
  if (copy == nullptr) return FALSE;
  if (message == kDropQueryMessage) {
    if (reinterpret_cast<HWND>(lParam) != GetDlgItem(dialog, kPackageList)) return FALSE;
    // A dialog procedure's own return value only says that the message was handled; the answer to
    // the sender has to go through DWLP_MSGRESULT.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, (wParam & 0xFF) == kFormTypePACK ? 1 : 0);
    return TRUE;
  }
  if (message == kDropMessage) {
    // Packages dropped on the list are appended once each.
    HWND list = GetDlgItem(dialog, kPackageList);
    if (list == nullptr || lParam == 0 || WindowFromPoint(*reinterpret_cast<const POINT*>(lParam)) != list) {
      return FALSE;
    }
    const std::vector<QRNForm*> dropped = ObjectWindow::GetDragGroup();
    for (QRNForm* package : dropped) {
      // HasPackage is asked anew for each form, so a package that occurs twice in the drag group
      // is also added just once.
      if (package != nullptr && package->GetFormType() == kFormTypePACK && !copy->HasPackage(package)) {
        copy->AddPackage(package);
      }
    }
    copy->RefreshPackageList(list);
    return TRUE;
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom != UINT_PTR(kPackageList)) return FALSE;
    if (header->code == NM_RCLICK) {
      ShowComponentPopupMenu(dialog, kPackageMenu, kPackageList);
      return TRUE;
    }
    if (header->code == NM_DBLCLK) {
      EditSelectedPackage(dialog);
      return TRUE;
    }
    if (header->code != LVN_KEYDOWN) return FALSE;
    switch (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey) {
      case VK_INSERT:
        AddNewPackage(dialog, *copy);
        return TRUE;
      // Left moves towards the front of the list and right towards the end, like the two move
      // buttons.
      case VK_LEFT:
        MoveSelectedPackage(dialog, *copy, true);
        return TRUE;
      case VK_RIGHT:
        MoveSelectedPackage(dialog, *copy, false);
        return TRUE;
      case VK_DELETE:
        DeleteSelectedPackages(header->hwndFrom, *copy);
        return TRUE;
      default:
        return FALSE;
    }
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK: {
      // OK commits the copy; Cancel drops it.
      copy->ReadControls(dialog);
      DialogExtraWorkingData* data = WorkingData(dialog);
      // The data pointer needs no test here, since the copy found above came from the same object.
      if (auto* edited = reinterpret_cast<QRNAIForm*>(data->m_first)) edited->CopyComponent(copy);
      // EndDialog only ends the modal loop. The copy lives on until WM_DESTROY, on this path and
      // on Cancel.
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case kNewPackageCommand:
    case kEditPackageCommand:
    case kDeletePackageCommand:
    case kAddPackageCommand: {
      // The commands of menu 3120; the dialog has no other list.
      const int command = LOWORD(wParam);
      if (command == kNewPackageCommand) AddNewPackage(dialog, *copy);
      if (command == kEditPackageCommand) EditSelectedPackage(dialog);
      if (command == kDeletePackageCommand) DeleteSelectedPackages(GetDlgItem(dialog, kPackageList), *copy);
      if (command == kAddPackageCommand) AddChosenPackage(dialog, *copy);
      return TRUE;
    }
    case kTrainingCheck:
      if (HIWORD(wParam) == BN_CLICKED) EnableTraining(dialog);
      return TRUE;
    case kMoveUpButton:
    case kMoveDownButton:
      if (HIWORD(wParam) == BN_CLICKED) MoveSelectedPackage(dialog, *copy, LOWORD(wParam) == kMoveUpButton);
      return TRUE;
    case kAggroRadiusCheck:
      // The component's own handler switches the radius edits. It gets no result pointer, as the
      // message is answered here.
      copy->HandleComponentDialogMessage(dialog, message, wParam, lParam, nullptr);
      return TRUE;
    default:
      return FALSE;
  }
}
