// The form-ID list windows (see IDListViewDialog.h).

#include "Mondrel/misc/DialogFramework/IDListViewDialog.h"

#include <cstdio>
#include <set>
#include <vector>

#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/MainWindow/OpenWindowsDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNFormIDListView.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr int kOK = 1;
constexpr int kCancel = 2;
// The form list's context menu and the commands that act on the list.
constexpr int kPopupMenu = 3114;
constexpr uint32_t kDuplicateCommand = 248;
constexpr uint32_t kUndoCheckOutCommand = 247;
constexpr uint32_t kUseInfoCommand = 40237;

// Windows enter at WM_INITDIALOG and leave at the end of DestroyListWindow. EndWindow looks here
// to choose how to close, and FindIDListViewWindow searches these windows only.
std::set<HWND> g_modelessWindows;
// Tells WM_INITDIALOG that the window being made is modeless. It is cleared there before
// InitWindow runs, so a modal list opened during that setup is not counted as modeless.
bool g_creatingModeless = false;
// One list window drags at a time: these are process-wide.
bool g_dragging = false;
// Up while SelectFormRow clicks a row by program, so that BeginDrag does not take the click for a
// drag.
bool g_ignoreNextBeginDrag = false;
// Lets the 'D' key that HandleMenuCommand sends count as Ctrl+D although Ctrl is not held.
bool g_duplicateFromMenu = false;

HWND List(HWND window) { return GetDlgItem(window, kIDListViewList); }

// Null until InitWindow has added the element, which is why the callers test it even in messages
// that arrive early.
DialogExtraParam* Param(HWND window) {
  return static_cast<DialogExtraParam*>(QRNDialog::GetExtraData(window, kDialogExtraParam));
}

// Null when the window has no working copy or when that copy is not a form with a list view.
QRNFormIDListView* WorkingCopy(HWND window) {
  return dynamic_cast<QRNFormIDListView*>(QRNDialog::GetLocalCopyForm(window));
}

const char* EditorIDOf(const QRNForm* form) {
  const char* id = form != nullptr ? form->GetFormEditorID() : nullptr;
  return id != nullptr ? id : "";
}

// The list passes the two rows' item data, which here are the form pointers, and the sort key that
// Sort read from the list.
int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM key) {
  return QRNDialog::CompareFormsForSort(reinterpret_cast<QRNForm*>(first), reinterpret_cast<QRNForm*>(second),
                                        int32_t(key));
}

// The key sits in the list's user data: its size is the column number plus one and its sign the
// direction, so 3 and -3 both sort by column 2. It must be set before the first Fill.
void Sort(HWND list) {
  SendMessageA(list, LVM_SORTITEMS, WPARAM(GetWindowLongPtrA(list, GWLP_USERDATA)),
               reinterpret_cast<LPARAM>(&CompareRows));
}

void Fill(HWND window) {
  QRNFormIDListView* copy = WorkingCopy(window);
  if (copy == nullptr) return;
  char pattern[260];
  const char* filter = QRNDialog::GetWildcardFilterText(window, kIDListViewFilter, pattern, sizeof(pattern));
  copy->FillListView(List(window), filter);
  // The rows are sorted again after each fill, so a changed filter keeps the column order the user
  // chose.
  Sort(List(window));
}

bool IsOKEnabled(HWND window) {
  HWND ok = GetDlgItem(window, kOK);
  return ok != nullptr && IsWindowEnabled(ok);
}

