/*
 * Lets the user edit a list of reaction entries through one list view and a set of controls that
 * show the selected entry. Load builds the list and attaches a DialogExtraReactionData to the
 * dialog; its m_pointer and m_index record the selected entry between messages. HandleMessage
 * follows the selection, and writes each edit straight into that entry, so there is no separate
 * read-back step. The rows hold entry pointers and ask for their text when drawn. The sort key
 * lives in the list's GWLP_USERDATA, where both refills and column clicks find it.
 */
#include "Mondrel/QRNForms/FormComponents/QRNReactionFormDialog.h"

#include <cstdio>

#include "Mondrel/QRNForms/FormComponents/ComponentCallbackRows.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/FormComponents/QRNReactionForm.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace {
// The position in this array is the value stored in m_combatReaction, and kReactionNames uses the
// same order. Value 2, for example, checks kAllyButton and shows "Ally". Reordering one array
// without the other would make button and list text disagree.
constexpr int kReactionButtons[] = {QRNReactionForm::kNeutralButton, QRNReactionForm::kEnemyButton,
                                    QRNReactionForm::kAllyButton, QRNReactionForm::kFriendButton};
constexpr const char* kReactionNames[] = {"Neutral", "Enemy", "Ally", "Friend"};

// Gives null until Load has attached the data, which is how HandleMessage knows to stay out of the
// way.
DialogExtraReactionData* GetReactionData(HWND window) {
  return static_cast<DialogExtraReactionData*>(QRNDialog::GetExtraData(window, kDialogExtraReactionData));
}

int CompareReactionText(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // Only A to Z are folded, so 'A' (65) compares as 97. Other bytes are read as unsigned, which
    // puts values above 127 after the ASCII letters instead of before them. Equal strings end at
    // the shared zero; a prefix sorts first, as its zero is the smaller value.
    const int ca = (*a >= 'A' && *a <= 'Z') ? *a + 32 : static_cast<unsigned char>(*a);
    const int cb = (*b >= 'A' && *b <= 'Z') ? *b + 32 : static_cast<unsigned char>(*b);
    if (ca != cb || ca == 0) return ca < cb ? -1 : ca > cb ? 1 : 0;
  }
}

// Imitates a key press in the list, so that menu commands run through the same LVN_KEYDOWN code as
// the keyboard. The structure can live on the stack because SendMessageA returns only after the
// notification is processed.
void SendReactionListKey(HWND window, int control, WORD key) {
  NMLVKEYDOWN down{};
  down.hdr.hwndFrom = GetDlgItem(window, control);
  down.hdr.idFrom = UINT_PTR(control);
  down.hdr.code = LVN_KEYDOWN;
  down.wVKey = key;
  SendMessageA(window, WM_NOTIFY, WPARAM(control), LPARAM(&down));
}

void ShowReactionText(NMLVDISPINFOA* info) {
  const ReactionEntry* entry = reinterpret_cast<const ReactionEntry*>(info->item.lParam);
  if (entry == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr ||
      info->item.cchTextMax <= 0) {
    return;
  }
  const size_t size = size_t(info->item.cchTextMax);
  // The buffer is emptied first, so an entry without a form, or a combat value outside 0 to 3,
  // shows an empty cell rather than leftover text.
  info->item.pszText[0] = '\0';
  if (info->item.iSubItem == 0) {
    if (entry->m_form != nullptr) std::snprintf(info->item.pszText, size, "%s", entry->m_form->GetEditorID().c_str());
  } else if (info->item.iSubItem == 1) {
    std::snprintf(info->item.pszText, size, "%i", int(entry->m_modifier));
  } else if (info->item.iSubItem == 2 && entry->m_combatReaction >= 0 && entry->m_combatReaction <= 3) {
    std::snprintf(info->item.pszText, size, "%s", kReactionNames[entry->m_combatReaction]);
  }
}
}  // namespace

void QRNReactionFormDialog::Install() {
  QRNReactionForm::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  QRNReactionForm::SetDialogFunctions(functions);
}

bool QRNReactionFormDialog::Validate(QRNReactionForm*, HWND window) {
  if (GetDlgItem(window, QRNReactionForm::kListControl) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing IDC_REACTION_LIST control for QRNReactionForm form component.");
    return false;
  }
  if (GetDlgItem(window, QRNReactionForm::kTargetComboControl) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing IDC_REACTION_FACTION control for QRNReactionForm form component.");
    return false;
  }
  if (GetDlgItem(window, QRNReactionForm::kModifierControl) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing IDC_REACTION_VALUE control for QRNReactionForm form component.");
    return false;
  }
  return true;
}

