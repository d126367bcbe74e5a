// The leveled list page of the leveled actor, item and spell dialogs (see
// QRNLeveledListDialog.h).

#include "Mondrel/QRNForms/FormComponents/QRNLeveledListDialog.h"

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
#include "QRNShared/FormComponents/QRNLeveledList.h"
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

void CheckFlagBox(HWND window, int id, bool checked) {
  if (Control(window, id) != nullptr) CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool IsFlagBoxChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

// One of the two controls is enough for the page to count as having owner data; ReadEntry relies
// on this before it touches an entry's extra.
bool HasEntryOwnerControls(HWND window) {
  return Control(window, ContainerItemExtraDialog::kOwnerNPCControl) != nullptr ||
         Control(window, ContainerItemExtraDialog::kConditionControl) != nullptr;
}

void ShowLeveledListNumber(HWND window, int id, int32_t value) { SetDlgItemInt(window, id, UINT(value), TRUE); }

}  // namespace

// The popup menu's commands are the list menus' own.
static_assert(QRNLeveledList::kNewCommand == kListMenuNewCommand);
static_assert(QRNLeveledList::kDeleteCommand == kListMenuDeleteCommand);

void QRNLeveledListDialog::Install() {
  QRNLeveledList::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  functions.m_fillObjectCombo = &FillObjectCombo;
  functions.m_addFormsToCombo = &AddFormsToCombo;
  QRNLeveledList::SetDialogFunctions(functions);
}

// ---- clipboard ----------------------------------------------------------------------

void QRNLeveledListDialog::PasteEntries(QRNLeveledList* component, HWND window) {
  // A page opened on an empty list has its entry controls disabled; the pasted entries must be editable.
  if (component->PasteCopiedEntries()) EnableEntryControls(window, true);
  // The rows carry the addresses of entries, so they are rebuilt whenever the entry array may have
  // changed.
  RefillEntryList(component, Control(window, QRNLeveledList::kListControl));
}

// ---- slot 20 ------------------------------------------------------------------------

void QRNLeveledListDialog::FillObjectCombo(QRNLeveledList*, HWND combo) {
  if (combo == nullptr) return;
  // Cleared once, before the loop: a reset inside it would leave only the last type's forms.
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (uint8_t type : kInventoryTypes) {
    QRNDialog::FillFormComboBox(combo, type, false, false, nullptr, nullptr, nullptr, nullptr);
  }
}

// Adds to what the combo already holds, so a caller can list several form types with one call for
// each.
void QRNLeveledListDialog::AddFormsToCombo(HWND combo, uint8_t formType, LeveledListComboFilter filter) {
  if (combo == nullptr) return;
  // The list's filter rides in the filler's user data.
  auto passes = [](QRNForm* form, void* userData) {
    // The lambda captures nothing, so that it can serve as a plain callback. The user data points
    // at the filter variable and not at the filter itself, hence the extra dereference; a null
    // filter lets every form through.
    const auto* listFilter = static_cast<const LeveledListComboFilter*>(userData);
    return *listFilter == nullptr || (*listFilter)(form);
  };
  QRNDialog::FillFormComboBox(combo, formType, false, false, passes, &filter, nullptr, nullptr);
}

// ---- the entry list -------------------------------------------------------------------

void QRNLeveledListDialog::SetupEntryList(const QRNLeveledList* component, HWND list) {
  if (list == nullptr) return;
  // Without this style the list view would destroy its image list when it is destroyed itself, and
  // the icon list belongs to the whole editor. The style is therefore set before the images are
  // assigned.
  SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) | LVS_SHAREIMAGELISTS);
  if (HIMAGELIST images = EditorStartupState::GetObjectIconList()) {
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  }
  const DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES;
  // The first value is the mask and the second the new state, so other extended styles stay
  // untouched. Subitem images are needed because the icon stands in column 2.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
  // Deletes column 0 until that fails, so a second setup of the same list does not add its columns
  // to the old ones.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  // The scroll bar's width is set aside so that its appearance does not cover the last column.
  // With a client width of 417 and a bar of 17, 400 pixels are shared out, and an item list gets
  // columns of 60, 60, 160, 60 and 60.
  const double width = double(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
  // A list that accepts spells leaves out columns 3 and 4, the ones GetEntryDisplayInfo fills with
  // owner and condition.
  const bool spells = component->IsValidEntryType(kFormTypeSPEL);
  const char* titles[] = {"等级", "数量", "Form Editor ID", "物主", "健康度％"};
  const double itemShares[] = {0.15, 0.15, 0.40, 0.15, 0.15};
  const double spellShares[] = {0.20, 0.20, 0.70};
  const int columns = spells ? 3 : 5;
  for (int column = 0; column < columns; ++column) {
    ListViewInsertColumn(list, column, titles[column], int(width * (spells ? spellShares : itemShares)[column]),
                         LVCFMT_LEFT);
  }
}