// The shown form takes the working copy's edits when it differs and can be
// checked out; a form that cannot be checked out keeps its own data and the
// user is told who holds it.
void CommitShownForm(HWND window, int row) {
  // Moving the focus to the list makes an edit control that had it finish its kill-focus handling
  // before the page is read below.
  SetFocus(List(window));
  QRNForm* copy = QRNDialog::GetLocalCopyForm(window);
  DialogExtraParam* param = Param(window);
  if (copy == nullptr || param == nullptr || param->m_form == nullptr) return;
  // With OK disabled the form is held by someone else, so the page is not read and the copy stays
  // as ShowForm filled it, apart from a rename.
  if (IsOKEnabled(window)) copy->GetFormDialog(window);
  QRNForm* shown = param->m_form;
  if (!shown->IsDifferentForm(copy)) return;
  if (!shown->TryCheckOut()) {
    char user[128] = "";
    shown->GetCheckOutUserName(user, sizeof(user));
    ReportWarning(WarningCategory::Editor, "Changes to form '%s' (%08X) were not kept: it could not be checked out (%s).",
                  EditorIDOf(shown), shown->GetFormID(), user[0] != '\0' ? user : "no user");
    return;
  }
  shown->SetAltered(true);
  shown->CopyForm(copy);
  shown->SetAltered(true);
  // The row's text comes from the form, so it must be redrawn after the copy. A row of -1 means
  // the caller knows no row, and nothing is redrawn.
  if (row >= 0) SendMessageA(List(window), LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
}

void ShowForm(HWND window, QRNForm* form) {
  QRNForm* copy = QRNDialog::GetLocalCopyForm(window);
  DialogExtraParam* param = Param(window);
  if (copy == nullptr || param == nullptr || form == nullptr) return;
  // The form is recorded before the page is filled, so anything that asks for the shown form
  // during SetFormDialog gets the new one.
  param->m_form = form;
  copy->CopyForm(form);
  copy->SetAltered(true);
  copy->SetFormDialog(window);
  char title[300];
  if (form->IsNotCheckedOutByOther()) {
    const char* id = EditorIDOf(form);
    // A form without an editor ID gets a title such as "Weapon: EMPTY", where the part before the
    // colon is its type name.
    std::snprintf(title, sizeof(title), "%s: %s", form->GetTypeName(), id[0] != '\0' ? id : "EMPTY");
    // The OK button doubles as the editable mark: CommitShownForm, PressCancel and the colour
    // messages read its state, so it has to be set for each form shown.
    EnableWindow(GetDlgItem(window, kOK), TRUE);
  } else {
    char user[128] = "";
    form->GetCheckOutUserName(user, sizeof(user));
    std::snprintf(title, sizeof(title), "(%08X) '%s' checked out by %s.", form->GetFormID(), EditorIDOf(form), user);
    EnableWindow(GetDlgItem(window, kOK), FALSE);
  }
  SetWindowTextA(window, title);
  SetFocus(List(window));
}

// Commits the shown form by taking the focus off its row.
void CommitFocusedRow(HWND window) {
  HWND list = List(window);
  // Without a focused row there is nothing to commit, since the form of a row was already
  // committed when that row lost the focus.
  const int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
  if (row < 0) return;
  LVITEMA state{};
  state.stateMask = LVIS_FOCUSED;
  state.state = 0;
  // The list answers with LVN_ITEMCHANGED before this call returns, and HandleListNotify then runs
  // CommitShownForm. The edits are therefore in the form on return, if it could be checked out,
  // and m_form still names that form.
  SendMessageA(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&state));
}

void SelectFormRow(HWND window, QRNForm* form) {
  HWND list = List(window);
  int row = form != nullptr ? ListViewFindItemByData(list, form) : -1;
  // A null form, or one that is not among the rows, falls back to the first row.
  if (row < 0) row = 0;
  // A begin-drag that the click itself raises is not the user's; the window
  // manager raises it during the click, so the flag ends with it.
  g_ignoreNextBeginDrag = true;
  // The click gives the row the focus, and that change is what loads the form into the page
  // through ShowForm.
  ListViewClickItem(list, row);
  g_ignoreNextBeginDrag = false;
}

void Refresh(HWND window) {
  if (QRNFormIDListView* copy = WorkingCopy(window)) copy->RefreshListView(List(window));
}

