/*
 * Drives the list of a quest's aliases: it lays out the columns, fills the rows, and turns keys,
 * buttons, menu commands and notifications into edits of the quest. HandleMessage is the entry for
 * input, and the move buttons become arrow keys for HandleListKey, so both take one path. Rows
 * carry alias pointers and no text, which is fetched when the list asks for it, so a row must not
 * outlive its alias. The name check and the window of condition users work apart from the list.
 */
#include "Mondrel/QRNForms/Quests/QuestAliasPage.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/Events/VLTStoryEventManager.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "Platform/Win32/Win32Crt.h"

namespace {

constexpr int kAliasColumnCount = 13;
constexpr size_t kAliasNameLength = 260;

// The list's selected rows in order.
std::vector<int> SelectedRows(HWND list) {
  std::vector<int> rows;
  // LVM_GETNEXTITEM searches after the given row, so -1 starts with row 0, and a miss returns -1,
  // which ends the loop. Nothing selected gives an empty vector.
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    rows.push_back(row);
  }
  return rows;
}

// The alias's position in the quest's list; -1 when it is not there.
int PositionOf(const QRNQuest* quest, const VLTBaseAlias* alias) {
  // Compares pointers, not IDs or names, so it gives the current position even after earlier edits
  // moved the alias.
  for (uint32_t i = 0; alias != nullptr && i < quest->GetAliasCount(); ++i) {
    if (quest->GetAliasAt(i) == alias) return int(i);
  }
  return -1;
}

bool IsDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Flips the flag on each selected alias rather than setting it, so a mixed selection stays mixed:
// with flag 2, flags 3 become 1 and flags 1 become 3.
void ToggleSelectedFlag(HWND list, const char* question, uint32_t flag) {
  if (MessageBoxA(list, question, "Confirm", MB_YESNO) != IDYES) return;
  for (int row : SelectedRows(list)) {
    if (auto* alias = static_cast<VLTBaseAlias*>(ListViewGetItemData(list, row))) {
      alias->SetFlags(alias->GetFlags() ^ flag);
    }
  }
}

}  // namespace

void QuestAliasPage::SetupAliasListColumns(HWND list) {
  if (list == nullptr) return;
  const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  // Each pass removes the first column; the message returns 0 once none is left, so a second
  // set-up does not double the columns.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client = {};
  GetClientRect(list, &client);
  // Room is kept for the vertical scroll bar even when it is not shown, so that its appearance
  // does not cover the last column.
  const double width = double(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL) - 4);
  struct Column {
    const char* caption;
    double share;  // of the width; 0: 4 pixels
  };
  static const Column kColumns[kAliasColumnCount] = {
      {"Alias Name", 0.08}, {"ID", 0.0},        {"Optional", 0.05}, {"类型", 0.05},     {"Fill Type", 0.12},
      {"标记", 0.06},       {"Allow", 0.06},    {"脚本", 0.09},     {"Packages", 0.08}, {"装备", 0.08},
      {"阵营", 0.08},       {"Spells", 0.08},   {"关键字", 0.08},
  };
  for (int c = 0; c < kAliasColumnCount; ++c) {
    // A width of 1000 gives 50 pixels for a share of 0.05; the ID column gets its fixed 4. The
    // shares add up to 0.91, so the columns leave some room on the right.
    const int pixels = kColumns[c].share == 0.0 ? 4 : int(width * kColumns[c].share);
    InsertListViewColumn(list, c, kColumns[c].caption, pixels);
  }
}

void QuestAliasPage::InitPage(QRNQuest* copy, HWND dialog, int windowFlag) {
  (void)windowFlag;
  if (QRNDialog::FindPopupMenu(dialog, kListMenu) == nullptr) AttachComponentPopupMenu(dialog, kListMenu);
  HWND list = GetDlgItem(dialog, kAliasList);
  SetupAliasListColumns(list);
  FillAliasList(list, copy);
  char label[128] = "Scope Event: NONE";
  // A negative index, which a null quest gives too, leaves the label at NONE.
  const int32_t index = copy != nullptr ? VLTStoryEventManager::GetEventIndex(copy->GetScopeEvent()) : -1;
  const VLTStoryEventData* event = index >= 0 ? VLTStoryEventManager::GetEventData(uint32_t(index)) : nullptr;
  if (event != nullptr) std::snprintf(label, sizeof label, "Scope Event: %s", event->GetName());
  SetDlgItemTextA(dialog, kScopeEventLabel, label);
}