// Rebuilds all rows in entry order. Each row keeps the address of its entry, so this must follow
// whatever adds, removes or sorts entries; until then rows may point at the wrong entry or at
// none.
void QRNLeveledListDialog::RefillEntryList(const QRNLeveledList* component, HWND list) {
  if (list == nullptr) return;
  // Read before the rows are deleted, as the scroll position is lost with them.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t i = 0; i < component->GetEntryCount(); ++i) {
    ListViewInsertCallbackRow(list, const_cast<LeveledObject*>(&component->GetEntry(i)), ListViewGetColumnCount(list),
                              2);
  }
  // Brings the old top row back into view, though not necessarily to the top. If the list has
  // shrunk to that row or below, it stays at the start.
  if (top > 0 && size_t(top) < component->GetEntryCount()) SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
}

// Supplies the icon and text of one cell when the list view asks for them, so a changed entry
// needs only a redraw. The row's data is compared with the addresses of the present entries and
// not dereferenced, so a row whose entry is gone just stays blank.
void QRNLeveledListDialog::GetEntryDisplayInfo(const QRNLeveledList* component, void* displayInfo) {
  auto* info = static_cast<NMLVDISPINFOA*>(displayInfo);
  const LeveledObject* entry = nullptr;
  for (uint32_t i = 0; i < component->GetEntryCount(); ++i) {
    const LeveledObject& candidate = component->GetEntry(i);
    if (reinterpret_cast<LPARAM>(&candidate) == info->item.lParam) entry = &candidate;
  }
  if (entry == nullptr) return;
  if ((info->item.mask & LVIF_IMAGE) != 0 && info->item.iSubItem == 2) {
    info->item.iImage = int(ObjectCategoryOf(entry->m_form));
  }
  // The buffer belongs to the list view, and a request for the icon alone may come without one.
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
      // An entry without an extra has no owner to show, and the cell stays empty.
      if (entry->m_extra) entry->m_extra->GetOwnerText(text);
      break;
    case 4:
      // Forms without a condition leave the cell empty. A form that has one but carries no extra
      // is shown at full condition.
      if (ContainerItemExtra::HasItemCondition(entry->m_form)) {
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
  // The text goes through "%s" because names may contain percent signs; it is cut to the buffer
  // and always terminated.
  std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text.c_str());
}

// Turns the data of a row back into an entry by comparing addresses. Null or an outdated address
// gives null, so callers can pass on whatever the list returns.
LeveledObject* QRNLeveledListDialog::FindEntry(QRNLeveledList* component, const void* data) {
  for (uint32_t i = 0; i < component->GetEntryCount(); ++i) {
    LeveledObject& entry = component->GetEntry(i);
    if (&entry == data) return &entry;
  }
  return nullptr;
}

// Null when the page has no list or when the data it returns is no entry's address; callers have
// to test for it.
LeveledObject* QRNLeveledListDialog::GetSelectedEntry(QRNLeveledList* component, HWND window) {
  HWND list = Control(window, QRNLeveledList::kListControl);
  return list != nullptr ? FindEntry(component, ListViewGetSelectedData(list)) : nullptr;
}

// The position in the component, or -1. Callers also use it as a row number, which holds only once
// RefillEntryList has rebuilt the rows in entry order.
int QRNLeveledListDialog::GetEntryIndex(const QRNLeveledList* component, const LeveledObject* entry) {
  for (uint32_t i = 0; i < component->GetEntryCount(); ++i) {
    if (&component->GetEntry(i) == entry) return int(i);
  }
  return -1;
}

