/*
 * Shows a component's spells, leveled spells and shouts in one two-column list view and lets the
 * user add, remove, open, copy, paste and drop forms. Load sets up the columns, fills and sorts
 * the rows and attaches the popup menu; from then on HandleMessage does the work. Menu commands
 * for new, edit and delete are turned into key notifications, so menu and keyboard share one path.
 * Changes go to the component first and the rows are then rebuilt from it. Copy, paste and drop
 * exchange forms through the object window's drag group.
 */
#include "Mondrel/QRNForms/FormComponents/QRNSpellListDialog.h"

#include <cstdio>
#include <vector>

#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/FormComponents/QRNSpellList.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

namespace {
constexpr int kSpellListSpellIcon = 15;
constexpr int kSpellListLeveledSpellIcon = 27;
constexpr int kSpellListShoutIcon = 79;
constexpr int kSpellListCopyCommand = 40915;
constexpr int kSpellListPasteCommand = 40917;
// The query carries a form type in wParam and the window under test in lParam. The drop may carry
// a pointer to a screen point in lParam.
constexpr UINT kSpellListDropQueryMessage = WM_USER + 8;
constexpr UINT kSpellListDropMessage = WM_USER + 7;

// Sends the list's own key notification to the dialog and waits for it, so the local structure
// stays valid throughout.
void SendSpellListKey(HWND window, WORD key) {
  NMLVKEYDOWN down{};
  down.hdr.hwndFrom = GetDlgItem(window, QRNSpellList::kListControl);
  down.hdr.idFrom = UINT_PTR(QRNSpellList::kListControl);
  down.hdr.code = LVN_KEYDOWN;
  down.wVKey = key;
  SendMessageA(window, WM_NOTIFY, WPARAM(QRNSpellList::kListControl), LPARAM(&down));
}

int CompareSpellNamesIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // Bytes are read as unsigned so that those above 127 sort after the ASCII letters; only A to Z
    // are folded to lower case.
    int x = (unsigned char)*a;
    int y = (unsigned char)*b;
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}
}  // namespace

void QRNSpellListDialog::Install() {
  QRNSpellList::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_refreshList = &RefreshSpellList;
  QRNSpellList::SetDialogFunctions(functions);
}

bool QRNSpellListDialog::Validate(QRNSpellList*, HWND window) {
  if (GetDlgItem(window, QRNSpellList::kListControl) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_SPELLLIST control for QRNSpellList form component.");
    return false;
  }
  return true;
}

int CALLBACK QRNSpellListDialog::CompareSpellListItems(LPARAM first, LPARAM second, LPARAM key) {
  const QRNForm* a = reinterpret_cast<const QRNForm*>(first);
  const QRNForm* b = reinterpret_cast<const QRNForm*>(second);
  int answer = 1;
  // The sign is split off so that each column needs one ordering; the last line turns it round for
  // a negative key.
  const LPARAM column = key < 0 ? -key : key;
  if (a == nullptr || b == nullptr) {
    answer = 1;
  } else if (column == 1) {
    answer = CompareSpellNamesIgnoringCase(a->GetEditorID().c_str(), b->GetEditorID().c_str());
  } else if (column == 2) {
    const bool aSpell = a->GetFormType() == kFormTypeSPEL;
    const bool bSpell = b->GetFormType() == kFormTypeSPEL;
    if (!aSpell) {
      answer = bSpell ? -1 : 1;
    } else if (!bSpell) {
      answer = 1;
    } else {
      // The larger cost comes first: with key 2, costs 50 and 20 answer -1, and key -2 makes that
      // 1.
      answer = GetSpellCost(a) > GetSpellCost(b) ? -1 : 1;
    }
  }
  return key < 0 ? -answer : answer;
}

void QRNSpellListDialog::SetupSpellListColumns(HWND list) {
  if (list == nullptr) {
    return;
  }
  // Without LVS_SHAREIMAGELISTS the list view would destroy its image list along with itself, yet
  // this one comes from EditorStartupState and is used beyond this dialog. The style is therefore
  // set before the images are assigned.
  SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) | LVS_SHAREIMAGELISTS);
  if (HIMAGELIST images = EditorStartupState::GetObjectIconList()) {
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  }
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
  // Removes columns until none is left, so a repeated setup starts from an empty header.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  // The scroll bar's width is taken off first, so a vertical bar does not push the columns out of
  // view. A client width of 417 with a 17 pixel bar gives columns of 300 and 100.
  const double width = double(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
  const char* titles[] = {"咒术", "消耗"};
  const double shares[] = {0.75, 0.25};
  for (int column = 0; column < 2; ++column) {
    LVCOLUMNA entry{};
    entry.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    entry.fmt = LVCFMT_CENTER;
    entry.cx = int(width * shares[column]);
    entry.pszText = const_cast<char*>(titles[column]);
    entry.iSubItem = column;
    SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(column), LPARAM(&entry));
  }
}

