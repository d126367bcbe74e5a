// The container page of the container, NPC inventory and alias dialogs and of
// the preview dialog (see QRNContainerDialog.h).

#include "Mondrel/QRNForms/FormComponents/QRNContainerDialog.h"

#include "Mondrel/QRNForms/FormComponents/ComponentPageControls.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/QRNForms/FormComponents/ContainerItemExtraDialog.h"
#include "Mondrel/QRNForms/FormComponents/ContainerPreviewDialog.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace ComponentPage;

// An entry without an item still gets a row. One whose item is deleted is left out of the list but
// stays in the component.
bool IsShownEntry(const ContainerObject* entry) {
  return entry != nullptr && (entry->m_item == nullptr || !entry->m_item->IsDeleted());
}

const char* EntryEditorID(const ContainerObject& entry) {
  return entry.m_item != nullptr ? entry.m_item->GetFormEditorID() : "";
}

// The product is formed in 64 bits, because a value of 100000 times a count of 50000 is
// 5000000000, which does not fit in 32 bits.
int64_t EntryValue(const ContainerObject& entry) {
  return entry.m_item != nullptr ? int64_t(GetFormValue(entry.m_item)) * entry.m_count : 0;
}

// The text of a row's column.
void EntryRowText(const ContainerObject& entry, int column, QXString& text) {
  // Used both for drawing cells and for sorting the text columns, so a change to a cell's text
  // also changes its sort order. A column with nothing to show leaves the text empty.
  char number[32] = {};
  text = "";
  switch (column) {
    case 0:
      std::snprintf(number, sizeof number, "%i", int(entry.m_count));
      text = number;
      break;
    case 1:
      text = EntryEditorID(entry);
      break;
    case 2:
      if (entry.m_extra) entry.m_extra->GetOwnerText(text);
      break;
    case 3:
      // Items that have no condition leave the cell blank. Those that have one but carry no extra
      // data count as undamaged and show 100 percent.
      if (ContainerItemExtra::HasItemCondition(entry.m_item)) {
        if (entry.m_extra) {
          entry.m_extra->GetConditionText(text);
        } else {
          text = "100.00 %";
        }
      }
      break;
    case 4:
      // The shown value is limited to the 32-bit range, so 5000000000 appears as 2147483647.
      // Sorting uses the unlimited value, so two such rows can show the same number and still be
      // ordered.
      std::snprintf(number, sizeof number, "%d", int(std::clamp<int64_t>(EntryValue(entry), INT32_MIN, INT32_MAX)));
      text = number;
      break;
    default:
      break;
  }
}

// Reduces a 64-bit difference to a sign, as the sort callback returns an int. A plain cast would
// turn a difference of 4294967296 into 0, a false tie.
int CompareSign(int64_t value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// Sort key ±(column + 1); count and value compare as numbers with the editor
// ID breaking ties, the other columns by their texts.
int CALLBACK CompareContainerRows(LPARAM first, LPARAM second, LPARAM key) {
  const auto* a = reinterpret_cast<const ContainerObject*>(first);
  const auto* b = reinterpret_cast<const ContainerObject*>(second);
  if (a == nullptr || b == nullptr) return 0;
  // Adding 1 to the column lets column 0 carry a sign too. Key -5 gives 5 here, which is the value
  // column, and the negative key reverses the answer at the end.
  const LPARAM column = key < 0 ? -key : key;
  int answer = 0;
  if (column == 1 || column == 5) {
    // The count is widened before subtracting, so counts at opposite ends of the range cannot
    // overflow.
    answer = column == 1 ? CompareSign(int64_t(a->m_count) - b->m_count) : CompareSign(EntryValue(*a) - EntryValue(*b));
    if (answer == 0) answer = CompareSign(std::strcmp(EntryEditorID(*a), EntryEditorID(*b)));
  } else {
    QXString textA;
    QXString textB;
    EntryRowText(*a, int(column - 1), textA);
    EntryRowText(*b, int(column - 1), textB);
    answer = CompareSign(std::strcmp(textA.c_str(), textB.c_str()));
  }
  // The whole answer is negated, so the editor ID order among equal counts or values is reversed
  // as well.
  return key < 0 ? -answer : answer;
}

}  // namespace

// The popup menu's commands are the list menus' own.
static_assert(QRNContainer::kNewCommand == kListMenuNewCommand);
static_assert(QRNContainer::kDeleteCommand == kListMenuDeleteCommand);

void QRNContainerDialog::Install() {
  QRNContainer::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  QRNContainer::SetDialogFunctions(functions);
}