// ---- the selected entry ---------------------------------------------------------------

void QRNLeveledListDialog::EnableEntryControls(HWND window, bool enable) {
  for (int id : {QRNLeveledList::kLevelControl, QRNLeveledList::kCountControl, QRNLeveledList::kObjectControl}) {
    Enable(window, id, enable);
  }
  ContainerItemExtraDialog::EnableDialogControls(window, enable);
}

// Puts an entry into the controls. Filling them does not write back into the entry: selecting in a
// combo from code sends no CBN_SELCHANGE, and the number edits are read on EN_KILLFOCUS, not on
// each change.
void QRNLeveledListDialog::ShowEntry(HWND window, LeveledObject& entry) {
  SelectFormInCombo(Control(window, QRNLeveledList::kObjectControl), entry.m_form);
  ShowLeveledListNumber(window, QRNLeveledList::kLevelControl, entry.m_level);
  Enable(window, QRNLeveledList::kLevelControl, true);
  ShowLeveledListNumber(window, QRNLeveledList::kCountControl, entry.m_count);
  // The count cannot be edited for an NPC. An entry without a form keeps it enabled.
  Enable(window, QRNLeveledList::kCountControl,
         entry.m_form == nullptr || entry.m_form->GetFormType() != kFormTypeNPC_);
  // Created on display, because HandleMessage passes owner and condition commands on only for an
  // entry that has an extra.
  if (!entry.m_extra) entry.m_extra = std::make_unique<ContainerItemExtra>();
  ContainerItemExtraDialog::SetupDialogForItem(window, entry.m_form);
  ContainerItemExtraDialog::FillDialog(window, *entry.m_extra, entry.m_form);
  // The focus moves last. If it leaves the level or count edit, EN_KILLFOCUS arrives during this
  // call and the fields are read at once, so they must already hold this entry's values.
  if (HWND list = Control(window, QRNLeveledList::kListControl)) SetFocus(list);
}

// Copies the controls into the entry but does not sort. A caller has to compare the level before
// and after, and call SortByLevel when it differs.
void QRNLeveledListDialog::ReadEntry(QRNLeveledList* component, HWND window, LeveledObject& entry) {
  if (HWND combo = Control(window, QRNLeveledList::kObjectControl)) {
    auto* form = static_cast<QRNForm*>(ComboBoxGetSelectedData(combo));
    // An empty choice, the same form or a refused one leaves the object as it was. The nesting
    // check stands last so that it runs only for a real change.
    if (form != nullptr && form != entry.m_form && !component->RefuseNestingCycle(form)) entry.m_form = form;
  }
  if (Control(window, QRNLeveledList::kLevelControl) != nullptr) {
    // The limits here and for the count match the edit ranges set in Load and fit the 16-bit
    // fields, so the casts lose nothing.
    entry.m_level = uint16_t(ReadNumber(window, QRNLeveledList::kLevelControl, 1, 65535));
  }
  if (Control(window, QRNLeveledList::kCountControl) != nullptr) {
    entry.m_count = uint16_t(ReadNumber(window, QRNLeveledList::kCountControl, 0, 65535));
  }
  // A page without the owner controls leaves the entry's extra as it is.
  if (!HasEntryOwnerControls(window)) return;
  if (!entry.m_extra) entry.m_extra = std::make_unique<ContainerItemExtra>();
  ContainerItemExtraDialog::ReadDialog(window, *entry.m_extra);
}