void QRNSpellListDialog::FillSpellList(const QRNSpellList* component, HWND list) {
  if (list == nullptr) {
    return;
  }
  // The rows go before the data is looked at, so a component without data shows an empty list, not
  // the old rows.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const SpellListData* data = component->GetData();
  if (data == nullptr) {
    return;
  }
  int row = 0;
  for (const std::vector<QRNForm*>* forms : {&data->m_spells, &data->m_leveledSpells, &data->m_shouts}) {
    for (QRNForm* form : *forms) {
      if (form == nullptr || form->IsDeleted()) continue;
      LVITEMA item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
      // The row number advances only for forms that are shown, so skipped ones leave no gaps.
      item.iItem = row++;
      // Text and icon are asked for through LVN_GETDISPINFOA when a row is drawn. The row itself
      // stores just the form pointer, which sorting, deleting and opening also use.
      item.pszText = LPSTR_TEXTCALLBACKA;
      item.iImage = I_IMAGECALLBACK;
      item.lParam = LPARAM(form);
      const int inserted = int(SendMessageA(list, LVM_INSERTITEMA, 0, LPARAM(&item)));
      // The second column needs its own callback text; the insert covers only the first.
      if (inserted >= 0) ListViewSetSubItemText(list, LPSTR_TEXTCALLBACKA, inserted, 1);
    }
  }
}

void QRNSpellListDialog::RefreshSpellList(const QRNSpellList* component, HWND list) {
  if (list == nullptr) {
    return;
  }
  // Read before the refill, because emptying the list loses the scroll position.
  const LRESULT top = SendMessageA(list, LVM_GETTOPINDEX, 0, 0);
  FillSpellList(component, list);
  SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
}

void QRNSpellListDialog::Load(QRNSpellList* component, HWND window) {
  HWND list = GetDlgItem(window, QRNSpellList::kListControl);
  if (list == nullptr) {
    return;
  }
  SetupSpellListColumns(list);
  FillSpellList(component, list);
  // The stored key has to match the sort done next. With 1 stored, the first click on the first
  // header gives -1 and reverses the order.
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
  SendMessageA(list, LVM_SORTITEMS, 1, LPARAM(&CompareSpellListItems));
  AttachComponentPopupMenu(window, QRNSpellList::kPopupMenu);
}

