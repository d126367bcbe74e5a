// The quest window's stages page (3240): the stages with their start-up and
// shut-down flags, the current stage's items with their log text, complete
// and fail flags, next quest and conditions.

#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/Script/Fragments/FragmentDlg.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/DialogExtraPanelData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStageItem.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace quest_stages_page {

using Editor = QRNQuestEditor;
using Stage = QRNQuestStage;
using Item = QRNQuestStageItem;

constexpr int kStageList = 2172;
constexpr int kStartUpBox = 2165;
constexpr int kShutDownBox = 2166;
constexpr int kItemList = 2173;
constexpr int kLogEdit = 1445;
constexpr int kCompleteBox = 2163;
constexpr int kFailBox = 2164;
constexpr int kNextQuestCombo = 2599;
constexpr int kConditionsLabel = 2159;
constexpr int kExportCommand = 2224;
// The longest log text in characters. LogTextFromControl adds one byte for the terminator, and
// InitStagesPage gives the edit control the same limit.
constexpr uint32_t kLogLimit = 1023;
// The largest value a uint16_t stage index can hold; it also serves as the stage count at which
// renumbering stops.
constexpr int kMaxIndex = 65535;

// The page's state: the current stage (word 0) and stage item (word 1).
DialogExtraQuestStageData* Data(HWND dialog) {
  return static_cast<DialogExtraQuestStageData*>(QRNDialog::GetExtraData(dialog, kDialogExtraQuestStageData));
}
// Null when no stage is shown and also when the page has no extra data, as before InitStagesPage
// and after CloseStagesPage. Callers treat the two alike.
Stage* CurrentStage(HWND dialog) {
  const DialogExtraQuestStageData* data = Data(dialog);
  return data != nullptr ? reinterpret_cast<Stage*>(data->m_words[0]) : nullptr;
}
Item* CurrentItem(HWND dialog) {
  const DialogExtraQuestStageData* data = Data(dialog);
  return data != nullptr ? reinterpret_cast<Item*>(data->m_words[1]) : nullptr;
}
// Stage and item are replaced together, so a caller that changes one passes the other again. The
// page keeps plain pointers, so they must be cleared before a stage or item is removed. Without
// the extra data the call does nothing.
void SetCurrent(HWND dialog, Stage* stage, Item* item) {
  if (DialogExtraQuestStageData* data = Data(dialog)) {
    data->m_words[0] = reinterpret_cast<uintptr_t>(stage);
    data->m_words[1] = reinterpret_cast<uintptr_t>(item);
  }
}

bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }
// InitStagesPage only warns when the conditions panel can't be created, so ShowItem and the
// message handler ask this before they use the panel.
bool HasPanel(HWND dialog) { return GetDlgItem(dialog, kConditionsPanelList) != nullptr; }

// The current stage takes the flag boxes.
void StoreStageFlags(HWND dialog) {
  Stage* stage = CurrentStage(dialog);
  if (stage == nullptr) return;
  // Only the two flags that have boxes are cleared; the stage's other flag bits pass through
  // unchanged.
  uint8_t flags = uint8_t(stage->GetFlags() & ~(Stage::kFlagStartUpStage | Stage::kFlagShutDownStage));
  if (IsChecked(dialog, kStartUpBox)) flags |= Stage::kFlagStartUpStage;
  if (IsChecked(dialog, kShutDownBox)) flags |= Stage::kFlagShutDownStage;
  stage->SetFlags(flags);
}

// The log text has no line breaks.
std::string LogTextFromControl(HWND dialog) {
  char text[kLogLimit + 1] = "";
  GetDlgItemTextA(dialog, kLogEdit, text, sizeof text);
  std::string log;
  for (const char* c = text; *c != '\0'; ++c) {
    // Breaks are dropped with nothing in their place: "one\r\ntwo" comes back as "onetwo".
    if (*c != '\r' && *c != '\n') log += *c;
  }
  return log;
}