void InsertNewForm(HWND window) {
  // The form on the page is committed first, because the steps below refill the list and move on
  // to another form.
  CommitFocusedRow(window);
  char name[260] = "";
  QRNDialog::TextInputParams params;
  params.m_title = "New Form Editor ID";
  params.m_size = sizeof(name);
  params.m_buffer = name;
  // The result 1 means the name was confirmed; anything else leaves without making a form.
  if (DialogBoxParamA(nullptr, MAKEINTRESOURCEA(QRNDialog::kTextInputDialog), window, &QRNDialog::TextInputDlgProc,
                      reinterpret_cast<LPARAM>(&params)) != 1) {
    return;
  }
  // Editor IDs are looked up across all form types, so the message names the type of the form that
  // has the ID already.
  if (QRNForm* existing = QRNForm::LookupByEditorID(name)) {
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    const char* type = handler != nullptr ? handler->GetFactoryName(existing->GetFormType()) : nullptr;
    char text[512];
    std::snprintf(text, sizeof(text), "Form's ID is not unique!\nPrevious form is type %s.",
                  type != nullptr ? type : "UNKNOWN");
    MessageBoxA(window, text, "Form Editor ID Error", MB_OK | MB_ICONWARNING);
    return;
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  DialogExtraParam* param = Param(window);
  QRNForm* form = handler != nullptr && param != nullptr ? handler->CreateFormByType(uint8_t(param->m_formType)) : nullptr;
  if (form == nullptr) return;
  form->SetEditorID(name);
  form->SetAltered(true);
  form->TryCheckOut();
  // The form has its ID and its altered mark before the data handler gets it, and it must be there
  // before Refresh for the list to find it.
  handler->AddForm(form);
  Refresh(window);
  // InitWindow disables the controls of a window whose list starts empty, so the first new form
  // has to enable them again. This comes before the selection, because ShowForm then sets the OK
  // button to suit the form.
  EnableChildWindows(window, true);
  SelectFormRow(window, form);
}

void DeleteSelectedForm(HWND window) {
  auto* form = static_cast<QRNForm*>(ListViewGetSelectedData(List(window)));
  // A form held by another user, or one that cannot be checked out, is left alone without a
  // message.
  if (form == nullptr || !form->IsNotCheckedOutByOther() || !form->TryCheckOut()) return;
  form->SetAltered(true);
  // The form is only marked deleted and stays in memory, so pointers to it, m_form among them,
  // remain valid.
  form->SetDeleted(true);
  Refresh(window);
}

void DuplicateShownForm(HWND window) {
  // Commits the page first, so the duplicate is made from the form with the user's latest edits in
  // it.
  CommitFocusedRow(window);
  DialogExtraParam* param = Param(window);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNForm* shown = param != nullptr ? param->m_form : nullptr;
  if (shown == nullptr || handler == nullptr) return;
  QRNDuplicateMap map(701);
  if (QRNForm* duplicate = shown->CreateDuplicate(true, &map)) {
    duplicate->SetAltered(true);
    duplicate->TryCheckOut();
    handler->AddForm(duplicate);
    Refresh(window);
    // The original is selected again, not the duplicate, so the page goes on showing the form the
    // user was editing.
    SelectFormRow(window, shown);
  }
  // Runs even when no duplicate was made, because the map was already handed to CreateDuplicate.
  QRNForm::FinishDuplicates(&map);
}

// EndDialog is meant for windows run by DialogBoxParamA; a modeless one has to be destroyed, and
// its result is dropped.
void EndWindow(HWND window, INT_PTR result) {
  const bool modeless = g_modelessWindows.count(window) != 0;
  if (modeless) {
    DestroyWindow(window);
  } else {
    EndDialog(window, result);
  }
}

void PressOK(HWND window) {
  CommitFocusedRow(window);
  DialogExtraParam* param = Param(window);
  // The pointer is read before the window ends, because destroying the window also destroys the
  // extra list that holds the parameter. In a modal window it becomes the return value of
  // OpenIDListViewDialog.
  QRNForm* shown = param != nullptr ? param->m_form : nullptr;
  RedrawObjectWindows();
  EndWindow(window, reinterpret_cast<INT_PTR>(shown));
}

void PressCancel(HWND window) {
  QRNForm* copy = QRNDialog::GetLocalCopyForm(window);
  DialogExtraParam* param = Param(window);
  QRNForm* shown = param != nullptr ? param->m_form : nullptr;
  // The question concerns just the form on the page. Forms shown earlier were committed when their
  // rows lost the focus, so Cancel does not take those edits back.
  if (IsOKEnabled(window) && copy != nullptr && shown != nullptr) {
    copy->GetFormDialog(window);
    if (shown->IsDifferentForm(copy)) {
      char text[512];
      std::snprintf(text, sizeof(text), "Form '%s' (%08X) has changed. Save changes?", EditorIDOf(shown),
                    shown->GetFormID());
      const int answer = MessageBoxA(window, text, "Confirm", MB_YESNOCANCEL);
      // Cancel in the question keeps the window open with the page as it is, while No closes it
      // and drops the edits.
      if (answer == IDCANCEL) return;
      if (answer == IDYES && shown->TryCheckOut()) {
        shown->CopyForm(copy);
        shown->SetAltered(true);
      }
    }
  }
  EndWindow(window, 0);
}

bool InitWindow(HWND window, const IDListViewDialogParams* params) {
  if (params == nullptr) {
    ReportWarning(WarningCategory::Default, "Dialog box instantiated incorrectly.");
    return false;
  }
  QRNDialog::AddOpenFormDialog(window);
  BaseExtraList* extra = QRNDialog::CreateExtraList(window);
  if (extra == nullptr) return false;
  // The parameter element and the working copy must both be in the extra list before the list is
  // filled or a row selected, because Fill and ShowForm look them up there and do nothing without
  // them.
  extra->AddExtra(new DialogExtraParam(params->m_formType, params->m_firstForm, params->m_listLocked,
                                       params->m_reserved));
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNForm* copy = handler != nullptr ? handler->CreateFormByType(params->m_formType) : nullptr;
  // The cast gives null both for a form that was not made and for one of the wrong kind; deleting
  // a null copy does nothing.
  if (dynamic_cast<QRNFormIDListView*>(copy) == nullptr) {
    delete copy;
    ReportWarning(WarningCategory::Default, "Dialog box IDListView template instantiated for invalid form type.");
    return false;
  }
  copy->MakeTemporary();
  extra->AddExtra(DialogExtraLocalCopy::Create(copy));
  AttachComponentPopupMenu(window, kPopupMenu);
  HWND list = List(window);
  copy->SetupListViewColumns(list);
  // Key 1 sorts by column 0. It is set ahead of Fill, whose sort already reads it.
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
  Fill(window);
  if (SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 0) {
    // With no form to show, the page displays the blank copy and is disabled. Cancel and the list
    // stay usable, so the window can be closed and Insert can still make the first form.
    copy->SetFormDialog(window);
    EnableChildWindows(window, false);
    EnableWindow(GetDlgItem(window, kCancel), TRUE);
    EnableWindow(list, TRUE);
  } else {
    SelectFormRow(window, params->m_firstForm);
  }
  // The lock comes last because the branch for an empty list enables the list again, and because
  // the first row had to be selected before.
  if (params->m_listLocked != 0) EnableWindow(list, FALSE);
  g_dragging = false;
  ShowWindow(window, SW_SHOW);
  RefreshOpenWindowsDialog();
  return true;
}

void TakeFocusOffControls(HWND window) {
  HWND focus = GetFocus();
  // The focus is dropped only when it lies in this window, so another window that has it is not
  // disturbed.
  if (focus != nullptr && (focus == window || IsChild(window, focus))) SetFocus(nullptr);
}

void EndDrag() {
  // Undoes what BeginDrag set up: the splitter bars, the flag, the cursor and the mouse capture.
  SetSplitterBarsEnabled(true);
  g_dragging = false;
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  ReleaseCapture();
}

// LVN_BEGINDRAG: the shown form becomes the drag group while the primary
// button is down.
void BeginDrag(HWND window) {
  if (g_ignoreNextBeginDrag) {
    g_ignoreNextBeginDrag = false;
    return;
  }
  QRNObjectGroup& group = ObjectWindow::GetDragGroup();
  // Cleared before the tests below, so a drag that is refused leaves no objects of an earlier one
  // in the group.
  group.Clear(false);
  // GetAsyncKeyState reports the physical buttons and ignores the swap setting, so the primary
  // button is worked out here.
  const int primary = GetSystemMetrics(SM_SWAPBUTTON) != 0 ? VK_RBUTTON : VK_LBUTTON;
  if ((GetAsyncKeyState(primary) & 0x8000) == 0) return;
  DialogExtraParam* param = Param(window);
  if (param == nullptr || param->m_form == nullptr) return;
  group.AddObject(param->m_form, false);
  g_dragging = true;
  SetSplitterBarsEnabled(false);
  SetCursor(LoadEditorCursor(kDragRefusedCursor));
  // The capture sends mouse moves and the button release to this window wherever the pointer is;
  // the dialog procedure tracks and ends the drag from them.
  SetCapture(window);
}

void TrackDrag(HWND window, POINT screenPoint) {
  DialogExtraParam* param = Param(window);
  ObjectWindow::ShowDragCursor(param != nullptr ? uint8_t(param->m_formType) : uint8_t(0), screenPoint);
}

// NM_RCLICK: menu 3114 for the selected form at the cursor, noting the list
// as the menu's source.
void ShowContextMenu(HWND window) {
  DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, kPopupMenu);
  if (menu == nullptr || menu->m_subMenu == nullptr) return;
  // HandleMenuCommand later asks for this source and acts only if it is the list.
  menu->m_reserved = uint32_t(kIDListViewList);
  POINT cursor = {};
  GetCursorPos(&cursor);
  QRNDialog::TrackSelectedFormPopupMenu(menu->m_subMenu, cursor, window, List(window));
}

