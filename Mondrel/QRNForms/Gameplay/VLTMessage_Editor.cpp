/*
 * Edits a message form in its dialog: icon, quest, flags, display time and a list of buttons, each
 * with a text and conditions. The text edit and the conditions panel serve one current button at a
 * time, whose pointer is kept in the dialog's extra data. Focusing a list row makes its button
 * current and loads it; before the list is rebuilt or another row takes focus, StoreButtonText
 * saves the edit. HandleMessage offers a message to the dialog's own controls, then to the current
 * button's conditions, then to the form part. Button changes reach the form at once, while icon,
 * quest and display time wait for GetFormDialog.
 */
#include "Mondrel/QRNForms/Gameplay/VLTMessage_Editor.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTMessage.h"
#include "QRNShared/misc/GameSettingCollection.h"

#include "Platform/Win32/Win32CommonControls.h"

// The dialog's helpers (named, as the unity batches share one scope).
namespace message_dialog {

using Editor = VLTMessageEditor;

// The first open message dialog (cleared when it closes).
HWND g_messageDialog = nullptr;
// The dialog whose button list opened popup menu 270; its commands go to that list.
HWND g_buttonMenuDialog = nullptr;

// Looked up at each call, so a changed setting counts from the next insert; 10 when the collection
// or the setting is absent.
int MaxButtons() {
  const GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find("iMessageBoxMaxItems") : nullptr;
  return setting != nullptr ? setting->GetInt() : 10;
}

// The extra character is room for the terminator that GetWindowTextA writes. The reported length
// may exceed the real one, so the string is cut at the terminator afterwards. A missing control
// gives an empty string.
std::string MessageItemText(HWND window, int id) {
  HWND item = GetDlgItem(window, id);
  if (item == nullptr) return std::string();
  std::string text(size_t(GetWindowTextLengthA(item)) + 1, '\0');
  GetWindowTextA(item, text.data(), int(text.size()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Null until SetFormDialog has added the data.
DialogExtraDialogData* CurrentData(HWND window) {
  return static_cast<DialogExtraDialogData*>(QRNDialog::GetExtraData(window, kDialogExtraDialogData));
}

// The current button, when it still is one of the message's.
MessageButton* CurrentButton(VLTMessage* form, HWND window) {
  // The stored pointer may outlast its button, so it is looked up in the form before anyone uses
  // it. Callers get null for a stale pointer, for no current button and for a dialog without the
  // data.
  DialogExtraDialogData* data = CurrentData(window);
  auto* button = data != nullptr ? reinterpret_cast<MessageButton*>(data->m_word) : nullptr;
  return form->IndexOfButton(button) >= 0 ? button : nullptr;
}

// Without the extra data the choice is dropped, so SetFormDialog adds the data before it clicks
// the first row.
void SetCurrentButton(HWND window, MessageButton* button) {
  if (DialogExtraDialogData* data = CurrentData(window)) data->m_word = reinterpret_cast<uintptr_t>(button);
}

// The edit's text goes into the current button (none for an empty edit).
void StoreButtonText(VLTMessage* form, HWND window) {
  // Must run while the edit still shows the current button, so before a row click loads another
  // text into it.
  MessageButton* button = CurrentButton(form, window);
  if (button == nullptr) return;
  const std::string text = MessageItemText(window, Editor::kButtonTextEdit);
  button->m_text.SetText(text.empty() ? nullptr : text.c_str());
}

// A row holds just the button's pointer; GetRowText supplies its texts when the list asks. No row
// has the focus afterwards, so callers go on with ClickButtonRow or ShowNoButton.
void RefreshButtonList(VLTMessage* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kButtonList);
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < form->GetButtonCount(); ++i) ListViewInsertCallbackRow(list, form->GetButton(i), 2, -1);
}

void ShowNoButton(HWND window) {
  // Cleared before the edit is emptied: with no current button, a later StoreButtonText writes
  // nothing, and the empty edit cannot wipe a button's text.
  SetCurrentButton(window, nullptr);
  SetDlgItemTextA(window, Editor::kButtonTextEdit, "");
  EnableWindow(GetDlgItem(window, Editor::kButtonTextEdit), FALSE);
  // Filling from an empty condition removes the previous button's rows from the panel.
  QRNCondition empty;
  empty.FillConditionsPanel(window, true);
  ConditionsPanel::EnableConditionControls(window, false);
}

// Callers rely on the LVN_ITEMCHANGED that follows from the focus change: its handler is the one
// place that makes a button current and loads its text and conditions.
void ClickButtonRow(HWND window, int row) { ListViewClickItem(GetDlgItem(window, Editor::kButtonList), row); }

void ShowCounter(VLTMessage* form, HWND window) {
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", int(form->QRNDescription::GetDescription().GetLength()),
                Editor::kNotificationLength);
  SetDlgItemTextA(window, Editor::kTextCounter, text);
}

// The controls only a notification uses.
void ShowKindControls(VLTMessage* form, HWND window) {
  // Asks the form and not the check box, so the flag must be set in the form before this call.
  const bool notification = !form->IsMessageBox();
  EnableWindow(GetDlgItem(window, Editor::kDisplayTimeEdit), notification ? TRUE : FALSE);
  ShowWindow(GetDlgItem(window, Editor::kTextCounter), notification ? SW_SHOW : SW_HIDE);
  if (notification) {
    ShowCounter(form, window);
    // Turning a message box back into a notification shows the time stored in the form again.
    SetDlgItemInt(window, Editor::kDisplayTimeEdit, form->GetDisplayTime(), FALSE);
  }
}

void MoveCurrentButton(VLTMessage* form, HWND window, bool up) {
  MessageButton* button = CurrentButton(form, window);
  if (button == nullptr) return;
  // Saved first, because the click at the end loads the edit from the button again. The pointer
  // stays valid through the move, so looking up its index afterwards gives the new row.
  StoreButtonText(form, window);
  form->MoveButton(button, up);
  RefreshButtonList(form, window);
  ClickButtonRow(window, form->IndexOfButton(button));
}

void InsertButton(VLTMessage* form, HWND window) {
  if (int(form->GetButtonCount()) >= MaxButtons()) {
    MessageBoxA(window, "Maximum number of items reached.", "Error", MB_OK);
    return;
  }
  StoreButtonText(form, window);
  // The current button, which may be null, tells the form where the new one goes.
  MessageButton* made = form->InsertButton(CurrentButton(form, window));
  RefreshButtonList(form, window);
  // ShowNoButton may have disabled the edit, and the row's focus handler enables only the
  // condition controls.
  EnableWindow(GetDlgItem(window, Editor::kButtonTextEdit), TRUE);
  ClickButtonRow(window, form->IndexOfButton(made));
}

void DeleteSelectedButtons(VLTMessage* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kButtonList);
  std::vector<MessageButton*> selected;
  int last = -1;
  // Starting from -1 makes the search include row 0; it returns -1 after the last selected row.
  // The pointers are gathered before anything is removed, as row numbers no longer match the
  // form's indices after the first removal.
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    selected.push_back(static_cast<MessageButton*>(ListViewGetItemData(list, row)));
    last = row;
  }
  if (selected.empty()) return;
  // The current button need not be among the selected ones, and its typed text must survive the
  // rebuild.
  StoreButtonText(form, window);
  const MessageButton* current = CurrentButton(form, window);
  for (MessageButton* button : selected) {
    if (button == current) {
      // The panel lets go of the button's conditions before the button itself is removed.
      ConditionsPanel::ClearCurrentConditionItem(window);
      SetCurrentButton(window, nullptr);
    }
    form->RemoveButton(button);
  }
  RefreshButtonList(form, window);
  if (form->GetButtonCount() == 0) {
    ShowNoButton(window);
    return;
  }
  const int count = int(form->GetButtonCount());
  // Picks the row that followed the last deleted one. With rows 1, 2 and 3 of five deleted, 3 - 2
  // gives 1, where old row 4 now stands. With rows 3 and 4 deleted, 4 - 1 gives 3, past the end,
  // so the new last row 2 is clicked.
  last -= int(selected.size()) - 1;
  ClickButtonRow(window, last < count ? last : count - 1);
}