// The item controls into item: log text, flags and, with either flag, the next quest.
void ReadItemControls(HWND dialog, Item* item) {
  item->GetLogText().SetText(LogTextFromControl(dialog).c_str());
  uint8_t flags = uint8_t(item->GetFlags() & ~(Item::kFlagCompleteQuest | Item::kFlagFailQuest));
  if (IsChecked(dialog, kCompleteBox)) flags |= Item::kFlagCompleteQuest;
  if (IsChecked(dialog, kFailBox)) flags |= Item::kFlagFailQuest;
  item->SetFlags(flags);
  // With neither flag set the item keeps the next quest it already had. The combo box is disabled
  // then and may still hold the choice of an item shown earlier.
  if ((flags & (Item::kFlagCompleteQuest | Item::kFlagFailQuest)) != 0) {
    if (HWND next = GetDlgItem(dialog, kNextQuestCombo)) {
      item->SetNextQuest(static_cast<QRNForm*>(ComboBoxGetSelectedData(next)));
    }
  }
}

QRNQuest* WorkingCopy(HWND dialog) { return dynamic_cast<QRNQuest*>(QRNDialog::GetLocalCopyForm(dialog)); }

// Must run while the page still points to the item being left; after SetCurrent the controls'
// values would go to another item or be lost. With no current item it returns at once, which is
// how the delete paths avoid writing to a removed item.
void ReadItemBack(HWND dialog) {
  Item* item = CurrentItem(dialog);
  if (item == nullptr) return;
  ReadItemControls(dialog, item);
  ConditionsPanel::ClearCurrentConditionItem(dialog);
  if (QRNQuest* copy = WorkingCopy(dialog)) Editor::ApplyStageItemFragment(copy, item);
}