bool QuestAliasPage::HandlePageMessage(QRNQuest* copy, HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam,
                                       INT_PTR* result) {
  return HandleMessage(dialog, message, wParam, lParam, copy, result);
}

void QuestAliasPage::FillAliasList(HWND list, const QRNQuest* quest) {
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t i = 0; quest != nullptr && i < quest->GetAliasCount(); ++i) {
    if (VLTBaseAlias* alias = quest->GetAliasAt(i)) ListViewInsertCallbackRow(list, alias, kAliasColumnCount, -1);
  }
}

bool QuestAliasPage::HandleListKey(HWND list, QRNQuest* quest, WORD key) {
  if (list == nullptr || quest == nullptr) return false;
  const bool control = IsDown(VK_CONTROL);
  const bool shift = IsDown(VK_SHIFT);
  // Arrows are tested before Ctrl and Shift matter, so the move buttons work whatever keys are
  // held. Only the first selected row moves.
  if (key == VK_LEFT || key == VK_RIGHT) {
    const std::vector<int> rows = SelectedRows(list);
    if (rows.empty()) return false;
    const int position = PositionOf(quest, static_cast<VLTBaseAlias*>(ListViewGetItemData(list, rows.front())));
    const bool right = key == VK_RIGHT;
    if (position < 0 || !quest->MoveAlias(uint32_t(position), right)) return false;
    FillAliasList(list, quest);
    // The refill dropped the selection; clicking the new row lets the same key move the alias on:
    // position 3 moved right is then row 4.
    ListViewClickItem(list, right ? position + 1 : position - 1);
    return true;
  }
  if (key == VK_DELETE) {
    DeleteSelectedAliases(list, quest);
    return true;
  }
  if (!control) return false;
  if (key == 'D' && !shift) {
    DuplicateSelectedAliases(list, quest);
    return true;
  }
  if (!shift) return false;
  switch (key) {
    case 'D':
      ToggleSelectedFlag(list, "Toggle Allow Disabled flag on the selected aliases?", VLTBaseAlias::kFlagAllowDisabled);
      return true;
    case 'O':
      ToggleSelectedFlag(list, "Toggle Optional flag on the selected aliases?", VLTBaseAlias::kFlagOptional);
      return true;
    case 'R':
      ToggleSelectedFlag(list, "Toggle Allow Reserved flag on the selected aliases?", VLTBaseAlias::kFlagAllowReserved);
      return true;
    default: return false;
  }
}

void QuestAliasPage::DuplicateSelectedAliases(HWND list, QRNQuest* quest) {
  if (list == nullptr || quest == nullptr) return;
  // Aliases are gathered as pointers first, because each copy shifts the rows after it. With
  // sources at 1 and 2, copying the first puts the second at 3, and PositionOf finds it there.
  std::vector<VLTBaseAlias*> sources;
  for (int row : SelectedRows(list)) {
    if (auto* alias = static_cast<VLTBaseAlias*>(ListViewGetItemData(list, row))) sources.push_back(alias);
  }
  int first = -1;
  for (VLTBaseAlias* source : sources) {
    const int position = PositionOf(quest, source);
    if (position < 0 || quest->DuplicateAliasAt(uint32_t(position)) == nullptr) continue;
    // The first source keeps its position, as copies go in after it, so it can be clicked after
    // the refill.
    if (first < 0) first = position;
  }
  if (first < 0) return;
  FillAliasList(list, quest);
  ListViewClickItem(list, first);
}

