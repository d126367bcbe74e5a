// The leveled list page of the leveled actor, item and spell dialogs: the
// entry list, the selected entry's controls, chance none and its global, the
// calculation flags, copy and paste of entry lists, dropping forms onto the
// list, and the preview of what the list gives (see QRNLeveledList.h).

#include "QRNShared/FormComponents/QRNLeveledList.h"

#include "Mondrel/QRNForms/FormComponents/ComponentFormCombo.h"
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
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace ComponentPage;

// One copied entry. The form ID is kept beside the form so that a paste
// after the data was cleared or reloaded never follows a freed form.
struct CopiedEntry {
  QRNForm* m_form = nullptr;
  uint32_t m_formID = 0;
  uint16_t m_count = 1;
  uint16_t m_level = 1;
  std::unique_ptr<ContainerItemExtra> m_extra;
};

std::vector<CopiedEntry>& EntryClipboard() {
  static std::vector<CopiedEntry> clipboard;
  return clipboard;
}

std::unique_ptr<ContainerItemExtra> CopyOf(const ContainerItemExtra* extra) {
  if (extra == nullptr) return nullptr;
  auto copy = std::make_unique<ContainerItemExtra>();
  copy->Copy(*extra);
  return copy;
}

void Check(HWND window, int id, bool checked) {
  if (Control(window, id) != nullptr) CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool IsChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

bool HasOwnerControls(HWND window) {
  return Control(window, ContainerItemExtraDialog::kOwnerNPCControl) != nullptr ||
         Control(window, ContainerItemExtraDialog::kConditionControl) != nullptr;
}

void ShowNumber(HWND window, int id, int32_t value) { SetDlgItemInt(window, id, UINT(value), TRUE); }

}  // namespace

// ---- clipboard ----------------------------------------------------------------------

void QRNLeveledList::ClearEntryClipboard() { EntryClipboard().clear(); }

uint32_t QRNLeveledList::GetEntryClipboardCount() { return uint32_t(EntryClipboard().size()); }

void QRNLeveledList::CopyEntries() const {
  std::vector<CopiedEntry>& clipboard = EntryClipboard();
  clipboard.clear();
  for (const LeveledObject& entry : m_entries) {
    CopiedEntry copy;
    copy.m_form = entry.m_form;
    copy.m_formID = entry.m_form != nullptr ? entry.m_form->GetFormID() : 0;
    copy.m_count = entry.m_count;
    copy.m_level = entry.m_level;
    copy.m_extra = CopyOf(entry.m_extra.get());
    clipboard.push_back(std::move(copy));
  }
}

void QRNLeveledList::PasteEntries(HWND window) {
  bool added = false;
  for (const CopiedEntry& copy : EntryClipboard()) {
    // Only a form that is still the one of its ID is pasted.
    if (copy.m_form == nullptr || QRNForm::LookupByID(copy.m_formID) != copy.m_form) continue;
    if (!IsValidEntryType(copy.m_form->GetFormType())) continue;
    if (RefuseNestingCycle(copy.m_form)) continue;
    if (AddEntry(copy.m_level, copy.m_count, copy.m_form, CopyOf(copy.m_extra.get())) != nullptr) added = true;
  }
  // A page opened on an empty list has its entry controls disabled; the pasted entries must be editable.
  if (added) EnableEntryControls(window, true);
  RefillEntryList(Control(window, kListControl));
}

// ---- slot 20 ------------------------------------------------------------------------

void QRNLeveledList::FillObjectCombo(HWND combo) {
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (uint8_t type : kInventoryTypes) {
    QRNDialog::FillFormComboBox(combo, type, false, false, nullptr, nullptr, nullptr, nullptr);
  }
}

// ---- the entry list -------------------------------------------------------------------

void QRNLeveledList::SetupEntryList(HWND list) const {
  if (list == nullptr) return;
  SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) | LVS_SHAREIMAGELISTS);
  if (HIMAGELIST images = EditorStartupState::GetObjectIconList()) {
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  }
  const DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  const double width = double(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
  const bool spells = IsValidEntryType(kFormTypeSPEL);
  const char* titles[] = {"等级", "数量", "Form Editor ID", "物主", "健康度％"};
  const double itemShares[] = {0.15, 0.15, 0.40, 0.15, 0.15};
  const double spellShares[] = {0.20, 0.20, 0.70};
  const int columns = spells ? 3 : 5;
  for (int column = 0; column < columns; ++column) {
    ListViewInsertColumn(list, column, titles[column], int(width * (spells ? spellShares : itemShares)[column]),
                         LVCFMT_LEFT);
  }
}