// 2599 lists every quest (with a leading none) while a flag is set.
void ShowNextQuest(HWND dialog, const Item* item) {
  // The boxes are read instead of the item's flags, because a click refreshes this list before the
  // flags are stored.
  const bool either = IsChecked(dialog, kCompleteBox) || IsChecked(dialog, kFailBox);
  HWND next = GetDlgItem(dialog, kNextQuestCombo);
  Enable(dialog, kNextQuestCombo, either);
  if (!either || next == nullptr) return;
  QRNDialog::FillFormComboBox(next, kFormTypeQUST, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(next, item != nullptr ? item->GetNextQuest() : nullptr);
}

// Each flag box is disabled while the other is checked.
void ShowFlagBoxes(HWND dialog, bool enabled) {
  // With complete checked and fail clear, the fail box is greyed while the complete box stays
  // usable, so the choice can be taken back.
  Enable(dialog, kCompleteBox, enabled && !IsChecked(dialog, kFailBox));
  Enable(dialog, kFailBox, enabled && !IsChecked(dialog, kCompleteBox));
}

// Loads the item into the controls, or empties and disables them for null. The previous item is
// not saved here: callers run ReadItemBack first or have already cleared the current item.
void ShowItem(HWND dialog, Item* item) {
  SetCurrent(dialog, CurrentStage(dialog), item);
  SetDlgItemTextA(dialog, kLogEdit, item != nullptr ? item->GetLogText().GetText() : "");
  // CheckDlgButton sends no BN_CLICKED, so the dependent controls are refreshed by hand below,
  // once both boxes have their new state.
  Check(dialog, kCompleteBox, item != nullptr && (item->GetFlags() & Item::kFlagCompleteQuest) != 0);
  Check(dialog, kFailBox, item != nullptr && (item->GetFlags() & Item::kFlagFailQuest) != 0);
  Enable(dialog, kLogEdit, item != nullptr);
  ShowFlagBoxes(dialog, item != nullptr);
  ShowNextQuest(dialog, item);
  if (QRNQuest* copy = WorkingCopy(dialog)) Editor::ShowStageItemFragment(copy, item);
  if (item == nullptr) {
    // ShowNextQuest leaves the old rows in place when no box is checked, so without an item the
    // list is emptied here.
    Enable(dialog, kNextQuestCombo, false);
    SendMessageA(GetDlgItem(dialog, kNextQuestCombo), CB_RESETCONTENT, 0, 0);
  }
  if (HasPanel(dialog)) ConditionsPanel::ShowConditions(dialog, item != nullptr ? &item->GetConditions() : nullptr);
}

// Callers set the current item to null first. Selecting a row raises LVN_ITEMCHANGED, whose
// handler calls ReadItemBack, and an old item still current there would take the controls' values
// even if it had just been removed.
void FillItems(HWND dialog, Stage* stage, Item* selected) {
  HWND list = GetDlgItem(dialog, kItemList);
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (stage != nullptr) {
    for (uint32_t i = 0; i < stage->GetItemCount(); ++i) ListViewInsertCallbackRow(list, stage->GetItem(i), 2, -1);
  }
  if (selected == nullptr && stage != nullptr) selected = stage->GetItem(0);
  if (selected != nullptr) ListViewSelectItemByData(list, selected, false);
  // Needed although the selection may already have shown the item: with no stage or no items
  // nothing gets selected, and this call clears the controls.
  ShowItem(dialog, selected);
}

// 2: the previous stage and item are stored, then stage is shown.
void ShowStage(HWND dialog, Stage* stage) {
  // Both stores find the old stage and item through the page state, so they come before
  // SetCurrent. After a deletion that state is already null and both do nothing.
  StoreStageFlags(dialog);
  ReadItemBack(dialog);
  SetCurrent(dialog, stage, nullptr);
  Check(dialog, kStartUpBox, stage != nullptr && (stage->GetFlags() & Stage::kFlagStartUpStage) != 0);
  Check(dialog, kShutDownBox, stage != nullptr && (stage->GetFlags() & Stage::kFlagShutDownStage) != 0);
  Enable(dialog, kStartUpBox, stage != nullptr);
  Enable(dialog, kShutDownBox, stage != nullptr);
  FillItems(dialog, stage, nullptr);
}

// Every stage in list order, selected is shown (the first when null).
void FillStages(HWND dialog, QRNQuest* quest, Stage* selected) {
  HWND list = GetDlgItem(dialog, kStageList);
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t i = 0; i < quest->GetStageCount(); ++i) ListViewInsertCallbackRow(list, quest->GetStageAt(i), 1, -1);
  if (selected == nullptr) selected = quest->GetStageAt(0);
  if (selected != nullptr) ListViewSelectItemByData(list, selected, false);
  // Selecting the row normally shows the stage through LVN_ITEMCHANGED, and then this test is
  // false. It is also false when the quest has no stages, since both sides are null, so callers
  // handle the empty quest with their own ShowStage call.
  if (CurrentStage(dialog) != selected) ShowStage(dialog, selected);
}

// The row's lParam is the stage itself and the text is made each time the list asks, so a changed
// index needs no update of the row.
void ShowStageText(NMLVDISPINFOA* info) {
  const auto* stage = reinterpret_cast<const Stage*>(info->item.lParam);
  if (stage == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr ||
      info->item.cchTextMax <= 0) {
    return;
  }
  std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%d", int(stage->GetIndex()));
}

void ShowItemText(NMLVDISPINFOA* info) {
  const auto* item = reinterpret_cast<const Item*>(info->item.lParam);
  if (item == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr ||
      info->item.cchTextMax <= 0) {
    return;
  }
  const size_t size = size_t(info->item.cchTextMax);
  if (info->item.iSubItem == 0) {
    std::snprintf(info->item.pszText, size, "%s", item->GetLogText().GetText());
    return;
  }
  // The other column joins the text of the item's conditions, each with a space before it. The
  // result is cut to cchTextMax, terminator included, so a long list shows only its beginning.
  std::string conditions;
  for (const QRNConditionItem& condition : item->GetConditions().GetItems()) {
    std::string text;
    condition.BuildText(text, 0xFFFFFFFFu);
    conditions += " ";
    conditions += text;
  }
  std::snprintf(info->item.pszText, size, "%s", conditions.c_str());
}