// Only the list is required. Load, ShowEntry and ReadEntry test for the count and item controls
// before using them, so a dialog can do without those.
bool QRNContainerDialog::Validate(QRNContainer*, HWND window) {
  if (GetDlgItem(window, QRNContainer::kListControl) != nullptr) return true;
  ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_CONTAINER control for QRNContainer form component.");
  return false;
}

// ---- the entry list -------------------------------------------------------------------

void QRNContainerDialog::SetupEntryList(HWND list) {
  if (list == nullptr) return;
  // A list view destroys its image list when it is destroyed unless this style is set. The icon
  // list belongs to the editor as a whole and has to outlive the page.
  SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) | LVS_SHAREIMAGELISTS);
  if (HIMAGELIST images = EditorStartupState::GetObjectIconList()) {
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  }
  const DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
  // Deletes column 0 until the call fails, so setting up the same list again does not add a second
  // set of columns.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  // Room for the vertical scroll bar is taken off first, so the columns still fit once it appears.
  // A client width of 517 with a 17 pixel bar leaves 500, giving widths of 100, 250, 50, 50 and
  // 50.
  const double width = double(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
  // The order here must match the column numbers in EntryRowText, and CompareContainerRows relies
  // on count being first and value last.
  const char* titles[] = {"数量", "物件ID", "物主", "生命值", "价值"};
  const double shares[] = {0.2, 0.5, 0.1, 0.1, 0.1};
  for (int column = 0; column < 5; ++column) {
    ListViewInsertColumn(list, column, titles[column], int(width * shares[column]), LVCFMT_CENTER);
  }
}

void QRNContainerDialog::RefillEntryList(const QRNContainer* component, HWND list) {
  if (list == nullptr) return;
  // Taken before the rows are deleted, since an emptied list has no scroll position left to ask
  // for.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t i = 0; i < component->GetCount(); ++i) {
    ContainerObject* entry = component->GetEntry(i);
    // The row keeps the entry's address as its data and no text of its own; the cells are asked
    // for through GetEntryDisplayInfo. A row must therefore not outlive its entry.
    if (IsShownEntry(entry)) ListViewInsertCallbackRow(list, entry, ListViewGetColumnCount(list), 1);
  }
  // The list's user data holds the current sort key, which Load and column clicks set. Zero means
  // no sort, and the rows stay in the component's order.
  const LONG_PTR key = GetWindowLongPtrA(list, GWLP_USERDATA);
  if (key != 0) SendMessageA(list, LVM_SORTITEMS, WPARAM(key), reinterpret_cast<LPARAM>(&CompareContainerRows));
  const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // Brings the former top row number back into view. It is skipped when fewer rows remain than
  // that, as can happen after a deletion.
  if (top > 0 && top < rows) SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
}

void QRNContainerDialog::GetEntryDisplayInfo(const QRNContainer* component, void* displayInfo) {
  auto* info = static_cast<NMLVDISPINFOA*>(displayInfo);
  // The row data is looked up in the component before it is used as an entry, so a row whose entry
  // is gone is left blank instead of being read.
  const ContainerObject* entry = FindEntry(component, reinterpret_cast<const void*>(info->item.lParam));
  if (entry == nullptr) return;
  // The icon belongs to the item ID column, not the first one, which works because SetupEntryList
  // turns on subitem images.
  if ((info->item.mask & LVIF_IMAGE) != 0 && info->item.iSubItem == 1) {
    info->item.iImage = int(ObjectCategoryOf(entry->m_item));
  }
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  QXString text;
  EntryRowText(*entry, info->item.iSubItem, text);
  // The list view owns the buffer and states its size; longer text is cut and still terminated.
  std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text.c_str());
}

// Compares addresses and does not dereference data, so a pointer taken from a row can be checked
// here even if its entry has left the component. The cost is a walk through all entries.
ContainerObject* QRNContainerDialog::FindEntry(const QRNContainer* component, const void* data) {
  if (data == nullptr) return nullptr;
  for (uint32_t i = 0; i < component->GetCount(); ++i) {
    if (component->GetEntry(i) == data) return component->GetEntry(i);
  }
  return nullptr;
}

ContainerObject* QRNContainerDialog::GetSelectedEntry(const QRNContainer* component, HWND window) {
  HWND list = Control(window, QRNContainer::kListControl);
  return list != nullptr ? FindEntry(component, ListViewGetSelectedData(list)) : nullptr;
}

// ---- the selected entry ---------------------------------------------------------------

void QRNContainerDialog::EnableEntryControls(HWND window, bool enable) {
  Enable(window, QRNContainer::kCountControl, enable);
  Enable(window, QRNContainer::kItemControl, enable);
  ContainerItemExtraDialog::EnableDialogControls(window, enable);
}