// Use-all excludes the other two calculation flags. If a component has use-all and all-levels both
// set, only use-all is shown, and Get then clears all-levels because its box is unchecked.
void QRNLeveledListDialog::ShowFlags(const QRNLeveledList* component, HWND window) {
  if (component->GetUseAll()) {
    Enable(window, QRNLeveledList::kUseAllControl, true);
    CheckFlagBox(window, QRNLeveledList::kUseAllControl, true);
    for (int id : {QRNLeveledList::kAllLevelsControl, QRNLeveledList::kEachItemControl}) {
      Enable(window, id, false);
      CheckFlagBox(window, id, false);
    }
  } else {
    Enable(window, QRNLeveledList::kAllLevelsControl, true);
    Enable(window, QRNLeveledList::kEachItemControl, true);
    CheckFlagBox(window, QRNLeveledList::kAllLevelsControl, component->GetCalculateFromAllLevels());
    CheckFlagBox(window, QRNLeveledList::kEachItemControl, component->GetCalculateForEachItem());
    CheckFlagBox(window, QRNLeveledList::kUseAllControl, false);
    // Use-all can be chosen only while both other boxes are off, the same rule that HandleMessage
    // applies on each click.
    Enable(window, QRNLeveledList::kUseAllControl,
           !component->GetCalculateFromAllLevels() && !component->GetCalculateForEachItem());
  }
  CheckFlagBox(window, QRNLeveledList::kSpecialLootControl,
               (component->GetFlags() & QRNLeveledList::kSpecialLoot) != 0);
}

// ---- component slots 8-11 -------------------------------------------------------------

bool QRNLeveledListDialog::Validate(QRNLeveledList*, HWND window) {
  // These controls are required; the others, such as the chance of none or the preview fields, are
  // optional and are tested where they are used. The check stops at the first one missing, so one
  // warning appears at a time.
  const struct {
    int id;
    const char* name;
  } required[] = {{QRNLeveledList::kListControl, "IDC_LEVELEDLIST"},
                  {QRNLeveledList::kAllLevelsControl, "IDC_ALLBELOW"},
                  {QRNLeveledList::kObjectControl, "IDC_OBJECT"},
                  {QRNLeveledList::kLevelControl, "IDC_LEVEL"},
                  {QRNLeveledList::kCountControl, "IDC_COUNT"}};
  for (const auto& control : required) {
    if (Control(window, control.id) == nullptr) {
      ReportWarning(WarningCategory::Editor, "Dialog box missing %s control for QRNLeveledList form component.",
                    control.name);
      return false;
    }
  }
  return true;
}

void QRNLeveledListDialog::Load(QRNLeveledList* component, HWND window) {
  HWND list = Control(window, QRNLeveledList::kListControl);
  // The list and its rows.
  SetupEntryList(component, list);
  // The rows come after the columns because RefillEntryList passes the current column count for
  // each row.
  RefillEntryList(component, list);
  // The object combo and the chance-none global.
  if (HWND combo = Control(window, QRNLeveledList::kObjectControl)) {
    // Goes through the component and its installed slot instead of calling this class's
    // FillObjectCombo directly.
    component->FillObjectCombo(combo);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
  }
  FillComponentFormCombo(window, QRNLeveledList::kChanceGlobalControl, kFormTypeGLOB,
                         component->GetChanceNoneGlobal());
  // Number ranges and starting values.
  const struct {
    int id;
    float minimum;
    float maximum;
  } ranges[] = {{QRNLeveledList::kLevelControl, 1, 65535},
                {QRNLeveledList::kCountControl, 0, 65535},
                {QRNLeveledList::kChanceNoneControl, 0, 100},
                {QRNLeveledList::kPreviewLevelControl, 1, 1000},
                {QRNLeveledList::kPreviewCountControl, 1, 100000}};
  for (const auto& range : ranges) {
    if (HWND edit = Control(window, range.id)) ClampEditControl(edit, range.minimum, range.maximum, true, 0);
  }
  if (Control(window, QRNLeveledList::kChanceNoneControl) != nullptr) {
    ShowLeveledListNumber(window, QRNLeveledList::kChanceNoneControl, component->GetChanceNone());
    // The number can be edited only while no global is set.
    Enable(window, QRNLeveledList::kChanceNoneControl, component->GetChanceNoneGlobal() == nullptr);
  }
  if (Control(window, QRNLeveledList::kPreviewLevelControl) != nullptr) {
    ShowLeveledListNumber(window, QRNLeveledList::kPreviewLevelControl, 1);
  }
  if (Control(window, QRNLeveledList::kPreviewCountControl) != nullptr) {
    ShowLeveledListNumber(window, QRNLeveledList::kPreviewCountControl, 1);
  }
  // The flags.
  ShowFlags(component, window);
  // Owner controls, the context menu, and the first entry.
  ContainerItemExtraDialog::InitDialog(window);
  AttachComponentPopupMenu(window, QRNLeveledList::kPopupMenu);
  // Must come before the click below: ShowEntry may disable the count for an NPC, and enabling
  // everything afterwards would undo that.
  EnableEntryControls(window, component->GetEntryCount() != 0);
  // Last, because a row that gains the focus leads through LVN_ITEMCHANGED to ShowEntry, which
  // needs the filled object combo and the prepared owner controls.
  ListViewClickItem(list, 0);
}