void GetRowText(VLTMessage* form, NMLVDISPINFOA* info) {
  // The list provides the buffer and its size; requests for anything but text are left unanswered.
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  auto* button = reinterpret_cast<MessageButton*>(info->item.lParam);
  const int index = form->IndexOfButton(button);
  const size_t size = size_t(info->item.cchTextMax);
  // The list can ask for a row whose button has just been removed but which is not yet gone from
  // the list. Such a row shows as empty, and its pointer is not followed.
  if (index < 0) {
    info->item.pszText[0] = '\0';
  } else if (info->item.iSubItem == 0) {
    // A question mark marks a button with conditions: the fourth button shows "3 ?" with them and
    // "3" without.
    std::snprintf(info->item.pszText, size, button->m_conditions.IsEmpty() ? "%i" : "%i ?", index);
  } else {
    const char* text = button->m_text.GetText();
    // The text goes through "%s", so percent signs in it are printed as they are.
    std::snprintf(info->item.pszText, size, "%s", text != nullptr ? text : "");
  }
}

bool HandleButtonListNotify(VLTMessage* form, HWND window, const NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOA:
      GetRowText(form, reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header)));
      return true;
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
      // Selection and focus both arrive as state changes; only a change of focus loads or stores a
      // button below.
      if ((change->uChanged & LVIF_STATE) == 0) return false;
      const bool wasFocused = (change->uOldState & LVIS_FOCUSED) != 0;
      const bool isFocused = (change->uNewState & LVIS_FOCUSED) != 0;
      // The row that loses the focus still has its button current here, so the edit's text goes to
      // the right one. The current pointer changes only when another row gains the focus.
      if (wasFocused && !isFocused) {
        StoreButtonText(form, window);
        ConditionsPanel::ClearCurrentConditionItem(window);
      } else if (!wasFocused && isFocused) {
        auto* button = reinterpret_cast<MessageButton*>(change->lParam);
        // A pointer that is no longer in the form is not made current.
        if (form->IndexOfButton(button) < 0) return false;
        SetCurrentButton(window, button);
        const char* text = button->m_text.GetText();
        SetDlgItemTextA(window, Editor::kButtonTextEdit, text != nullptr ? text : "");
        button->m_conditions.FillConditionsPanel(window, true);
        ConditionsPanel::EnableConditionControls(window, true);
      }
      return true;
    }
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
      if (key == VK_LEFT || key == VK_RIGHT) {
        MoveCurrentButton(form, window, key == VK_LEFT);
      } else if (key == VK_INSERT) {
        InsertButton(form, window);
      } else if (key == VK_DELETE) {
        DeleteSelectedButtons(form, window);
      } else {
        return false;
      }
      return true;
    }
    case NM_RCLICK:
      // A menu command arrives later with only its ID, so the dialog that opened the menu is noted
      // here and compared when the command comes.
      g_buttonMenuDialog = window;
      QRNDialog::TrackPopupMenuAtCursor(window, Editor::kPopupMenu);
      return true;
    default:
      return false;
  }
}