// LVN_ENDLABELEDIT: renames the shown form through the working copy; true
// when the list keeps the new label.
bool RenameShownForm(HWND window, const NMLVDISPINFOA* info) {
  // The list passes a null text when the user cancels the label edit.
  if (info == nullptr || info->item.pszText == nullptr || info->item.iItem < 0) return false;
  QRNForm* copy = QRNDialog::GetLocalCopyForm(window);
  DialogExtraParam* param = Param(window);
  if (copy == nullptr || param == nullptr) return false;
  const char* text = info->item.pszText;
  if (MessageBoxA(window, "This will change the name of the current form you are editing rather than creating a new one.",
                  "警告", MB_YESNO | MB_ICONWARNING) != IDYES) {
    return false;
  }
  QRNForm* other = text[0] != '\0' ? QRNForm::LookupByEditorID(text) : nullptr;
  // Finding the shown form itself is no clash, so confirming the label unchanged passes. An empty
  // label skips the lookup.
  if (other != nullptr && other != param->m_form) {
    char message[600];
    std::snprintf(message, sizeof(message), "Form ID '%s' is not unique!\nPrevious form is type %s.", text,
                  other->GetTypeName());
    MessageBoxA(window, message, "Form Editor ID Error", MB_OK | MB_ICONWARNING);
    return false;
  }
  // The new ID goes into the working copy only. Taking the focus off the row then commits the
  // copy, which differs from the form by its ID, and so the rename follows the same check-out rule
  // as other edits.
  copy->SetEditorID(text);
  TakeFocusOffControls(window);
  CommitFocusedRow(window);
  return true;
}