// Fills the entry controls from one entry. It also changes the entry: missing extra data is
// created, because the owner and condition controls need an object to work on, and HandleMessage
// forwards their commands only when there is one.
void QRNContainerDialog::ShowEntry(HWND window, ContainerObject& entry) {
  SelectFormInCombo(Control(window, QRNContainer::kItemControl), entry.m_item);
  if (Control(window, QRNContainer::kCountControl) != nullptr) {
    SetDlgItemInt(window, QRNContainer::kCountControl, UINT(entry.m_count), TRUE);
  }
  if (!entry.m_extra) entry.m_extra = std::make_unique<ContainerItemExtra>();
  EnableEntryControls(window, true);
  // The controls are set up for the kind of item before the entry's values are put into them.
  ContainerItemExtraDialog::SetupDialogForItem(window, entry.m_item);
  ContainerItemExtraDialog::FillDialog(window, *entry.m_extra, entry.m_item);
}

void QRNContainerDialog::ReadEntry(HWND window, ContainerObject& entry) {
  if (HWND combo = Control(window, QRNContainer::kItemControl)) {
    // A combo box without a selected form leaves the entry's item as it was.
    if (auto* item = static_cast<QRNForm*>(ComboBoxGetSelectedData(combo))) entry.m_item = item;
  }
  if (Control(window, QRNContainer::kCountControl) != nullptr) {
    entry.m_count = ReadNumber(window, QRNContainer::kCountControl, 0, 65535);
  }
  // One of the two controls is enough to go on. With neither, the extra data is not touched, and
  // none is created for a page that cannot edit it.
  if (Control(window, ContainerItemExtraDialog::kOwnerNPCControl) == nullptr &&
      Control(window, ContainerItemExtraDialog::kConditionControl) == nullptr) {
    return;
  }
  if (!entry.m_extra) entry.m_extra = std::make_unique<ContainerItemExtra>();
  ContainerItemExtraDialog::ReadDialog(window, *entry.m_extra);
}

// Both messages are sent, not posted, so the totals and then the preview are brought up to date
// before this returns. Call it after the component has changed.
void QRNContainerDialog::EntriesChanged(HWND window) {
  SendMessageA(window, QRNContainer::kRecomputeTotalsMessage, 0, 0);
  SendMessageA(window, QRNContainer::kRefreshPreviewMessage, 0, 1);
}

// ---- component slots --------------------------------------------------------------------

void QRNContainerDialog::Load(QRNContainer* component, HWND window) {
  HWND list = Control(window, QRNContainer::kListControl);
  // Columns, rows, and the first sort by count.
  SetupEntryList(list);
  // Key 1 is column 0 ascending. It has to be stored before the refill, which reads it to sort the
  // new rows.
  if (list != nullptr) SetWindowLongPtrA(list, GWLP_USERDATA, 1);
  RefillEntryList(component, list);
  // Menu, totals, number ranges, the item combo and the owner controls.
  AttachComponentPopupMenu(window, QRNContainer::kPopupMenu);
  SendMessageA(window, QRNContainer::kRecomputeTotalsMessage, 0, 0);
  if (HWND edit = Control(window, QRNContainer::kPreviewLevelControl)) {
    ClampEditControl(edit, 1, 1000, true, 0);
    SetDlgItemInt(window, QRNContainer::kPreviewLevelControl, 1, FALSE);
  }
  if (HWND edit = Control(window, QRNContainer::kCountControl)) ClampEditControl(edit, 0, 65535, true, 0);
  if (HWND combo = Control(window, QRNContainer::kItemControl)) {
    // Cleared once ahead of the loop, as each pass adds the forms of one more type to the same
    // combo box.
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (uint8_t type : kInventoryTypes) {
      QRNDialog::FillFormComboBox(combo, type, false, false, nullptr, nullptr, nullptr, nullptr);
    }
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
  }
  ContainerItemExtraDialog::InitDialog(window);
  // The entry controls and the first row.
  EnableEntryControls(window, component->GetCount() != 0);
  // This comes last because a newly focused row leads to ShowEntry, which selects the entry's item
  // in the combo box filled above.
  ListViewClickItem(list, 0);
}

void QRNContainerDialog::Get(QRNContainer* component, HWND window) {
  // Only the selected entry can have unread edits in the controls; HandleMessage reads a changed
  // item or count as soon as it is chosen or its field loses the focus.
  if (ContainerObject* entry = GetSelectedEntry(component, window)) ReadEntry(window, *entry);
}

// ---- page commands ----------------------------------------------------------------------