void QRNLeveledListDialog::Get(QRNLeveledList* component, HWND window) {
  if (LeveledObject* entry = GetSelectedEntry(component, window)) {
    // Kept for the comparison below, as ReadEntry overwrites it.
    const uint16_t level = entry->m_level;
    ReadEntry(component, window, *entry);
    // A level read without the edit losing the focus still keeps the level order.
    if (entry->m_level != level) component->SortByLevel();
  }
  if (Control(window, QRNLeveledList::kChanceNoneControl) != nullptr) {
    component->SetLVLD(uint8_t(ReadNumber(window, QRNLeveledList::kChanceNoneControl, 0, 100)));
  }
  bool exists = false;
  QRNForm* global = ReadComponentFormCombo(window, QRNLeveledList::kChanceGlobalControl, &exists);
  // Tells a dialog without the combo from one with nothing chosen; otherwise a page lacking the
  // control would erase the global.
  if (exists) component->SetChanceNoneGlobal(global);
  const struct {
    int id;
    uint8_t flag;
  } boxes[] = {{QRNLeveledList::kAllLevelsControl, QRNLeveledList::kCalculateFromAllLevels},
               {QRNLeveledList::kEachItemControl, QRNLeveledList::kCalculateForEachItem},
               {QRNLeveledList::kUseAllControl, QRNLeveledList::kUseAll},
               {QRNLeveledList::kSpecialLootControl, QRNLeveledList::kSpecialLoot}};
  for (const auto& box : boxes) {
    // A flag whose box is not on the page keeps its value.
    if (Control(window, box.id) != nullptr) component->SetFlag(box.flag, IsFlagBoxChecked(window, box.id));
  }
}

// ---- page commands ----------------------------------------------------------------------

void QRNLeveledListDialog::InsertEntry(QRNLeveledList* component, HWND window) {
  uint16_t level = 1;
  uint16_t count = 1;
  QRNForm* form = nullptr;
  // The values are copied out because the selected entry's address may no longer hold once
  // AddEntry has changed the array.
  if (const LeveledObject* selected = GetSelectedEntry(component, window)) {
    level = selected->m_level;
    count = selected->m_count;
    form = selected->m_form;
  } else {
    form = static_cast<QRNForm*>(ComboBoxGetItemData(Control(window, QRNLeveledList::kObjectControl), 0));
  }
  if (component->RefuseNestingCycle(form)) return;
  LeveledObject* added = component->AddEntry(level, count, form, nullptr);
  if (added == nullptr) return;
  // The index is looked up, since the new entry need not be the last one.
  const int index = GetEntryIndex(component, added);
  // ShowEntry does not enable the object combo, so an insertion into an empty list needs this. It
  // precedes the click so that the count of an NPC ends up disabled.
  EnableEntryControls(window, true);
  HWND list = Control(window, QRNLeveledList::kListControl);
  RefillEntryList(component, list);
  ListViewClickItem(list, index);
}

void QRNLeveledListDialog::DeleteSelectedEntries(QRNLeveledList* component, HWND window) {
  HWND list = Control(window, QRNLeveledList::kListControl);
  if (list == nullptr) return;
  // All indices are gathered before anything is removed. Removing entries one by one would move
  // the rest and make the addresses in the remaining rows useless.
  std::vector<uint8_t> removed;
  int first = -1;
  // Starting at -1 finds the first selected row; each further search begins after the row found
  // last, until -1 ends the loop.
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    const int index = GetEntryIndex(component, FindEntry(component, ListViewGetItemData(list, row)));
    if (index < 0) continue;
    if (first < 0) first = row;
    removed.push_back(uint8_t(index));
  }
  if (removed.empty()) return;
  component->RemoveEntriesAt(removed);
  RefillEntryList(component, list);
  // The row that took the first deleted one's place, else the one before it.
  // Whenever an entry is left one is shown: with the controls disabled its
  // object could no longer be changed.
  int next = first;
  // With rows 3 and 4 of five deleted, first is 3 and three entries remain, so row 2 is shown.
  // With rows 1 and 2 deleted, row 1 is shown. When nothing is left, next becomes -1 and the
  // controls are disabled.
  if (next >= int(component->GetEntryCount())) next = int(component->GetEntryCount()) - 1;
  if (next >= 0) {
    EnableEntryControls(window, true);
    ListViewClickItem(list, next);
  } else {
    EnableEntryControls(window, false);
  }
}