void* NotifiedData(const NMHDR* header) {
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  // When the notification carries no row data, the row itself is asked for it.
  return change->lParam != 0 ? reinterpret_cast<void*>(change->lParam)
                             : ListViewGetItemData(header->hwndFrom, change->iItem);
}
// LVN_ITEMCHANGED also comes for focus changes and for rows that lose their selection. Moving from
// row 1 to row 2 passes this test only for row 2.
bool BecameSelected(const NMHDR* header) {
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  return (change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0;
}

bool HandleStageNotify(QRNQuest* quest, HWND dialog, const NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOA: ShowStageText(reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header))); return true;
    case LVN_ITEMCHANGED: {
      if (!BecameSelected(header)) return true;
      auto* stage = static_cast<Stage*>(NotifiedData(header));
      if (stage != CurrentStage(dialog)) ShowStage(dialog, stage);
      return true;
    }
    case LVN_ENDLABELEDITA: {
      const auto* edit = reinterpret_cast<const NMLVDISPINFOA*>(header);
      auto* stage = static_cast<Stage*>(ListViewGetItemData(header->hwndFrom, edit->item.iItem));
      // A cancelled label edit arrives with null text and leaves the stage as it was.
      if (stage == nullptr || edit->item.pszText == nullptr) return true;
      // With 65,535 stages or more the typed number is dropped and the list is only refilled, as
      // the search below relies on a free index.
      if (quest->GetStageCount() < uint32_t(kMaxIndex)) {
        stage->SetIndex(Editor::NextFreeStageIndex(quest, edit->item.pszText));
        quest->SortStages();
      }
      FillStages(dialog, quest, stage);
      return true;
    }
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
      if (key == VK_INSERT) {
        // A new stage with index 0; its label is edited at once.
        Stage* stage = quest->AddStage(0);
        quest->SortStages();
        FillStages(dialog, quest, stage);
        // The sort decides where the new stage lands, so its row is looked up by its data. A
        // negative row starts no label edit.
        const int row = ListViewSelectItemByData(header->hwndFrom, stage, false);
        if (row >= 0) SendMessageA(header->hwndFrom, LVM_EDITLABELA, WPARAM(row), 0);
      } else if (key == VK_DELETE) {
        Stage* stage = static_cast<Stage*>(ListViewGetSelectedData(header->hwndFrom));
        if (stage == nullptr) return true;
        // The page forgets the stage and its item before they go, so nothing reads the controls into them.
        ConditionsPanel::ClearCurrentConditionItem(dialog);
        SetCurrent(dialog, nullptr, nullptr);
        quest->RemoveStage(stage);
        FillStages(dialog, quest, nullptr);
        // With the last stage gone FillStages shows nothing, so the flag boxes and the item list
        // are cleared here.
        if (quest->GetStageCount() == 0) ShowStage(dialog, nullptr);
      }
      return true;
    }
    case NM_RCLICK: ShowComponentPopupMenu(dialog, Editor::kListMenu, kStageList); return true;
    default: return false;
  }
}

bool HandleItemNotify(QRNQuest* quest, HWND dialog, const NMHDR* header) {
  Stage* stage = CurrentStage(dialog);
  switch (header->code) {
    case LVN_GETDISPINFOA: ShowItemText(reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header))); return true;
    case LVN_ITEMCHANGED: {
      if (!BecameSelected(header)) return true;
      auto* item = static_cast<Item*>(NotifiedData(header));
      if (item == CurrentItem(dialog)) return true;
      ReadItemBack(dialog);
      ShowItem(dialog, item);
      return true;
    }
    case LVN_KEYDOWN: {
      if (stage == nullptr) return true;
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
      Item* item = CurrentItem(dialog);
      if (key == VK_INSERT) {
        ReadItemBack(dialog);
        Item* added = stage->AddItem();
        // The owner is set before FillItems, which hands these conditions to the panel.
        added->GetConditions().SetOwner(quest);
        SetCurrent(dialog, stage, nullptr);
        FillItems(dialog, stage, added);
      } else if (key == VK_DELETE && item != nullptr) {
        // Forgotten first: the removed item is never read back into.
        ConditionsPanel::ClearCurrentConditionItem(dialog);
        SetCurrent(dialog, stage, nullptr);
        stage->RemoveItem(item);
        FillItems(dialog, stage, nullptr);
      } else if ((key == VK_LEFT || key == VK_RIGHT) && item != nullptr) {
        // Left and right reorder the item within its stage. It is read back first because
        // FillItems reloads the controls from it, and unsaved edits would be lost.
        ReadItemBack(dialog);
        stage->MoveItem(item, key == VK_LEFT);
        SetCurrent(dialog, stage, nullptr);
        FillItems(dialog, stage, item);
      }
      return true;
    }
    case NM_RCLICK: ShowComponentPopupMenu(dialog, Editor::kListMenu, kItemList); return true;
    default: return false;
  }
}