// The dialog's own controls; false lets the message go on to the panel and the form part.
bool HandleOwnControls(VLTMessage* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Any other list's menu takes the commands back.
    if (header->code == UINT(NM_RCLICK)) g_buttonMenuDialog = nullptr;
    // Notifications of other controls, the conditions list among them, go on to the panel and the
    // form part.
    if (header->idFrom != UINT_PTR(Editor::kButtonList)) return false;
    if (!HandleButtonListNotify(form, window, header)) return false;
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message != WM_COMMAND) return false;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if ((id == Editor::kInsertCommand || id == Editor::kDeleteCommand) && g_buttonMenuDialog == window) {
    // Cleared before acting, so one opening of the menu lets one command through to the button
    // list.
    g_buttonMenuDialog = nullptr;
    if (id == Editor::kInsertCommand) {
      InsertButton(form, window);
    } else {
      DeleteSelectedButtons(form, window);
    }
    return true;
  }
  if (id == Editor::kButtonTextEdit && code == EN_KILLFOCUS) {
    MessageButton* button = CurrentButton(form, window);
    const std::string text = MessageItemText(window, Editor::kButtonTextEdit);
    // An unchanged text is neither spell-checked again nor stored. An empty one is skipped here
    // and cleared from the button by the next StoreButtonText.
    if (button != nullptr && !text.empty() && !button->m_text.EqualsText(text.c_str())) {
      SpellCheckDialogItem(window, Editor::kButtonTextEdit);
      // Reads the edit anew after the spell check, so a correction made there is what gets stored.
      StoreButtonText(form, window);
    }
    return false;
  }
  if (id == QRNDescription::kDefaultControl && code == EN_CHANGE) {
    // Goes into the form at once because ShowCounter takes the length from the form's description.
    // Returning false lets the other handlers see the change as well.
    form->QRNDescription::SetText(MessageItemText(window, QRNDescription::kDefaultControl).c_str());
    if (!form->IsMessageBox()) ShowCounter(form, window);
    return false;
  }
  if (id == Editor::kMessageBoxCheck && code == BN_CLICKED) {
    const bool box = IsDlgButtonChecked(window, Editor::kMessageBoxCheck) == BST_CHECKED;
    // Changed in the form at once, since ShowKindControls asks the form which kind it is.
    form->SetFlags(box ? form->GetFlags() | VLTMessage::kFlagMessageBox : form->GetFlags() & ~VLTMessage::kFlagMessageBox);
    ShowKindControls(form, window);
    return true;
  }
  if (id == IDOK) {
    if (!IsValidMessageText(MessageItemText(window, QRNDescription::kDefaultControl).c_str())) {
      MessageBoxA(window,
                  "Message text has invalid formatting characters (Only %% and %f - and variants - are supported) - "
                  "or too many (maximum of 10).",
                  "Message Validation", MB_OK | MB_ICONERROR);
      // Taking the message here keeps OK from reaching the form part, so the dialog stays open for
      // the text to be corrected.
      if (result != nullptr) *result = 1;
      return true;
    }
    // A valid text falls through to false: the typed button text is saved first, then OK goes on.
    StoreButtonText(form, window);
    ConditionsPanel::ClearCurrentConditionItem(window);
  }
  return false;
}

}  // namespace message_dialog