void QRNLeveledListDialog::DropForms(QRNLeveledList* component, HWND window, const void* screenPoint) {
  // A reference to the Object Window's own drag group, so clearing it below empties that group and
  // not a copy.
  QRNObjectGroup& group = ObjectWindow::GetDragGroup();
  int last = -1;
  for (QRNForm* form : group) {
    // A form that would nest the list in itself is skipped, and the rest of the group is still
    // added.
    if (form == nullptr || component->RefuseNestingCycle(form)) continue;
    // Each form comes in at level 1 with count 1. The index is that of the last successful
    // addition, so no later insertion can shift it before the click.
    if (LeveledObject* added = component->AddEntry(1, 1, form, nullptr)) last = GetEntryIndex(component, added);
  }
  group.Clear(false);
  (void)screenPoint;
  EnableEntryControls(window, true);
  HWND list = Control(window, QRNLeveledList::kListControl);
  RefillEntryList(component, list);
  if (last >= 0) ListViewClickItem(list, last);
}

void QRNLeveledListDialog::ShowPreview(QRNLeveledList* component, HWND window) {
  component->GetComponentDialog(window);
  // The lower limit is 0 here, although the edits are ranged from 1, so that a zero can be told
  // apart and ends the preview.
  const int32_t level = ReadNumber(window, QRNLeveledList::kPreviewLevelControl, 0, 1000);
  const int32_t count = ReadNumber(window, QRNLeveledList::kPreviewCountControl, 0, 100000);
  if (level < 1 || count < 1) return;
  CalculatedObjectList results;
  // Only saves reallocations; it does not limit the number of results.
  results.reserve(16);
  component->Evaluate(uint16_t(level), uint32_t(count), results, 0, 1);
  // The results go into a container made just for the preview, whose ownership passes to the
  // preview dialog. The list's own entries are not replaced by them.
  auto preview = std::make_unique<QRNContainer>();
  for (const CalculatedObject& item : results) {
    // An extra that holds nothing but defaults is passed as null.
    preview->AddItem(item.m_form, item.m_count, item.m_extra.IsDefault() ? nullptr : &item.m_extra);
  }
  ContainerPreviewDialog::Show(std::move(preview));
}

// Applies an edited field to the selected entry at once. A new object or count only redraws the
// row, while a new level moves the entry and so needs a sort, a refill and a new selection.
void QRNLeveledListDialog::EntryFieldChanged(QRNLeveledList* component, HWND window, int control) {
  LeveledObject* entry = GetSelectedEntry(component, window);
  if (entry == nullptr) return;
  HWND list = Control(window, QRNLeveledList::kListControl);
  if (control == QRNLeveledList::kObjectControl) {
    ReadEntry(component, window, *entry);
    // Another object can call for other owner and condition controls, so they are set up again
    // before they are filled.
    ContainerItemExtraDialog::SetupDialogForItem(window, entry->m_form);
    if (entry->m_extra) ContainerItemExtraDialog::FillDialog(window, *entry->m_extra, entry->m_form);
    RedrawRow(list, entry);
    return;
  }
  const int index = GetEntryIndex(component, entry);
  const uint16_t oldLevel = entry->m_level;
  ReadEntry(component, window, *entry);
  // With the level unchanged the order still holds, and redrawing one row keeps selection and
  // scroll position.
  if (entry->m_level == oldLevel) {
    RedrawRow(list, entry);
    return;
  }
  // Where the stable sort puts the entry: after every lower level, and after
  // the entries of its new level that stood before it.
  const uint16_t level = entry->m_level;
  // Worked out before the sort, while the index still tells which equal levels stood first. With
  // levels 1, 5, 5, 10, changing the first to 7 gives position 2, after both fives. Changing the
  // last to 5 gives position 3, behind the entries already at that level.
  int position = 0;
  for (uint32_t i = 0; i < component->GetEntryCount(); ++i) {
    if (int(i) == index) continue;
    const uint16_t other = component->GetEntry(i).m_level;
    if (other < level || (other == level && int(i) < index)) ++position;
  }
  // Sorting moves the contents of the array, so from here on the entry pointer may refer to a
  // different entry.
  component->SortByLevel();
  RefillEntryList(component, list);
  ListViewClickItem(list, position);
}