// Lets the menu commands run the same code as the Insert and Delete keys. The structure lives on
// the stack, which works because SendMessageA returns only after the handler has finished.
void SendKey(HWND dialog, int control, WORD key) {
  NMLVKEYDOWN down{};
  down.hdr.hwndFrom = GetDlgItem(dialog, control);
  down.hdr.idFrom = UINT_PTR(control);
  down.hdr.code = LVN_KEYDOWN;
  down.wVKey = key;
  SendMessageA(dialog, WM_NOTIFY, WPARAM(control), LPARAM(&down));
}

}  // namespace quest_stages_page

QRNQuestStageItem* QRNQuestEditor::GetCurrentStageItem(HWND dialog) { return quest_stages_page::CurrentItem(dialog); }

// Turns typed text into an index and steps upward past those in use. Text without a leading number
// gives 0, "-5" gives 0 and "70000" gives 65,535. With stages 10 and 11 present, "10" gives 12. A
// null quest skips the search.
uint16_t QRNQuestEditor::NextFreeStageIndex(const QRNQuest* quest, const char* text) {
  namespace page = quest_stages_page;
  long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  if (value < 0) value = 0;
  if (value > page::kMaxIndex) value = page::kMaxIndex;
  uint32_t index = uint32_t(value);
  if (quest == nullptr) return uint16_t(index);
  // At most one full turn: some index is free while the quest has fewer than 65,535 stages.
  for (uint32_t turn = 0; turn <= uint32_t(page::kMaxIndex) && quest->FindStage(uint16_t(index)); ++turn) {
    // The search wraps: if 65,535 is taken and 0 is free, the result is 0.
    index = index == uint32_t(page::kMaxIndex) ? 0 : index + 1;
  }
  return uint16_t(index);
}