// Sends the window the notification the list itself would send for a key press, so menu commands
// and keys share the code in HandleListNotify. The message is handled before this returns, so the
// local structure lives long enough.
void SendListKey(HWND window, WORD key) {
  NMLVKEYDOWN down{};
  down.hdr.hwndFrom = List(window);
  down.hdr.idFrom = UINT_PTR(kIDListViewList);
  down.hdr.code = LVN_KEYDOWN;
  down.wVKey = key;
  SendMessageA(window, WM_NOTIFY, WPARAM(kIDListViewList), reinterpret_cast<LPARAM>(&down));
}

// Shows the selected row's form anew in the controls, without committing
// the controls into it first.
void ReshowSelectedRow(HWND window) {
  HWND list = List(window);
  auto* form = static_cast<QRNForm*>(ListViewGetSelectedData(list));
  const int row = form != nullptr ? ListViewFindItemByData(list, form) : -1;
  if (row < 0) return;
  // With no shown form CommitShownForm returns early, so clearing the focus below does not write
  // the stale page back into the form.
  if (DialogExtraParam* param = Param(window)) param->m_form = nullptr;
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = 0;
  SendMessageA(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&state));
  // The row has lost its focus, so the click counts as a focus change again and ShowForm reloads
  // the page from the form.
  SelectFormRow(window, form);
}