void QRNLeveledList::RefillEntryList(HWND list) const {
  if (list == nullptr) return;
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (const LeveledObject& entry : m_entries) {
    ListViewInsertCallbackRow(list, const_cast<LeveledObject*>(&entry), ListViewGetColumnCount(list), 2);
  }
  if (top > 0 && size_t(top) < m_entries.size()) SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
}

void QRNLeveledList::GetEntryDisplayInfo(void* displayInfo) const {
  auto* info = static_cast<NMLVDISPINFOA*>(displayInfo);
  const LeveledObject* entry = nullptr;
  for (const LeveledObject& candidate : m_entries) {
    if (reinterpret_cast<LPARAM>(&candidate) == info->item.lParam) entry = &candidate;
  }
  if (entry == nullptr) return;
  if ((info->item.mask & LVIF_IMAGE) != 0 && info->item.iSubItem == 2) {
    info->item.iImage = int(ObjectCategoryOf(entry->m_form));
  }
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  QXString text;
  char number[32] = {};
  switch (info->item.iSubItem) {
    case 0:
      std::snprintf(number, sizeof number, "%i", int(entry->m_level));
      text = number;
      break;
    case 1:
      std::snprintf(number, sizeof number, "%i", int(entry->m_count));
      text = number;
      break;
    case 2:
      text = entry->m_form != nullptr ? entry->m_form->GetFormEditorID() : "";
      break;
    case 3:
      if (entry->m_extra) entry->m_extra->GetOwnerText(text);
      break;
    case 4:
      if (ContainerItemExtra::IsItemWithCondition(entry->m_form)) {
        if (entry->m_extra) {
          entry->m_extra->GetConditionText(text);
        } else {
          text = "100.00 %";
        }
      }
      break;
    default:
      break;
  }
  std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text.c_str());
}

LeveledObject* QRNLeveledList::FindEntry(const void* data) {
  for (LeveledObject& entry : m_entries) {
    if (&entry == data) return &entry;
  }
  return nullptr;
}

LeveledObject* QRNLeveledList::GetSelectedEntry(HWND window) {
  HWND list = Control(window, kListControl);
  return list != nullptr ? FindEntry(ListViewGetSelectedData(list)) : nullptr;
}

int QRNLeveledList::GetEntryIndex(const LeveledObject* entry) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (&m_entries[i] == entry) return int(i);
  }
  return -1;
}

// ---- the selected entry ---------------------------------------------------------------

void QRNLeveledList::EnableEntryControls(HWND window, bool enable) const {
  for (int id : {kLevelControl, kCountControl, kObjectControl}) Enable(window, id, enable);
  ContainerItemExtraDialog::EnableDialogControls(window, enable);
}

void QRNLeveledList::ShowEntry(HWND window, LeveledObject& entry) {
  SelectFormInCombo(Control(window, kObjectControl), entry.m_form);
  ShowNumber(window, kLevelControl, entry.m_level);
  Enable(window, kLevelControl, true);
  ShowNumber(window, kCountControl, entry.m_count);
  Enable(window, kCountControl, entry.m_form == nullptr || entry.m_form->GetFormType() != kFormTypeNPC_);
  if (!entry.m_extra) entry.m_extra = std::make_unique<ContainerItemExtra>();
  ContainerItemExtraDialog::SetupDialogForItem(window, entry.m_form);
  ContainerItemExtraDialog::FillDialog(window, *entry.m_extra, entry.m_form);
  if (HWND list = Control(window, kListControl)) SetFocus(list);
}

void QRNLeveledList::ReadEntry(HWND window, LeveledObject& entry) {
  if (HWND combo = Control(window, kObjectControl)) {
    auto* form = static_cast<QRNForm*>(ComboBoxGetSelectedData(combo));
    if (form != nullptr && form != entry.m_form && !RefuseNestingCycle(form)) entry.m_form = form;
  }
  if (Control(window, kLevelControl) != nullptr) entry.m_level = uint16_t(ReadNumber(window, kLevelControl, 1, 65535));
  if (Control(window, kCountControl) != nullptr) entry.m_count = uint16_t(ReadNumber(window, kCountControl, 0, 65535));
  // A page without the owner controls leaves the entry's extra as it is.
  if (!HasOwnerControls(window)) return;
  if (!entry.m_extra) entry.m_extra = std::make_unique<ContainerItemExtra>();
  ContainerItemExtraDialog::ReadDialog(window, *entry.m_extra);
}