// Handles the messages of the page's controls. True means the message is used up and the result is
// set; false lets it go on, even where work was done here, as with the flag boxes. Whatever no
// branch returns for reaches the selected entry's owner and condition controls at the end.
bool QRNLeveledListDialog::HandleMessage(QRNLeveledList* component, HWND window, uint32_t message, WPARAM wParam,
                                         LPARAM lParam, INT_PTR* result) {
  auto handled = [&] {
    if (result != nullptr) *result = 0;
    return true;
  };
  HWND list = Control(window, QRNLeveledList::kListControl);
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    // Zero for a menu command, but BN_CLICKED is zero as well, so the branches below have to tell
    // them apart by id.
    const int code = HIWORD(wParam);
    // The list's context menu.
    if ((id == kListMenuNewCommand || id == kListMenuDeleteCommand) && code == 0 &&
        GetComponentPopupMenuControl(window, QRNLeveledList::kPopupMenu) == QRNLeveledList::kListControl) {
      // The record of which control opened the menu is cleared before the command runs, so that it
      // cannot claim a later command with the same id.
      SetComponentPopupMenuControl(window, QRNLeveledList::kPopupMenu, 0);
      if (id == kListMenuNewCommand) {
        InsertEntry(component, window);
      } else {
        DeleteSelectedEntries(component, window);
      }
      return handled();
    }
    // The flag boxes keep UseAll apart from the other two.
    if (code == BN_CLICKED && (id == QRNLeveledList::kAllLevelsControl || id == QRNLeveledList::kEachItemControl)) {
      const bool either = IsFlagBoxChecked(window, QRNLeveledList::kAllLevelsControl) ||
                          IsFlagBoxChecked(window, QRNLeveledList::kEachItemControl);
      // Only the boxes change here; the component gets the flags when Get reads the page.
      Enable(window, QRNLeveledList::kUseAllControl, !either);
      if (either) CheckFlagBox(window, QRNLeveledList::kUseAllControl, false);
      return false;
    }
    if (code == BN_CLICKED && id == QRNLeveledList::kUseAllControl) {
      const bool useAll = IsFlagBoxChecked(window, QRNLeveledList::kUseAllControl);
      for (int box : {QRNLeveledList::kAllLevelsControl, QRNLeveledList::kEachItemControl}) {
        // Unchecking use-all enables both boxes again but does not bring back their earlier
        // checks.
        Enable(window, box, !useAll);
        if (useAll) CheckFlagBox(window, box, false);
      }
      return false;
    }
    // The selected entry's object, level and count.
    if ((id == QRNLeveledList::kObjectControl && code == CBN_SELCHANGE) ||
        ((id == QRNLeveledList::kLevelControl || id == QRNLeveledList::kCountControl) && code == EN_KILLFOCUS)) {
      EntryFieldChanged(component, window, id);
      return false;
    }
    // The preview.
    if (id == QRNLeveledList::kPreviewButton && code == BN_CLICKED) {
      ShowPreview(component, window);
      return false;
    }
    // The chance-none global.
    if (id == QRNLeveledList::kChanceGlobalControl && code == CBN_SELCHANGE) {
      // No existence flag is needed, since the combo itself sent this message.
      component->SetChanceNoneGlobal(ReadComponentFormCombo(window, QRNLeveledList::kChanceGlobalControl, nullptr));
      if (component->GetChanceNoneGlobal() != nullptr) {
        // Puts the component's stored chance back into the edit, replacing a typed number that was
        // not yet read, before the edit is locked.
        ShowLeveledListNumber(window, QRNLeveledList::kChanceNoneControl, component->GetChanceNone());
        Enable(window, QRNLeveledList::kChanceNoneControl, false);
      } else {
        Enable(window, QRNLeveledList::kChanceNoneControl, true);
      }
      return handled();
    }
    // Copy and paste of the whole entry list.
    if (id == QRNLeveledList::kCopyEntriesCommand && code == 0) {
      component->CopyEntries();
      return handled();
    }
    if (id == QRNLeveledList::kPasteEntriesCommand && code == 0) {
      PasteEntries(component, window);
      return handled();
    }
  }
  // Forms dropped from an Object Window.
  // While dragging, the list takes only the form types that may be its entries (type in wParam's low byte).
  if (message == QRNDialog::kAcceptsFormDropMessage && list != nullptr && reinterpret_cast<HWND>(lParam) == list) {
    // The message counts as handled for a refused type too; the answer is in the result, 1 or 0.
    if (result != nullptr) *result = component->IsValidEntryType(uint8_t(wParam & 0xFF)) ? 1 : 0;
    return true;
  }
  if (message == kTakeDragGroupMessage && list != nullptr && lParam != 0) {
    // The point is in screen coordinates, like the rectangle GetWindowRect gives, so the two
    // compare without conversion.
    POINT point = *reinterpret_cast<const POINT*>(lParam);
    RECT rect{};
    GetWindowRect(list, &rect);
    if (PtInRect(&rect, point)) {
      DropForms(component, window, &point);
      return handled();
    }
    // A drop outside the list leaves the drag group untouched and lets the message go on.
    return false;
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(QRNLeveledList::kListControl) && list != nullptr) {
      switch (header->code) {
        case LVN_GETDISPINFOA:
          GetEntryDisplayInfo(component, reinterpret_cast<void*>(lParam));
          return handled();
        case LVN_ITEMCHANGED: {
          const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
          // The notification comes for every change of a row's state. Only a row that has just
          // gained the focus is shown, so selecting or deselecting others does not refill the
          // controls.
          if ((change->uNewState & LVIS_FOCUSED) != 0 && (change->uOldState & LVIS_FOCUSED) == 0) {
            // The address in the notification is tried first, then the data of the row itself; if
            // neither matches an entry, the controls stay as they are.
            if (LeveledObject* entry = FindEntry(component, reinterpret_cast<const void*>(change->lParam))) {
              ShowEntry(window, *entry);
            } else if (LeveledObject* byRow = FindEntry(component, ListViewGetItemData(list, change->iItem))) {
              ShowEntry(window, *byRow);
            }
          }
          return false;
        }
        case LVN_KEYDOWN: {
          // Insert, Delete and F2 on the list.
          const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
          if (key == VK_INSERT) {
            InsertEntry(component, window);
            return handled();
          }
          if (key == VK_DELETE) {
            DeleteSelectedEntries(component, window);
            return handled();
          }
          if (key == VK_F2) {
            // Uses the focused row and not the selection, which may span several rows.
            const int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
            if (row >= 0) SendMessageA(list, LVM_EDITLABELA, WPARAM(row), 0);
            return handled();
          }
          break;
        }
        case NM_RCLICK:
          // The context menu at the cursor.
          if (ShowComponentPopupMenu(window, QRNLeveledList::kPopupMenu, QRNLeveledList::kListControl)) {
            // If no menu was shown, the message falls through to the owner controls below.
            return handled();
          }
          break;
        case NM_DBLCLK:
          // The entry's form in its own dialog.
          if (LeveledObject* entry = GetSelectedEntry(component, window);
              entry != nullptr && entry->m_form != nullptr) {
            entry->m_form->OpenDialog(QRNDialog::GetMainWindow(), false, 0);
          }
          return false;
        default:
          break;
      }
    }
  }
  // The owner and condition controls of the selected entry.
  if (LeveledObject* entry = GetSelectedEntry(component, window); entry != nullptr && entry->m_extra) {
    // Works directly on the extra inside the entry, which ShowEntry created when the entry was
    // displayed.
    return ContainerItemExtraDialog::HandleDialogCommand(window, *entry->m_extra, message, wParam, result);
  }
  return false;
}