// The commands of menu 3114: they act when the menu was last opened from the
// list and then forget its source. False for every other command, and for
// these when the menu was not opened from the list (the working copy gets them).
bool HandleMenuCommand(HWND window, uint32_t command) {
  const bool isListCommand = command == kListMenuNewCommand || command == kDuplicateCommand || command == kListMenuDeleteCommand;
  if (!isListCommand && !QRNDialog::IsFormListMenuCommand(command)) return false;
  if (GetComponentPopupMenuControl(window, kPopupMenu) != kIDListViewList) return false;
  // The source is cleared before the command runs, so one opening of the menu serves one command.
  SetComponentPopupMenuControl(window, kPopupMenu, 0);
  if (isListCommand) {
    // The flag matters only for the length of SendListKey, which returns after the key was
    // handled; left set, a plain D in the list would duplicate.
    g_duplicateFromMenu = command == kDuplicateCommand;
    SendListKey(window, command == kListMenuNewCommand ? WORD(VK_INSERT) : command == kListMenuDeleteCommand ? WORD(VK_DELETE) : WORD('D'));
    g_duplicateFromMenu = false;
    return true;
  }
  QRNDialog::HandleFormListMenuCommandForSelection(List(window), command);
  // Undoing a check-out can change the form's data, so the page is loaded anew and its old
  // contents are not committed.
  if (command == kUndoCheckOutCommand) ReshowSelectedRow(window);
  return true;
}

void DestroyListWindow(HWND window) {
  if (g_dragging && GetCapture() == window) EndDrag();
  // The controls lose the focus while the working copy and the parameter still exist, so their
  // kill-focus handlers can use them; the extra list is destroyed further down.
  TakeFocusOffControls(window);
  QRNDialog::RemoveOpenFormDialog(window);
  QRNDialog::CleanUpFormDialog(window);
  QRNDialog::DestroyExtraList(window);
  RefreshOpenWindowsDialog();
  g_modelessWindows.erase(window);
}