void QRNLeveledList::ShowFlags(HWND window) const {
  if (GetUseAll()) {
    Enable(window, kUseAllControl, true);
    Check(window, kUseAllControl, true);
    for (int id : {kAllLevelsControl, kEachItemControl}) {
      Enable(window, id, false);
      Check(window, id, false);
    }
  } else {
    Enable(window, kAllLevelsControl, true);
    Enable(window, kEachItemControl, true);
    Check(window, kAllLevelsControl, GetCalculateFromAllLevels());
    Check(window, kEachItemControl, GetCalculateForEachItem());
    Check(window, kUseAllControl, false);
    Enable(window, kUseAllControl, !GetCalculateFromAllLevels() && !GetCalculateForEachItem());
  }
  Check(window, kSpecialLootControl, (m_flags & kSpecialLoot) != 0);
}

// ---- component slots 8-11 -------------------------------------------------------------

bool QRNLeveledList::ValidateComponentDialog(HWND window) {
  const struct {
    int id;
    const char* name;
  } required[] = {{kListControl, "IDC_LEVELEDLIST"},
                  {kAllLevelsControl, "IDC_ALLBELOW"},
                  {kObjectControl, "IDC_OBJECT"},
                  {kLevelControl, "IDC_LEVEL"},
                  {kCountControl, "IDC_COUNT"}};
  for (const auto& control : required) {
    if (Control(window, control.id) == nullptr) {
      ReportWarning(WarningCategory::Editor, "Dialog box missing %s control for QRNLeveledList form component.",
                    control.name);
      return false;
    }
  }
  return true;
}

void QRNLeveledList::LoadDialog(HWND window) {
  HWND list = Control(window, kListControl);
  // The list and its rows.
  SetupEntryList(list);
  RefillEntryList(list);
  // The object combo and the chance-none global.
  if (HWND combo = Control(window, kObjectControl)) {
    FillObjectCombo(combo);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
  }
  FillComponentFormCombo(window, kChanceGlobalControl, kFormTypeGLOB, m_chanceNoneGlobal);
  // Number ranges and starting values.
  const struct {
    int id;
    float minimum;
    float maximum;
  } ranges[] = {{kLevelControl, 1, 65535},        {kCountControl, 0, 65535},       {kChanceNoneControl, 0, 100},
                {kPreviewLevelControl, 1, 1000}, {kPreviewCountControl, 1, 100000}};
  for (const auto& range : ranges) {
    if (HWND edit = Control(window, range.id)) ClampEditControl(edit, range.minimum, range.maximum, true, 0);
  }
  if (Control(window, kChanceNoneControl) != nullptr) {
    ShowNumber(window, kChanceNoneControl, GetChanceNone());
    Enable(window, kChanceNoneControl, m_chanceNoneGlobal == nullptr);
  }
  if (Control(window, kPreviewLevelControl) != nullptr) ShowNumber(window, kPreviewLevelControl, 1);
  if (Control(window, kPreviewCountControl) != nullptr) ShowNumber(window, kPreviewCountControl, 1);
  // The flags.
  ShowFlags(window);
  // Owner controls, the context menu, and the first entry.
  ContainerItemExtraDialog::InitDialog(window);
  AttachComponentPopupMenu(window, kPopupMenu);
  EnableEntryControls(window, !m_entries.empty());
  ListViewClickItem(list, 0);
}

void QRNLeveledList::GetComponentDialog(HWND window) {
  if (LeveledObject* entry = GetSelectedEntry(window)) {
    const uint16_t level = entry->m_level;
    ReadEntry(window, *entry);
    // A level read without the edit losing the focus still keeps the level order.
    if (entry->m_level != level) SortByLevel();
  }
  if (Control(window, kChanceNoneControl) != nullptr) {
    SetLVLD(uint8_t(ReadNumber(window, kChanceNoneControl, 0, 100)));
  }
  bool exists = false;
  QRNForm* global = ReadComponentFormCombo(window, kChanceGlobalControl, &exists);
  if (exists) m_chanceNoneGlobal = global;
  const struct {
    int id;
    uint8_t flag;
  } boxes[] = {{kAllLevelsControl, kCalculateFromAllLevels},
               {kEachItemControl, kCalculateForEachItem},
               {kUseAllControl, kUseAll},
               {kSpecialLootControl, kSpecialLoot}};
  for (const auto& box : boxes) {
    if (Control(window, box.id) != nullptr) SetFlag(box.flag, IsChecked(window, box.id));
  }
}

// ---- page commands ----------------------------------------------------------------------