void QRNContainerDialog::InsertEntry(QRNContainer* component, HWND window) {
  auto entry = std::make_unique<ContainerObject>();
  // The new entry repeats the selected entry's item and count, but not its owner or condition.
  // With nothing selected it starts with one of the first form in the item combo.
  if (const ContainerObject* selected = GetSelectedEntry(component, window)) {
    entry->m_count = selected->m_count;
    entry->m_item = selected->m_item;
  } else {
    entry->m_item = static_cast<QRNForm*>(ComboBoxGetItemData(Control(window, QRNContainer::kItemControl), 0));
    entry->m_count = 1;
  }
  // The component takes ownership, so the returned pointer is what identifies the entry from here
  // on. It is needed to find the row, because sorting can put it anywhere in the list.
  ContainerObject* added = component->AddEntry(std::move(entry));
  EnableEntryControls(window, true);
  HWND list = Control(window, QRNContainer::kListControl);
  RefillEntryList(component, list);
  ListViewClickItem(list, ListViewFindItemByData(list, added));
}

void QRNContainerDialog::DeleteSelectedEntries(QRNContainer* component, HWND window) {
  HWND list = Control(window, QRNContainer::kListControl);
  if (list == nullptr) return;
  // All selected entries are gathered before anything is removed, since clearing the rows also
  // clears the selection that the loop walks through.
  std::vector<const ContainerObject*> removed;
  // A start of -1 makes the search include row 0. Each later search begins after the row just
  // found, and -1 as the answer ends the loop.
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    if (const ContainerObject* entry = FindEntry(component, ListViewGetItemData(list, row))) removed.push_back(entry);
  }
  if (removed.empty()) return;
  // The rows go before their entries are freed.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (const ContainerObject* entry : removed) component->RemoveEntry(entry);
  RefillEntryList(component, list);
  if (component->GetCount() == 0) EnableEntryControls(window, false);
  EntriesChanged(window);
}

void QRNContainerDialog::DropForms(QRNContainer* component, HWND window) {
  QRNObjectGroup& group = ObjectWindow::GetDragGroup();
  ContainerObject* last = nullptr;
  for (QRNForm* form : group) {
    // Forms that cannot be inventory items are passed over one by one, so a mixed drag still adds
    // the suitable ones.
    if (form == nullptr || !IsInventoryItemType(form->GetFormType())) continue;
    // A null answer leaves the last entry unchanged, so the row clicked below is the last one that
    // was really added.
    if (ContainerObject* added = component->AddItem(form, 1, nullptr)) last = added;
  }
  // The drag group is shared with the object window and is emptied even if none of its forms was
  // accepted.
  group.Clear(false);
  HWND list = Control(window, QRNContainer::kListControl);
  if (last != nullptr) EnableEntryControls(window, true);
  RefillEntryList(component, list);
  if (last != nullptr) ListViewClickItem(list, ListViewFindItemByData(list, last));
  EntriesChanged(window);
}

void QRNContainerDialog::ShowPreview(QRNContainer* component, HWND window) {
  // The controls are read back first, so the preview includes an edit that has not yet reached the
  // component.
  component->GetComponentDialog(window);
  const int32_t level = ReadNumber(window, QRNContainer::kPreviewLevelControl, 0, 1000);
  // The read allows 0, one below the edit field's own minimum, and such a level ends without a
  // preview.
  if (level < 1) return;
  auto preview = std::make_unique<QRNContainer>();
  // The results go into a separate container, which is then handed to the preview dialog; the
  // edited component only supplies them. The level is at most 1000, so it fits in 16 bits.
  component->AddCalculatedItems(uint16_t(level), *preview);
  ContainerPreviewDialog::Show(std::move(preview));
}