int CALLBACK QRNReactionFormDialog::CompareReactionListItems(LPARAM first, LPARAM second, LPARAM key) {
  const ReactionEntry* a = reinterpret_cast<const ReactionEntry*>(first);
  const ReactionEntry* b = reinterpret_cast<const ReactionEntry*>(second);
  int answer = 1;
  // The size of the key picks the column and its sign only the direction. With modifiers 5 and 10,
  // key 2 answers -1 and key -2 answers 1.
  const LPARAM column = key < 0 ? -key : key;
  if (a == nullptr || b == nullptr) {
    answer = 1;
  } else if (column == 1) {
    if (a->m_form == nullptr) {
      answer = 0;
    } else if (b->m_form == nullptr) {
      answer = -1;
    } else {
      answer = CompareReactionText(a->m_form->GetEditorID().c_str(), b->m_form->GetEditorID().c_str());
    }
  } else if (column == 2) {
    answer = a->m_modifier == b->m_modifier ? 0 : a->m_modifier < b->m_modifier ? -1 : 1;
  }
  return key < 0 ? -answer : answer;
}

void QRNReactionFormDialog::SetupReactionListColumns(const QRNReactionForm* component, HWND list) {
  if (list == nullptr) {
    return;
  }
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
  // Column 0 is deleted until the message fails, so setting up the same list twice does not pile
  // up columns.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  // Room for a vertical scroll bar is set aside before the shares are taken. A client width of 317
  // with a 17 pixel bar leaves 300, giving columns of 210 and 45.
  const double width = double(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
  const uint8_t targetType = component->GetTargetFormType();
  const char* first = targetType == kFormTypeFACT ? "阵营" : targetType == kFormTypeRACE ? "种族" : "Group";
  ListViewInsertColumn(list, 0, first, int(width * 0.7), LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "Mod", int(width * 0.15), LVCFMT_LEFT);
  // The combat column exists only for faction targets. FillReactionList uses the same test for its
  // column count, so the two have to change together.
  if (targetType == kFormTypeFACT) {
    ListViewInsertColumn(list, 2, "Combat", int(width * 0.7), LVCFMT_LEFT);
  }
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
}

void QRNReactionFormDialog::FillReactionList(QRNReactionForm* component, HWND list) {
  if (list == nullptr) {
    return;
  }
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const int columns = component->GetTargetFormType() == kFormTypeFACT ? 3 : 2;
  for (uint32_t i = 0; i < component->GetReactions().size(); ++i) {
    InsertComponentCallbackRow(list, component->GetEntry(i), columns);
  }
  // LVM_SORTITEMS passes the item data of two rows to the comparison, here the entry pointers.
  // Using the stored key keeps the user's chosen column and direction across refills.
  SendMessageA(list, LVM_SORTITEMS, WPARAM(GetWindowLongPtrA(list, GWLP_USERDATA)), LPARAM(&CompareReactionListItems));
}

void QRNReactionFormDialog::EnableEntryControls(HWND window, bool enable) {
  for (int id : {QRNReactionForm::kTargetComboControl, QRNReactionForm::kModifierControl,
                 QRNReactionForm::kNeutralButton, QRNReactionForm::kEnemyButton, QRNReactionForm::kAllyButton,
                 QRNReactionForm::kFriendButton}) {
    // Controls that the dialog template does not have are skipped; Validate does not ask for the
    // four buttons.
    if (HWND control = GetDlgItem(window, id)) EnableWindow(control, enable ? TRUE : FALSE);
  }
}

void QRNReactionFormDialog::ShowEntry(HWND window, ReactionEntry* entry) {
  // CheckDlgButton changes one button and leaves its neighbours alone, so all four are cleared
  // before one is checked.
  for (int id : kReactionButtons) CheckDlgButton(window, id, BST_UNCHECKED);
  HWND combo = GetDlgItem(window, QRNReactionForm::kTargetComboControl);
  EnableEntryControls(window, entry != nullptr);
  // Without an entry the disabled controls show row 0, modifier 0 and Neutral instead of the
  // values of the entry shown before.
  if (entry == nullptr) {
    ComboBoxSetCurSel(combo, 0);
    SetDlgItemInt(window, QRNReactionForm::kModifierControl, 0, TRUE);
    CheckDlgButton(window, QRNReactionForm::kNeutralButton, BST_CHECKED);
    return;
  }
  ComboBoxSelectByData(combo, entry->m_form);
  // The value passes through UINT, but the final TRUE has it printed as signed, so -10 appears as
  // "-10".
  SetDlgItemInt(window, QRNReactionForm::kModifierControl, UINT(entry->m_modifier), TRUE);
  // This repairs the entry itself, not just the display: merely selecting an entry with a value
  // outside 0 to 3 changes it to 0. It also keeps the array index on the next line in range.
  if (entry->m_combatReaction < 0 || entry->m_combatReaction > 3) entry->m_combatReaction = 0;
  CheckDlgButton(window, kReactionButtons[entry->m_combatReaction], BST_CHECKED);
}

void QRNReactionFormDialog::Load(QRNReactionForm* component, HWND window) {
  if (window == nullptr) {
    return;
  }
  if (QRNDialog::GetExtraList(window) == nullptr) QRNDialog::CreateExtraList(window);
  BaseExtraList* extra = QRNDialog::GetExtraList(window);
  DialogExtraReactionData* data = GetReactionData(window);
  // The data is added once per dialog and reused when Load runs again on the same window.
  if (data == nullptr && extra != nullptr) {
    data = static_cast<DialogExtraReactionData*>(extra->AddExtra(new DialogExtraReactionData));
  }
  AttachComponentPopupMenu(window, QRNReactionForm::kPopupMenu);
  HWND list = GetDlgItem(window, QRNReactionForm::kListControl);
  SetupReactionListColumns(component, list);
  FillReactionList(component, list);
  QRNDialog::FillFormComboBox(GetDlgItem(window, QRNReactionForm::kTargetComboControl),
                              component->GetTargetFormType(), true, false, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
  if (data != nullptr) {
    // A pointer left from an earlier Load must not survive, or an edit would be written to an
    // entry that is no longer selected.
    data->m_pointer = nullptr;
    data->m_index = -1;
  }
  // Comes after the combo has been filled, because it selects row 0 there.
  ShowEntry(window, nullptr);
}

bool QRNReactionFormDialog::HandleMessage(QRNReactionForm* component, HWND window, uint32_t message, WPARAM wParam,
                                          LPARAM lParam, INT_PTR* result) {
  constexpr int kListControl = QRNReactionForm::kListControl;
  constexpr int kTargetComboControl = QRNReactionForm::kTargetComboControl;
  constexpr int kModifierControl = QRNReactionForm::kModifierControl;
  DialogExtraReactionData* data = GetReactionData(window);
  if (data == nullptr) {
    return false;
  }
  HWND list = GetDlgItem(window, kListControl);
  ReactionEntry* selected = static_cast<ReactionEntry*>(data->m_pointer);
  bool handled = false;
  if (message == WM_NOTIFY && lParam != 0) {
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->idFrom != UINT_PTR(kListControl)) {
      return false;
    }
    handled = true;
    switch (header->code) {
      case LVN_ITEMCHANGED: {
        const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Only a change from unselected to selected counts. Deselection and focus changes are
        // passed over, so the previous entry stays recorded until another row is selected.
        if ((change->uNewState & LVIS_SELECTED) == 0 || (change->uOldState & LVIS_SELECTED) != 0) {
          return false;
        }
        // Moving the focus makes a focused modifier edit send EN_KILLFOCUS at once, while
        // m_pointer still names the previous entry, so the typed number lands there. Setting
        // m_pointer first would give it to the newly selected entry.
        SetFocus(list);
        data->m_pointer = ListViewGetItemData(list, change->iItem);
        data->m_index = change->iItem;
        ShowEntry(window, static_cast<ReactionEntry*>(data->m_pointer));
        break;
      }
      case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
        // The top row is read before the refill, since deleting all rows loses the scroll
        // position.
        const LRESULT top = SendMessageA(list, LVM_GETTOPINDEX, 0, 0);
        if (key == VK_INSERT) {
          ReactionEntry entry;
          // A new entry starts as a copy of the selected one. With no selection it targets the
          // dialog's own form, or the form of the combo's first row if there is none.
          if (selected != nullptr) {
            entry = *selected;
          } else {
            entry.m_form = QRNDialog::GetDialogForm(window);
            if (entry.m_form == nullptr) {
              entry.m_form = static_cast<QRNForm*>(ComboBoxGetItemData(GetDlgItem(window, kTargetComboControl), 0));
            }
          }
          component->AddEntry(entry);
          // The last entry is taken to be the new one, so this relies on AddEntry appending.
          ReactionEntry* added = component->GetEntry(uint32_t(component->GetReactions().size() - 1));
          // The selection is forgotten before the refill, so that notifications sent while the
          // rows are rebuilt find no selected entry.
          data->m_pointer = nullptr;
          data->m_index = -1;
          FillReactionList(component, list);
          SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
          // The sorted refill can put the new entry at any row, so its row is looked up by item
          // data.
          ListViewClickItem(list, ListViewFindItemByData(list, added));
        } else if (key == VK_DELETE) {
          const int row = ListViewGetSelectedIndex(list);
          if (row >= 0) {
            component->RemoveEntry(static_cast<const ReactionEntry*>(ListViewGetItemData(list, row)));
            data->m_pointer = nullptr;
            data->m_index = -1;
            FillReactionList(component, list);
            SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
            const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
            // The row number now belongs to the entry that followed the deleted one. Of 5 rows,
            // deleting row 2 leaves 4 and selects row 2 again; deleting row 4 leaves nothing
            // there, so the entry controls are cleared and disabled.
            if (row < count) {
              ListViewClickItem(list, row);
            } else {
              ShowEntry(window, nullptr);
            }
          }
        } else {
          return false;
        }
        break;
      }
      case LVN_GETDISPINFOA:
        ShowReactionText(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        break;
      case LVN_COLUMNCLICK: {
        const NMLISTVIEW* click = reinterpret_cast<const NMLISTVIEW*>(lParam);
        LONG_PTR key = click->iSubItem + 1;
        // A second click on the same column negates the key and a third restores it: 1, -1, 1.
        // Keys start at 1 because 0 has no sign to flip.
        if (GetWindowLongPtrA(list, GWLP_USERDATA) == key) key = -key;
        SetWindowLongPtrA(list, GWLP_USERDATA, key);
        SendMessageA(list, LVM_SORTITEMS, WPARAM(key), LPARAM(&CompareReactionListItems));
        break;
      }
      case NM_RCLICK:
        ShowComponentPopupMenu(window, QRNReactionForm::kPopupMenu, kListControl);
        break;
      default:
        return false;
    }
  } else if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // The menu's commands belong to the list only when it was opened over the list: the
    // same commands of other components' menus in the dialog are left to them.
    const int menuControl = GetComponentPopupMenuControl(window, QRNReactionForm::kPopupMenu);
    // The menu commands are tested before the check for a selected entry, because inserting has to
    // work with nothing selected.
    if ((id == kListMenuNewCommand || id == kListMenuDeleteCommand) && menuControl == kListControl) {
      SendReactionListKey(window, menuControl, id == kListMenuNewCommand ? VK_INSERT : VK_DELETE);
      SetComponentPopupMenuControl(window, QRNReactionForm::kPopupMenu, 0);
      handled = true;
    } else if (selected == nullptr) {
      return false;
    } else if (id == kModifierControl && code == EN_KILLFOCUS) {
      // Text that is not a number reads as 0, since no success flag is asked for. TRUE accepts a
      // minus sign.
      selected->m_modifier = int32_t(GetDlgItemInt(window, kModifierControl, nullptr, TRUE));
      const int row = ListViewFindItemByData(list, selected);
      // A redraw is enough, as the row asks for its text again. The list is not sorted here, so
      // the row keeps its place while the user edits.
      SendMessageA(list, LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
      handled = true;
    } else if (code == BN_CLICKED &&
               (id == QRNReactionForm::kNeutralButton || id == QRNReactionForm::kEnemyButton ||
                id == QRNReactionForm::kAllyButton || id == QRNReactionForm::kFriendButton)) {
      for (int position = 0; position < 4; ++position) {
        if (kReactionButtons[position] == id) {
          selected->m_combatReaction = position;
        } else {
          CheckDlgButton(window, kReactionButtons[position], BST_UNCHECKED);
        }
      }
      handled = true;
    } else if (id == kTargetComboControl && code == CBN_SELCHANGE) {
      HWND combo = GetDlgItem(window, kTargetComboControl);
      int index = int(SendMessageA(combo, CB_GETCURSEL, 0, 0));
      // CB_GETCURSEL gives -1 without a selection; row 0 is used then.
      if (index < 0) index = 0;
      selected->m_form = static_cast<QRNForm*>(ComboBoxGetItemData(combo, index));
      const int row = ListViewFindItemByData(list, selected);
      SendMessageA(list, LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
      handled = true;
    }
  }
  if (handled && result != nullptr) {
    *result = 0;
  }
  return handled;
}