void QRNLeveledList::InsertEntry(HWND window) {
  uint16_t level = 1;
  uint16_t count = 1;
  QRNForm* form = nullptr;
  if (const LeveledObject* selected = GetSelectedEntry(window)) {
    level = selected->m_level;
    count = selected->m_count;
    form = selected->m_form;
  } else {
    form = static_cast<QRNForm*>(ComboBoxGetItemData(Control(window, kObjectControl), 0));
  }
  if (RefuseNestingCycle(form)) return;
  LeveledObject* added = AddEntry(level, count, form, nullptr);
  if (added == nullptr) return;
  const int index = GetEntryIndex(added);
  EnableEntryControls(window, true);
  HWND list = Control(window, kListControl);
  RefillEntryList(list);
  ListViewClickItem(list, index);
}

void QRNLeveledList::DeleteSelectedEntries(HWND window) {
  HWND list = Control(window, kListControl);
  if (list == nullptr) return;
  std::vector<uint8_t> removed;
  int first = -1;
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    const int index = GetEntryIndex(FindEntry(ListViewGetItemData(list, row)));
    if (index < 0) continue;
    if (first < 0) first = row;
    removed.push_back(uint8_t(index));
  }
  if (removed.empty()) return;
  RemoveEntriesAt(removed);
  RefillEntryList(list);
  // The row that took the first deleted one's place, else the one before it.
  // Whenever an entry is left one is shown: with the controls disabled its
  // object could no longer be changed.
  int next = first;
  if (next >= int(m_entries.size())) next = int(m_entries.size()) - 1;
  if (next >= 0) {
    EnableEntryControls(window, true);
    ListViewClickItem(list, next);
  } else {
    EnableEntryControls(window, false);
  }
}

void QRNLeveledList::DropForms(HWND window, const void* screenPoint) {
  std::vector<QRNForm*>& group = ObjectWindow::GetDragGroup();
  int last = -1;
  for (QRNForm* form : group) {
    if (form == nullptr || RefuseNestingCycle(form)) continue;
    if (LeveledObject* added = AddEntry(1, 1, form, nullptr)) last = GetEntryIndex(added);
  }
  group.clear();
  (void)screenPoint;
  EnableEntryControls(window, true);
  HWND list = Control(window, kListControl);
  RefillEntryList(list);
  if (last >= 0) ListViewClickItem(list, last);
}

void QRNLeveledList::ShowPreview(HWND window) {
  GetComponentDialog(window);
  const int32_t level = ReadNumber(window, kPreviewLevelControl, 0, 1000);
  const int32_t count = ReadNumber(window, kPreviewCountControl, 0, 100000);
  if (level < 1 || count < 1) return;
  CalculatedObjectList results;
  results.reserve(16);
  Evaluate(uint16_t(level), uint32_t(count), results, 0, 1);
  auto preview = std::make_unique<QRNContainer>();
  for (const CalculatedObject& item : results) {
    preview->AddItem(item.m_form, item.m_count, item.m_extra.IsDefault() ? nullptr : &item.m_extra);
  }
  ContainerPreviewDialog::Show(std::move(preview));
}

void QRNLeveledList::EntryFieldChanged(HWND window, int control) {
  LeveledObject* entry = GetSelectedEntry(window);
  if (entry == nullptr) return;
  HWND list = Control(window, kListControl);
  if (control == kObjectControl) {
    ReadEntry(window, *entry);
    ContainerItemExtraDialog::SetupDialogForItem(window, entry->m_form);
    if (entry->m_extra) ContainerItemExtraDialog::FillDialog(window, *entry->m_extra, entry->m_form);
    RedrawRow(list, entry);
    return;
  }
  const int index = GetEntryIndex(entry);
  const uint16_t oldLevel = entry->m_level;
  ReadEntry(window, *entry);
  if (entry->m_level == oldLevel) {
    RedrawRow(list, entry);
    return;
  }
  // Where the stable sort puts the entry: after every lower level, and after
  // the entries of its new level that stood before it.
  const uint16_t level = entry->m_level;
  int position = 0;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (int(i) == index) continue;
    if (m_entries[i].m_level < level || (m_entries[i].m_level == level && int(i) < index)) ++position;
  }
  SortByLevel();
  RefillEntryList(list);
  ListViewClickItem(list, position);
}