// Handles the list, its menu, the entry controls and dropped forms. True means the message is
// finished, while several branches act and still return false so that it can be processed further.
// What is left over goes to the selected entry's owner and condition controls at the end.
bool QRNContainerDialog::HandleMessage(QRNContainer* component, HWND window, uint32_t message, WPARAM wParam,
                                       LPARAM lParam, INT_PTR* result) {
  auto handled = [&] {
    if (result != nullptr) *result = 0;
    return true;
  };
  HWND list = Control(window, QRNContainer::kListControl);
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // The command ids are common to the list menus, so the control remembered for the popup
    // decides whether this list is meant. A code of 0 marks a menu command.
    if ((id == kListMenuNewCommand || id == kListMenuDeleteCommand) && code == 0 &&
        GetComponentPopupMenuControl(window, QRNContainer::kPopupMenu) == QRNContainer::kListControl) {
      // Forgotten before the command runs, so a later command with the same id is not taken for
      // this list by mistake.
      SetComponentPopupMenuControl(window, QRNContainer::kPopupMenu, 0);
      if (id == kListMenuNewCommand) {
        InsertEntry(component, window);
      } else {
        DeleteSelectedEntries(component, window);
      }
      return handled();
    }
    if ((id == QRNContainer::kItemControl && code == CBN_SELCHANGE) ||
        (id == QRNContainer::kCountControl && code == EN_KILLFOCUS)) {
      if (ContainerObject* entry = GetSelectedEntry(component, window)) {
        // ReadEntry overwrites the item, so the old one is kept for comparison. The owner and
        // condition controls are set up again only for a different item; a changed count just
        // redraws the row.
        const QRNForm* before = entry->m_item;
        ReadEntry(window, *entry);
        if (entry->m_item != before) {
          ContainerItemExtraDialog::SetupDialogForItem(window, entry->m_item);
          if (entry->m_extra) ContainerItemExtraDialog::FillDialog(window, *entry->m_extra, entry->m_item);
        }
        RedrawRow(list, entry);
      }
      return false;
    }
    if (id == QRNContainer::kPreviewButton && code == BN_CLICKED) {
      ShowPreview(component, window);
      return false;
    }
  }
  // Asks whether a form may be dropped on the window in lParam. The low byte of wParam is the form
  // type, and the answer of 1 or 0 goes into result.
  if (message == QRNDialog::kAcceptsFormDropMessage && list != nullptr && reinterpret_cast<HWND>(lParam) == list) {
    if (result != nullptr) *result = IsInventoryItemType(uint8_t(wParam & 0xFF)) ? 1 : 0;
    return true;
  }
  if (message == kTakeDragGroupMessage && list != nullptr && lParam != 0) {
    const POINT point = *reinterpret_cast<const POINT*>(lParam);
    RECT rect{};
    GetWindowRect(list, &rect);
    // The point is compared with the window rectangle, so it must be in screen coordinates. A drop
    // outside the list is declined and leaves the drag group as it is.
    if (!PtInRect(&rect, point)) return false;
    DropForms(component, window);
    return handled();
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(QRNContainer::kListControl) && list != nullptr) {
      switch (header->code) {
        case LVN_GETDISPINFOA:
          GetEntryDisplayInfo(component, reinterpret_cast<void*>(lParam));
          return handled();
        case LVN_ITEMCHANGED: {
          const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
          // Acts only when a row gains the focus. Moving from row 1 to row 3 reports changes for
          // both rows, but only row 3 passes this test and is shown.
          if ((change->uNewState & LVIS_FOCUSED) != 0 && (change->uOldState & LVIS_FOCUSED) == 0) {
            if (ContainerObject* entry = FindEntry(component, ListViewGetItemData(list, change->iItem))) {
              ShowEntry(window, *entry);
            }
          }
          return false;
        }
        case LVN_COLUMNCLICK: {
          const auto* click = reinterpret_cast<const NMLISTVIEW*>(lParam);
          // Clicking column 4 gives key 5, a second click gives -5 and a third 5 again. Another
          // column always starts ascending. The key is stored so that later refills keep the
          // order.
          LONG_PTR key = click->iSubItem + 1;
          if (GetWindowLongPtrA(list, GWLP_USERDATA) == key) key = -key;
          SetWindowLongPtrA(list, GWLP_USERDATA, key);
          SendMessageA(list, LVM_SORTITEMS, WPARAM(key), reinterpret_cast<LPARAM>(&CompareContainerRows));
          return handled();
        }
        case LVN_KEYDOWN: {
          const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
          if (key == VK_INSERT) {
            InsertEntry(component, window);
            return handled();
          }
          if (key == VK_DELETE) {
            DeleteSelectedEntries(component, window);
            return handled();
          }
          // Other keys leave the switch and go on to the owner and condition handling at the end.
          break;
        }
        case NM_RCLICK:
          if (ShowComponentPopupMenu(window, QRNContainer::kPopupMenu, QRNContainer::kListControl)) return handled();
          break;
        case NM_DBLCLK:
          if (ContainerObject* entry = GetSelectedEntry(component, window);
              entry != nullptr && entry->m_item != nullptr) {
            entry->m_item->OpenDialog(QRNDialog::GetMainWindow(), false, 0);
          }
          return false;
        default:
          break;
      }
    }
  }
  // An entry without extra data has nothing for the owner and condition controls to change, so its
  // messages are left unhandled.
  if (ContainerObject* entry = GetSelectedEntry(component, window); entry != nullptr && entry->m_extra) {
    return ContainerItemExtraDialog::HandleDialogCommand(window, *entry->m_extra, message, wParam, result);
  }
  return false;
}