void QuestAliasPage::DeleteSelectedAliases(HWND list, QRNQuest* quest) {
  if (list == nullptr || quest == nullptr) return;
  int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  while (row >= 0) {
    auto* alias = static_cast<VLTBaseAlias*>(ListViewGetItemData(list, row));
    const int position = PositionOf(quest, alias);
    if (position >= 0) {
      // The question comes before the alias is touched. No returns at once, but aliases deleted
      // earlier in the loop stay deleted.
      if (quest->FindSceneUsingAlias(alias->GetAliasID()) != nullptr) {
        char text[kAliasNameLength + 64];
        std::snprintf(text, sizeof text, "Alias '%s' is used by one or more scenes. Continue?", alias->GetDisplayName());
        if (MessageBoxA(list, text, "警告", MB_YESNO) != IDYES) return;
      }
      // The row goes before the alias it shows.
      SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
      quest->DeleteAliasAt(uint32_t(position));
    } else {
      // An alias the quest does not have only loses its row; without this the loop would find the
      // same row forever.
      SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
    }
    // The next row has moved up into this index, so the search starts one before it: after row 2
    // goes, searching after 1 looks at the new row 2. For row 0 this gives -1, the start of the
    // list.
    row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row - 1), LVNI_SELECTED));
  }
}

// A null alias, or one whose name is set and unshared, passes with no prompt. The loop below ends
// only with an accepted name, stored by SetName, or with a cancelled dialog, which leaves the old
// name.
bool QuestAliasPage::ValidateAliasName(HWND owner, VLTBaseAlias* alias) {
  if (alias == nullptr) return true;
  const QRNQuest* quest = alias->GetQuest();
  const char* current = alias->GetName().c_str();
  // Tells whether an alias other than except has the name. The lookup gives one holder, so when
  // that is except itself the rest of the list must be searched too, ignoring case.
  const auto taken = [quest](const char* name, const VLTBaseAlias* except) {
    const VLTBaseAlias* holder = quest != nullptr ? quest->GetAliasByName(name) : nullptr;
    if (holder == nullptr || holder != except) return holder != nullptr;
    // The alias itself holds it: another one may hold it too.
    for (uint32_t i = 0; i < quest->GetAliasCount(); ++i) {
      const VLTBaseAlias* other = quest->GetAliasAt(i);
      if (other != nullptr && other != except && other->GetName().c_str() != nullptr &&
          _stricmp(other->GetName().c_str(), name) == 0) {
        return true;
      }
    }
    return false;
  };
  if (current != nullptr && current[0] != '\0' && !taken(current, alias)) return true;
  char name[kAliasNameLength + 1] = "";
  std::snprintf(name, sizeof name, "%s", current != nullptr ? current : "");
  for (bool first = true;; first = false) {
    // The name refused (first the alias's own, then the one typed), then the
    // prompt: first with the alias's name, after a refusal empty.
    char text[kAliasNameLength + 96];
    std::snprintf(text, sizeof text, "Alias name '%s' is already in use or is invalid. Please select another name.", name);
    MessageBoxA(owner, text, "Invalid Name", MB_OK);
    if (!first) name[0] = '\0';
    QRNDialog::TextInputParams params;
    params.m_title = "New Alias Name";
    // One less than the buffer, which leaves room for the terminator.
    params.m_size = uint32_t(kAliasNameLength);
    params.m_buffer = name;
    params.m_allowEmpty = 1;
    // The result 1 means accepted; anything else, a dialog that failed to open included, counts as
    // cancelled.
    if (DialogBoxParamA(nullptr, MAKEINTRESOURCEA(QRNDialog::kTextInputDialog), owner, &QRNDialog::TextInputDlgProc,
                        reinterpret_cast<LPARAM>(&params)) != 1) {
      return false;
    }
    // No exception is passed: the loop is entered only when the alias's own name is empty or
    // shared, so typing it again must be refused too. An empty answer, which the dialog allows, is
    // refused here.
    if (name[0] != '\0' && !taken(name, nullptr)) {
      alias->SetName(name);
      return true;
    }
  }
}

void QuestAliasPage::FormListText(char* buffer, uint32_t size, void* item, int column) {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = '\0';
  const auto* form = static_cast<const QRNForm*>(item);
  if (form == nullptr) return;
  if (column == 0 && form->GetFormType() < kFormTypeCount) {
    std::snprintf(buffer, size, "%s", formEnumString[form->GetFormType()].pFormString);
  }
  // Eight hex digits with leading zeros: 0x1A2B shows as (00001A2B).
  if (column == 1) std::snprintf(buffer, size, "(%08X)", form->GetFormID());
  if (column == 2) form->GetDescription(buffer, size);
}