bool QRNSpellListDialog::HandleMessage(QRNSpellList* component, HWND window, uint32_t message, WPARAM wParam,
                                       LPARAM lParam, INT_PTR* result) {
  HWND list = GetDlgItem(window, QRNSpellList::kListControl);
  // This is a reference, so copying changes the object window's own group, not a private one.
  QRNObjectGroup& group = ObjectWindow::GetDragGroup();
  if (message == WM_COMMAND) {
    const int command = LOWORD(wParam);
    // Other components in the dialog can have menus with the same commands, so a command counts
    // only when the menu was opened over this list.
    if (GetComponentPopupMenuControl(window, QRNSpellList::kPopupMenu) != QRNSpellList::kListControl) {
      return false;
    }
    if (command == kListMenuNewCommand || command == kListMenuEditCommand || command == kListMenuDeleteCommand) {
      // The mark is cleared before the key is sent, since Insert and F7 can keep the dialog busy
      // with another window. A command arriving meanwhile no longer counts as coming from this
      // list's menu.
      SetComponentPopupMenuControl(window, QRNSpellList::kPopupMenu, 0);
      SendSpellListKey(window, command == kListMenuNewCommand    ? VK_INSERT
                               : command == kListMenuEditCommand ? VK_F7
                                                                 : VK_DELETE);
      if (result != nullptr) *result = 0;
      return true;
    }
    if (command == kSpellListCopyCommand) {
      // Copying replaces the group's contents, so a component without data leaves it empty.
      group.Clear(false);
      if (const SpellListData* data = component->GetData()) {
        for (QRNForm* spell : data->m_spells) group.AddObject(spell, false);
      }
    } else if (command == kSpellListPasteCommand) {
      // The loop runs over a local vector, so a change to the group while forms are added cannot
      // disturb it. The group can hold forms of other kinds, which are skipped.
      const std::vector<QRNForm*> pasted = group.GetObjects();
      for (QRNForm* form : pasted) {
        if (form != nullptr && QRNSpellList::IsSpellListType(form->GetFormType())) component->AddSpellForm(form);
      }
      RefreshSpellList(component, list);
    }
    return false;
  }
  if (message == kSpellListDropQueryMessage) {
    // The test for zero matters when the dialog has no list: a zero lParam would otherwise equal
    // the null list handle.
    if (lParam == 0 || reinterpret_cast<HWND>(lParam) != list) {
      return false;
    }
    // The query counts as handled even when the type is refused; the answer itself is the 1 or 0
    // in result.
    if (result != nullptr) *result = QRNSpellList::IsSpellListType(uint8_t(wParam)) ? 1 : 0;
    return true;
  }
  if (message == kSpellListDropMessage) {
    POINT point{};
    GetCursorPos(&point);
    // The sender's point is preferred; the cursor position stands in when none is given. Both are
    // screen coordinates, as WindowFromPoint expects.
    if (lParam != 0) {
      point = *reinterpret_cast<const POINT*>(lParam);
    }
    // A drop over another control is left unhandled, so that other components can take it.
    if (list == nullptr || WindowFromPoint(point) != list) {
      return false;
    }
    const std::vector<QRNForm*> dropped = group.GetObjects();
    for (QRNForm* form : dropped) {
      if (form != nullptr && QRNSpellList::IsSpellListType(form->GetFormType())) component->AddSpellForm(form);
    }
    RefreshSpellList(component, list);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message != WM_NOTIFY || lParam == 0) {
    return false;
  }
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom != UINT_PTR(QRNSpellList::kListControl)) {
    return false;
  }
  if (header->code == LVN_KEYDOWN) {
    const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
    if (key == VK_INSERT) {
      const uint8_t types[] = {kFormTypeSPEL, kFormTypeLVSP, kFormTypeSHOU};
      // No form comes back when nothing was chosen, and then nothing is added.
      if (QRNForm* chosen = SelectComponentForm(window, types, 3, nullptr)) component->AddSpellForm(chosen);
      RefreshSpellList(component, list);
    } else if (key == VK_DELETE) {
      // The search restarts from the top each time because a deletion moves the later rows up.
      // With rows 1 and 3 selected, row 1 goes first and the other is then found at row 2.
      // Deleting the row is also what ends the loop.
      for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
           row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED))) {
        component->RemoveSpellForm(static_cast<QRNForm*>(ListViewGetItemData(list, row)), false);
        SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
      }
      RefreshSpellList(component, list);
    } else if (key == VK_F7) {
      if (QRNForm* form = static_cast<QRNForm*>(ListViewGetSelectedData(list))) form->OpenDialog(window, true, 0);
      // The opened form's editor ID or cost may have changed, so the rows are rebuilt.
      RefreshSpellList(component, list);
    } else {
      return false;
    }
  } else if (header->code == NM_RCLICK) {
    ShowComponentPopupMenu(window, QRNSpellList::kPopupMenu, QRNSpellList::kListControl);
  } else if (header->code == LVN_GETDISPINFOA) {
    NMLVDISPINFOA* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
    const QRNForm* form = reinterpret_cast<const QRNForm*>(info->item.lParam);
    if (form != nullptr) {
      if ((info->item.mask & LVIF_IMAGE) != 0 && info->item.iSubItem == 0) {
        const uint8_t type = form->GetFormType();
        // Any type other than the first two gets the shout icon, so a further kind of form would
        // need its own case here.
        info->item.iImage = type == kFormTypeSPEL   ? kSpellListSpellIcon
                            : type == kFormTypeLVSP ? kSpellListLeveledSpellIcon
                                                    : kSpellListShoutIcon;
      }
      if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
        // The buffer is declared outside the branches because text may point into it until the
        // final copy.
        char cost[32];
        const char* text = "";
        if (info->item.iSubItem == 0) {
          text = form->GetEditorID().c_str();
        } else if (info->item.iSubItem == 1) {
          if (form->GetFormType() == kFormTypeSPEL) {
            // The cost is cut to a whole number for display only; sorting compares the value as
            // GetSpellCost returns it.
            std::snprintf(cost, sizeof(cost), "%i", int(GetSpellCost(form)));
            text = cost;
          } else {
            text = "n/a";
          }
        }
        // Long text is cut to the list view's buffer size and still ends in a zero.
        std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text);
      }
    }
  } else if (header->code == LVN_COLUMNCLICK) {
    const NMLISTVIEW* click = reinterpret_cast<const NMLISTVIEW*>(lParam);
    const LONG_PTR current = GetWindowLongPtrA(list, GWLP_USERDATA);
    LONG_PTR key = click->iSubItem + 1;
    // Clicking the same header again flips the sign, while another header starts with its positive
    // key.
    if (current == key) key = -key;
    SetWindowLongPtrA(list, GWLP_USERDATA, key);
    SendMessageA(list, LVM_SORTITEMS, WPARAM(key), LPARAM(&CompareSpellListItems));
  } else {
    return false;
  }
  if (result != nullptr) {
    *result = 0;
  }
  return true;
}