bool QRNLeveledList::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                  INT_PTR* result) {
  auto handled = [&] {
    if (result != nullptr) *result = 0;
    return true;
  };
  HWND list = Control(window, kListControl);
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // The list's context menu.
    if ((id == kNewCommand || id == kDeleteCommand) && code == 0 &&
        GetComponentPopupMenuControl(window, kPopupMenu) == kListControl) {
      SetComponentPopupMenuControl(window, kPopupMenu, 0);
      if (id == kNewCommand) {
        InsertEntry(window);
      } else {
        DeleteSelectedEntries(window);
      }
      return handled();
    }
    // The flag boxes keep UseAll apart from the other two.
    if (code == BN_CLICKED && (id == kAllLevelsControl || id == kEachItemControl)) {
      const bool either = IsChecked(window, kAllLevelsControl) || IsChecked(window, kEachItemControl);
      Enable(window, kUseAllControl, !either);
      if (either) Check(window, kUseAllControl, false);
      return false;
    }
    if (code == BN_CLICKED && id == kUseAllControl) {
      const bool useAll = IsChecked(window, kUseAllControl);
      for (int box : {kAllLevelsControl, kEachItemControl}) {
        Enable(window, box, !useAll);
        if (useAll) Check(window, box, false);
      }
      return false;
    }
    // The selected entry's object, level and count.
    if ((id == kObjectControl && code == CBN_SELCHANGE) ||
        ((id == kLevelControl || id == kCountControl) && code == EN_KILLFOCUS)) {
      EntryFieldChanged(window, id);
      return false;
    }
    // The preview.
    if (id == kPreviewButton && code == BN_CLICKED) {
      ShowPreview(window);
      return false;
    }
    // The chance-none global.
    if (id == kChanceGlobalControl && code == CBN_SELCHANGE) {
      m_chanceNoneGlobal = ReadComponentFormCombo(window, kChanceGlobalControl, nullptr);
      if (m_chanceNoneGlobal != nullptr) {
        ShowNumber(window, kChanceNoneControl, GetChanceNone());
        Enable(window, kChanceNoneControl, false);
      } else {
        Enable(window, kChanceNoneControl, true);
      }
      return handled();
    }
    // Copy and paste of the whole entry list.
    if (id == kCopyEntriesCommand && code == 0) {
      CopyEntries();
      return handled();
    }
    if (id == kPasteEntriesCommand && code == 0) {
      PasteEntries(window);
      return handled();
    }
  }
  // Forms dropped from an Object Window.
  if (message == QRNDialog::kAcceptsFormDropMessage && list != nullptr && reinterpret_cast<HWND>(lParam) == list) {
    if (result != nullptr) *result = 1;
    return true;
  }
  if (message == kTakeDragGroupMessage && list != nullptr && lParam != 0) {
    POINT point = *reinterpret_cast<const POINT*>(lParam);
    RECT rect{};
    GetWindowRect(list, &rect);
    if (PtInRect(&rect, point)) {
      DropForms(window, &point);
      return handled();
    }
    return false;
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kListControl) && list != nullptr) {
      switch (header->code) {
        case LVN_GETDISPINFOA:
          GetEntryDisplayInfo(reinterpret_cast<void*>(lParam));
          return handled();
        case LVN_ITEMCHANGED: {
          const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
          if ((change->uNewState & LVIS_FOCUSED) != 0 && (change->uOldState & LVIS_FOCUSED) == 0) {
            if (LeveledObject* entry = FindEntry(reinterpret_cast<const void*>(change->lParam))) {
              ShowEntry(window, *entry);
            } else if (LeveledObject* byRow = FindEntry(ListViewGetItemData(list, change->iItem))) {
              ShowEntry(window, *byRow);
            }
          }
          return false;
        }
        case LVN_KEYDOWN: {
          // Insert, Delete and F2 on the list.
          const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
          if (key == VK_INSERT) {
            InsertEntry(window);
            return handled();
          }
          if (key == VK_DELETE) {
            DeleteSelectedEntries(window);
            return handled();
          }
          if (key == VK_F2) {
            const int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
            if (row >= 0) SendMessageA(list, LVM_EDITLABELA, WPARAM(row), 0);
            return handled();
          }
          break;
        }
        case NM_RCLICK:
          // The context menu at the cursor.
          if (ShowComponentPopupMenu(window, kPopupMenu, kListControl)) return handled();
          break;
        case NM_DBLCLK:
          // The entry's form in its own dialog.
          if (LeveledObject* entry = GetSelectedEntry(window); entry != nullptr && entry->m_form != nullptr) {
            entry->m_form->OpenDialog(QRNDialog::GetMainWindow(), false, 0);
          }
          return false;
        default:
          break;
      }
    }
  }
  // The owner and condition controls of the selected entry.
  if (LeveledObject* entry = GetSelectedEntry(window); entry != nullptr && entry->m_extra) {
    return ContainerItemExtraDialog::HandleDialogCommand(window, *entry->m_extra, message, wParam, result);
  }
  return false;
}