void QRNQuestEditor::InitStagesPage(QRNQuest* copy, HWND dialog, int windowFlag) {
  namespace page = quest_stages_page;
  (void)windowFlag;
  // The extra data must exist before FillStages, since SetCurrent would otherwise drop the
  // pointers. Removing first keeps a repeated call from adding a second one.
  if (BaseExtraList* list = QRNDialog::GetExtraList(dialog)) {
    list->RemoveExtra(uint8_t(kDialogExtraQuestStageData));
    list->AddExtra(new DialogExtraQuestStageData);
  }
  if (HWND stages = GetDlgItem(dialog, page::kStageList)) {
    SendMessageA(stages, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    ListViewInsertColumn(stages, 0, "Index", 80, LVCFMT_CENTER);
  }
  if (HWND items = GetDlgItem(dialog, page::kItemList)) {
    SendMessageA(items, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    ListViewInsertColumn(items, 0, "Log Entry", 200, LVCFMT_LEFT);
    ListViewInsertColumn(items, 1, "条件", 600, LVCFMT_LEFT);
  }
  SendMessageA(GetDlgItem(dialog, page::kLogEdit), EM_LIMITTEXT, page::kLogLimit, 0);
  HWND label = GetDlgItem(dialog, page::kConditionsLabel);
  if (label == nullptr || !ConditionsPanel::CreateConditionsPanel(dialog, label)) {
    ReportWarning(WarningCategory::Dialogue, "Failed to create Conditions window.");
  }
  // Created before the first fill, because ShowItem calls ShowStageItemFragment.
  CreateStageFragmentPane(copy, dialog);
  page::FillStages(dialog, copy, nullptr);
  if (copy->GetStageCount() == 0) page::ShowStage(dialog, nullptr);
}

void QRNQuestEditor::CloseStagesPage(QRNQuest* copy, HWND dialog) {
  namespace page = quest_stages_page;
  // The controls are stored for the last time while the extra data still names the stage and item.
  // The fragment pane closes only after ReadItemBack has applied the item's fragment.
  page::StoreStageFlags(dialog);
  page::ReadItemBack(dialog);
  page::SetCurrent(dialog, nullptr, nullptr);
  CloseStageFragmentPane(copy);
  ConditionsPanel::RemoveConditionsDialogExtra(dialog);
  if (BaseExtraList* list = QRNDialog::GetExtraList(dialog)) list->RemoveExtra(uint8_t(kDialogExtraQuestStageData));
}

bool QRNQuestEditor::HandleStagesPageMessage(QRNQuest* copy, HWND dialog, uint32_t message, WPARAM wParam,
                                             LPARAM lParam, INT_PTR* result) {
  namespace page = quest_stages_page;
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A code that a list handler doesn't know returns false and travels on to the conditions panel
    // at the end.
    const bool handled = (header->idFrom == UINT_PTR(page::kStageList) && page::HandleStageNotify(copy, dialog, header)) ||
                         (header->idFrom == UINT_PTR(page::kItemList) && page::HandleItemNotify(copy, dialog, header));
    if (handled) {
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == 0 && (id == kNewCommand || id == kDeleteCommand)) {
      const int list = GetComponentPopupMenuControl(dialog, kListMenu);
      if (list == page::kStageList || list == page::kItemList) {
        // The remembered list is cleared before the key is sent, so one menu choice acts once.
        SetComponentPopupMenuControl(dialog, kListMenu, 0);
        page::SendKey(dialog, list, id == kNewCommand ? VK_INSERT : VK_DELETE);
        return true;
      }
    }
    if (id == page::kLogEdit && code == EN_KILLFOCUS) {
      // An edited item's log text is spell checked before it is read back.
      if (const page::Item* item = page::CurrentItem(dialog)) {
        // A temporary item takes the current item's contents and then the controls' values, so
        // edits are detected without touching the real one. Changed flags or next quest count as a
        // difference too.
        page::Item shown;
        shown.CopyFrom(*item, copy);
        page::ReadItemControls(dialog, &shown);
        if (shown.IsDifferent(*item)) SpellCheckDialogItem(dialog, page::kLogEdit);
      }
      page::ReadItemBack(dialog);
      // The rows draw their text through callbacks, so a repaint is enough to show the new log
      // text.
      if (HWND items = GetDlgItem(dialog, page::kItemList)) InvalidateRect(items, nullptr, TRUE);
      return true;
    }
    if ((id == page::kCompleteBox || id == page::kFailBox) && code == BN_CLICKED) {
      // A click only refreshes the dependent controls; the flags reach the item at the next
      // ReadItemBack.
      page::ShowFlagBoxes(dialog, page::CurrentItem(dialog) != nullptr);
      page::ShowNextQuest(dialog, page::CurrentItem(dialog));
      return true;
    }
    if (id == page::kExportCommand && code == BN_CLICKED) {
      copy->ExportStagesToFile(dialog);
      return true;
    }
  }
  // Messages not handled above are offered to the conditions panel, which works on the current
  // item's conditions.
  page::Item* item = page::CurrentItem(dialog);
  intptr_t panelResult = 0;
  if (item != nullptr && page::HasPanel(dialog) &&
      item->GetConditions().HandleConditionsPanelMessage(dialog, message, wParam, lParam, &panelResult)) {
    if (result != nullptr) *result = INT_PTR(panelResult);
    return true;
  }
  return false;
}