HWND QuestAliasPage::ShowAliasConditionsUse(HWND owner, const VLTBaseAlias* alias) {
  if (alias == nullptr) return nullptr;
  const std::vector<QRNForm*> users = QRNCondition::CollectAliasUsers(alias);
  if (users.empty()) {
    MessageBoxA(owner, "Alias is not used by any conditions.", "Alias Conditions Use", MB_OK);
    return nullptr;
  }
  auto* dialog = new VLTListViewDialog(&FormListText, nullptr);
  dialog->SetTitle("Alias Conditions Use");
  dialog->AddColumn("类型", VLTListViewColumn::kText, 10, true);
  dialog->AddColumn("NumericID", VLTListViewColumn::kText, 10, true);
  dialog->AddColumn("Info", VLTListViewColumn::kText, 80, true);
  QRNQuestEditor::AddArrayToListDialog(dialog, users);
  HWND window = reinterpret_cast<HWND>(dialog->Show(owner, false));
  // A dialog whose window was never made is still the caller's.
  if (window == nullptr) delete dialog;
  return window;
}

bool QuestAliasPage::HandleMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, QRNQuest* quest,
                                   INT_PTR* result) {
  // Without a quest nothing is handled, not even text requests.
  if (quest == nullptr) return false;
  HWND list = GetDlgItem(page, kAliasList);
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if (id == kMoveLeftButton || id == kMoveRightButton) {
      // Counts as handled even when the alias cannot move, so a click at the end of the list goes
      // no further.
      HandleListKey(list, quest, WORD(id == kMoveLeftButton ? VK_LEFT : VK_RIGHT));
      if (result != nullptr) *result = TRUE;
      return true;
    }
    const bool menuCommand = uint32_t(id) == kDuplicateCommand || uint32_t(id) == kDeleteCommand ||
                             uint32_t(id) == kFindConditionsCommand || id == QRNQuestEditor::kNewRefAliasCommand ||
                             id == QRNQuestEditor::kNewLocAliasCommand || id == QRNQuestEditor::kEditAliasCommand;
    // A high word of 0 is a menu choice. The menu remembers which control opened it, so the same
    // command from another list's menu is left to other handlers.
    if (!menuCommand || HIWORD(wParam) != 0 || GetComponentPopupMenuControl(page, kListMenu) != kAliasList) return false;
    SetComponentPopupMenuControl(page, kListMenu, 0);
    if (id == QRNQuestEditor::kNewRefAliasCommand || id == QRNQuestEditor::kNewLocAliasCommand) {
      QRNQuestEditor::NewAlias(list, quest, id == QRNQuestEditor::kNewLocAliasCommand);
    }
    if (id == QRNQuestEditor::kEditAliasCommand) QRNQuestEditor::EditAlias(list, quest);
    if (uint32_t(id) == kDuplicateCommand) DuplicateSelectedAliases(list, quest);
    if (uint32_t(id) == kDeleteCommand) DeleteSelectedAliases(list, quest);
    if (uint32_t(id) == kFindConditionsCommand) {
      ShowAliasConditionsUse(page, static_cast<const VLTBaseAlias*>(ListViewGetSelectedData(list)));
    }
    if (result != nullptr) *result = TRUE;
    return true;
  }
  if (message != WM_NOTIFY || lParam == 0) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom != UINT_PTR(kAliasList)) return false;
  if (header->code == NM_RCLICK) {
    ShowComponentPopupMenu(page, kListMenu, kAliasList);
  } else if (header->code == LVN_KEYDOWN) {
    HandleListKey(list, quest, reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey);
  } else if (header->code == NM_DBLCLK) {
    QRNQuestEditor::EditAlias(list, quest);
  } else if (header->code == LVN_GETDISPINFOA) {
    auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
    const auto* alias = static_cast<const VLTBaseAlias*>(ListViewGetItemData(list, info->item.iItem));
    // The list supplies the buffer and its size; requests for anything but text are left
    // unanswered.
    if (alias != nullptr && (info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr &&
        info->item.cchTextMax > 0) {
      alias->GetListViewItemText(quest, uint32_t(info->item.iSubItem), info->item.pszText,
                                 size_t(info->item.cchTextMax));
    }
  } else {
    return false;
  }
  if (result != nullptr) *result = TRUE;
  return true;
}