void VLTMessageEditor::Install() {
  VLTMessage::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  VLTMessage::SetDialogFunctions(functions);
}

void VLTMessageEditor::SetFormDialog(VLTMessage* form, HWND window) {
  using namespace message_dialog;
  // A second message dialog opened meanwhile does not replace the first.
  if (g_messageDialog == nullptr) g_messageDialog = window;
  // The form part and the components: editor ID, title and text.
  form->QRNForm::SetFormDialog(window);
  if (HWND icons = GetDlgItem(window, kIconCombo)) {
    QRNDialog::FillFormComboBox(icons, kFormTypeMICN, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(icons, form->GetIcon());
  }
  if (HWND quests = GetDlgItem(window, kOwnerQuestCombo)) {
    QRNDialog::FillFormComboBox(quests, kFormTypeQUST, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(quests, form->GetOwnerQuest());
  }
  CheckDlgButton(window, kAutoDisplayCheck, (form->GetFlags() & VLTMessage::kFlagAutoDisplay) != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kMessageBoxCheck, form->IsMessageBox() ? BST_CHECKED : BST_UNCHECKED);
  ConditionsPanel::CreateConditionsPanel(window, GetDlgItem(window, kConditionsGroup));
  // Added once per dialog, so filling it again keeps the data. It has to exist before the first
  // row is clicked below, or the current button could not be remembered.
  if (CurrentData(window) == nullptr) {
    BaseExtraList* extras = QRNDialog::GetExtraList(window);
    if (extras == nullptr) extras = QRNDialog::CreateExtraList(window);
    if (extras != nullptr) extras->AddExtra(new DialogExtraDialogData(0));
  }
  if (HWND list = GetDlgItem(window, kButtonList)) {
    const DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
    if (ListViewGetColumnCount(list) == 0) {
      RECT client{};
      GetClientRect(list, &client);
      // The scroll bar's width is taken off so that both columns fit beside it: a client width of
      // 317 with a bar of 17 gives columns of 30 and 270.
      const double width = double(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL);
      ListViewInsertColumn(list, 0, "Index", int(width * 0.1), LVCFMT_LEFT);
      ListViewInsertColumn(list, 1, "Button Text", int(width * 0.9), LVCFMT_CENTER);
    }
    RefreshButtonList(form, window);
  }
  SendDlgItemMessageA(window, kButtonTextEdit, EM_LIMITTEXT, 255, 0);
  // Comes after the panel and the extra data are set up, because the click loads the button into
  // both.
  if (form->GetButtonCount() > 0) {
    EnableWindow(GetDlgItem(window, kButtonTextEdit), TRUE);
    ClickButtonRow(window, 0);
  } else {
    ShowNoButton(window);
  }
  ShowKindControls(form, window);
  if (QRNDialog::FindPopupMenu(window, kPopupMenu) == nullptr) QRNDialog::AddPopupMenu(window, kPopupMenu);
}

void VLTMessageEditor::GetFormDialog(VLTMessage* form, HWND window) {
  using namespace message_dialog;
  form->QRNForm::GetFormDialog(window);
  StoreButtonText(form, window);
  if (HWND icons = GetDlgItem(window, kIconCombo)) form->SetIcon(static_cast<QRNForm*>(ComboBoxGetSelectedData(icons)));
  if (HWND quests = GetDlgItem(window, kOwnerQuestCombo)) {
    form->SetOwnerQuest(static_cast<QRNForm*>(ComboBoxGetSelectedData(quests)));
  }
  // Only the two flags with a check box are cleared; the form's other flags stay.
  uint32_t flags = form->GetFlags() & ~(VLTMessage::kFlagMessageBox | VLTMessage::kFlagAutoDisplay);
  if (IsDlgButtonChecked(window, kMessageBoxCheck) == BST_CHECKED) flags |= VLTMessage::kFlagMessageBox;
  if (IsDlgButtonChecked(window, kAutoDisplayCheck) == BST_CHECKED) flags |= VLTMessage::kFlagAutoDisplay;
  form->SetFlags(flags);
  // Tests the flags just stored. A message box keeps the time it had, as its edit is disabled.
  if (!form->IsMessageBox()) {
    const std::string text = MessageItemText(window, kDisplayTimeEdit);
    char* end = nullptr;
    const unsigned long seconds = std::strtoul(text.c_str(), &end, 10);
    // When no digits could be read, the end pointer stays at the start and the time becomes 2.
    // "12s" gives 12, while "abc" or an empty edit gives 2.
    form->SetDisplayTime(end != text.c_str() ? uint32_t(seconds) : 2u);
  }
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::SaveConditionColumnWidths(window);
}

bool VLTMessageEditor::HandleMessage(VLTMessage* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                     INT_PTR* result) {
  using namespace message_dialog;
  // Runs first because it can change or remove the current button, which is why that button is
  // looked up only afterwards. With none current, the conditions panel is passed over.
  if (HandleOwnControls(form, window, message, wParam, lParam, result)) return true;
  if (MessageButton* button = CurrentButton(form, window)) {
    intptr_t panelResult = 0;
    if (button->m_conditions.HandleConditionsPanelMessage(window, message, wParam, lParam, &panelResult)) {
      if (result != nullptr) *result = INT_PTR(panelResult);
      return true;
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void VLTMessageEditor::CloseFormDialog(VLTMessage* form, HWND window) {
  using namespace message_dialog;
  // Each global is cleared only if it names this dialog, so closing one message dialog leaves
  // another's state alone.
  if (g_messageDialog == window) g_messageDialog = nullptr;
  if (g_buttonMenuDialog == window) g_buttonMenuDialog = nullptr;
  // The panel's current item is cleared before the extra data behind the panel is removed, and
  // both before the form part closes.
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::RemoveConditionsDialogExtra(window);
  form->QRNForm::CloseFormDialog(window);
}