// True means the notification is finished. False lets the dialog procedure go on, in the end to
// the form's own handler.
bool HandleListNotify(HWND window, NMHDR* header) {
  switch (header->code) {
    case LVN_ITEMCHANGED: {
      auto* change = reinterpret_cast<NMLISTVIEW*>(header);
      if ((change->uChanged & LVIF_STATE) == 0) return false;
      // The focus, not the selection, decides which form is shown. When it moves from row 2 to row
      // 5, the change for row 2 has had set and has clear and commits its form; the change for row
      // 5 is the reverse and shows the new one. A change of selection alone does neither.
      const bool had = (change->uOldState & LVIS_FOCUSED) != 0;
      const bool has = (change->uNewState & LVIS_FOCUSED) != 0;
      if (had && !has) CommitShownForm(window, change->iItem);
      if (!had && has) ShowForm(window, reinterpret_cast<QRNForm*>(change->lParam));
      return true;
    }
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
      if (auto* form = reinterpret_cast<QRNForm*>(info->item.lParam)) form->GetListViewItemText(info);
      return true;
    }
    case LVN_ENDLABELEDITA:
      // The list reads its answer from DWLP_MSGRESULT, since the procedure's own TRUE only says
      // that the message was handled.
      SetWindowLongPtrA(window, DWLP_MSGRESULT,
                        RenameShownForm(window, reinterpret_cast<NMLVDISPINFOA*>(header)) ? TRUE : FALSE);
      return true;
    case NM_RCLICK:
      ShowContextMenu(window);
      return true;
    case LVN_BEGINDRAG:
      BeginDrag(window);
      return true;
    case NM_CUSTOMDRAW:
      SetWindowLongPtrA(window, DWLP_MSGRESULT,
                        QRNDialog::HandleFormListCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header)));
      return true;
    case LVN_GETINFOTIPA:
      QRNDialog::HandleFormListInfoTip(reinterpret_cast<NMLVGETINFOTIPA*>(header));
      return true;
    case LVN_COLUMNCLICK: {
      HWND list = header->hwndFrom;
      const int key = int(GetWindowLongPtrA(list, GWLP_USERDATA));
      const int wanted = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem + 1;
      // Adding one to the column keeps column 0 apart, because 0 has no sign to flip. From key 1 a
      // click on column 2 gives 3, a second click -3 and a third 3 again.
      SetWindowLongPtrA(list, GWLP_USERDATA, (key == wanted || key == -wanted) ? -key : wanted);
      Sort(list);
      return true;
    }
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
      const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
      if (key == VK_INSERT) {
        InsertNewForm(window);
      } else if (key == VK_DELETE) {
        DeleteSelectedForm(window);
      } else if (key == 'D' && (control || g_duplicateFromMenu)) {
        DuplicateShownForm(window);
      } else if (key == VK_F2) {
        const int row = int(SendMessageA(header->hwndFrom, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
        // Starts the label edit on the focused row; its end arrives as LVN_ENDLABELEDIT and goes
        // to RenameShownForm.
        if (row >= 0) SendMessageA(header->hwndFrom, LVM_EDITLABELA, WPARAM(row), 0);
      } else if (key == VK_F1) {
        if (SendMessageA(header->hwndFrom, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED) >= 0) {
          // Use information acts on the list's selection, as from the menu.
          SetComponentPopupMenuControl(window, kPopupMenu, kIDListViewList);
          // HandleMenuCommand accepts the command only with the list noted as the menu's source,
          // so the source is set just before.
          SendMessageA(window, WM_COMMAND, kUseInfoCommand, 0);
        }
      } else if (key == VK_F5 && control) {
        ExportListViewToTextFile(header->hwndFrom);
      } else {
        return false;
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Two form types have templates of their own and the rest are looked up. A result of 0 makes
// OpenIDListViewDialog return without opening a window.
int GetIDListViewTemplate(uint8_t formType) {
  if (formType == kFormTypeGMST) return 170;
  if (formType == kFormTypeAVIF) return 3281;
  return QRNDialog::GetDialogTemplateForFormType(formType);
}

INT_PTR OpenIDListViewDialog(uint8_t formType, QRNForm* firstForm, HWND parent, bool modal, bool listLocked) {
  const int resource = GetIDListViewTemplate(formType);
  if (resource == 0) return 0;
  IDListViewDialogParams params;
  params.m_formType = formType;
  params.m_firstForm = firstForm;
  params.m_listLocked = listLocked ? 1 : 0;
  // Both creation calls send WM_INITDIALOG before they return, and InitWindow takes what it needs
  // then, so a local structure is enough.
  const LPARAM argument = reinterpret_cast<LPARAM>(&params);
  if (modal) {
    const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(resource), parent, &IDListViewDlgProc, argument);
    // DialogBoxParamA gives -1 when the dialog could not be made; callers see 0 for that, as for
    // Cancel, and otherwise the form's pointer.
    return result == -1 ? 0 : result;
  }
  g_creatingModeless = true;
  CreateDialogParamA(nullptr, MAKEINTRESOURCEA(resource), parent, &IDListViewDlgProc, argument);
  // Clears the flag also when creation failed before WM_INITDIALOG, so the next modal list is not
  // taken for a modeless one.
  g_creatingModeless = false;
  return 0;
}

INT_PTR CALLBACK IDListViewDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (g_creatingModeless) g_modelessWindows.insert(window);
      g_creatingModeless = false;
      InitWindow(window, reinterpret_cast<const IDListViewDialogParams*>(lParam));
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header != nullptr && header->idFrom == UINT_PTR(kIDListViewList) && HandleListNotify(window, header)) {
        return TRUE;
      }
      // Ctrl+F5 exports any list view of the window.
      if (header != nullptr && header->code == LVN_KEYDOWN &&
          reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_F5 && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        ExportListViewToTextFile(header->hwndFrom);
        return TRUE;
      }
      break;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // The shown form belongs to another user: its controls are greyed.
      if (Param(window) != nullptr && !IsOKEnabled(window)) {
        // A zero brush falls through, so the form's own handler can still colour the control.
        if (const INT_PTR brush = QRNDialog::ReadOnlyControlColor(reinterpret_cast<HDC>(wParam))) return brush;
      }
      break;
    case WM_COMMAND:
      if (LOWORD(wParam) == kIDListViewFilter && HIWORD(wParam) == EN_CHANGE) {
        // The refill drops the rows without a focus change: the shown form keeps its edits first.
        CommitFocusedRow(window);
        Fill(window);
        return TRUE;
      }
      // The high word is 0 for a button click, and also when Enter or Escape stands in for OK or
      // Cancel.
      if (LOWORD(wParam) == kOK && HIWORD(wParam) == 0) {
        PressOK(window);
        return TRUE;
      }
      if (LOWORD(wParam) == kCancel && HIWORD(wParam) == 0) {
        PressCancel(window);
        return TRUE;
      }
      if (HIWORD(wParam) == 0 && HandleMenuCommand(window, LOWORD(wParam))) return TRUE;
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (g_dragging && GetCapture() == window) {
        // During capture the pointer may be left of or above the window, so the words are read as
        // signed: 0xFFF6 means -10, not 65526.
        POINT point = {int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
        ClientToScreen(window, &point);
        if (message == WM_MOUSEMOVE) {
          TrackDrag(window, point);
        } else if ((message == WM_RBUTTONUP) == (GetSystemMetrics(SM_SWAPBUTTON) != 0)) {
          // The drop needs the group and comes first; EndDrag then releases the capture, after
          // which the test above no longer holds.
          ObjectWindow::DropDragGroup(point);
          EndDrag();
        }
        return TRUE;
      }
      break;
    case WM_DESTROY:
      DestroyListWindow(window);
      return TRUE;
    default:
      break;
  }
  INT_PTR result = 1;
  // What nothing above has handled goes to the form's own handler. A result of 0 counts as not
  // handled and leaves the message to the default dialog processing.
  if (QRNDialog::CallFormDialogHandler(window, message, wParam, lParam, &result) && result != 0) {
    SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return result;
  }
  return FALSE;
}

// Finds an open modeless list of this form type; a modal one is not in the set. Null when there is
// none.
HWND FindIDListViewWindow(uint8_t formType) {
  for (HWND window : g_modelessWindows) {
    const DialogExtraParam* param = Param(window);
    if (param != nullptr && uint8_t(param->m_formType) == formType && IsWindow(window)) return window;
  }
  return nullptr;
}

// Commits the page without redrawing a row, as -1 says the row is not known.
void CommitIDListViewShownForm(HWND window) { CommitShownForm(window, -1); }
